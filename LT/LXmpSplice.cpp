/*
 * Builds an XMP metadata stream from key and value pairs and splices it into a finished PDF held
 * in memory. BuildXmpMetadataBody wraps the packet in a stream dictionary; SpliceXmpMetadata takes
 * such a body, lets ReadStructure check the file through a Reader, and copies the bytes with two
 * insertions: the new object and a catalogue entry pointing at it. The cross-reference table and
 * trailer are then written anew, since inserted bytes move the objects behind them. Offsets in
 * Structure and Insertion refer to the original bytes, so that buffer must stay unchanged until
 * the final swap. A layout the reader does not accept gives 0 and leaves the PDF as it was.
 */
#include "LT/LXmpSplice.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

namespace LT {

void const* memmem(void const* haystack, unsigned long length, void const* needle,
                   unsigned long needleLength) {
  // An empty needle finds nothing here, unlike in the C library function of the same name.
  if (!haystack || !needle || length == 0 || needleLength == 0 || needleLength > length)
    return nullptr;
  auto const* h = static_cast<unsigned char const*>(haystack);
  auto const* n = static_cast<unsigned char const*>(needle);
  if (needleLength == 1) return std::memchr(h, n[0], length);
  // The bound keeps the whole needle inside the haystack; comparing the first byte beforehand
  // spares most calls of memcmp.
  for (unsigned long i = 0; i + needleLength <= length; ++i)
    if (h[i] == n[0] && std::memcmp(h + i, n, needleLength) == 0) return h + i;
  return nullptr;
}

// ---------------------------------------------------------------------------
// The packet

namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD
// Where the report's own elements live; any stable URI serves.
constexpr char kDataNamespace[] = "urn:zreport:xmp:report-data:1.0";

// Decodes one UTF-8 sequence at s[i]; returns its length (0 when malformed:
// overlong forms, surrogates and values above U+10FFFF are refused).
std::size_t DecodeUTF8(std::string const& s, std::size_t i, uint32_t& cp) {
  auto byte = [&](std::size_t k) -> unsigned { return static_cast<unsigned char>(s[k]); };
  unsigned b0 = byte(i);
  std::size_t len;
  // Bounds for the second byte only; later bytes always take 80 to BF. The narrower ranges below
  // refuse overlong forms (E0, F0), surrogates (ED) and values above U+10FFFF (F4): ED A0 80 would
  // be U+D800 and fails because A0 > 9F.
  unsigned lo = 0x80, hi = 0xBF;
  if (b0 < 0x80) {
    cp = b0;
    return 1;
  } else if (b0 >= 0xC2 && b0 <= 0xDF) {
    len = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    len = 3;
    cp = b0 & 0x0F;
    if (b0 == 0xE0) lo = 0xA0;
    if (b0 == 0xED) hi = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    len = 4;
    cp = b0 & 0x07;
    if (b0 == 0xF0) lo = 0x90;
    if (b0 == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  // A sequence cut off by the end of the string counts as malformed. After a return of 0, cp may
  // hold a partial value and must not be used.
  if (i + len > s.size()) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    unsigned b = byte(i + k);
    if (b < (k == 1 ? lo : 0x80u) || b > (k == 1 ? hi : 0xBFu)) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  return len;
}

// The start characters of an XML name, without the colon. The gaps at 0xD7 and 0xF7 leave out the
// multiplication and division signs.
bool IsNameStart(uint32_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) ||
         (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) ||
         (c >= 0x10000 && c <= 0xEFFFF);
}

bool IsNameChar(uint32_t c) {
  return IsNameStart(c) || c == '-' || c == '.' || (c >= '0' && c <= '9') || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

// The key goes after "data:" as an element name, so it must be a name without a colon.
bool IsElementLocalName(std::string const& key) {
  if (key.empty()) return false;
  for (std::size_t i = 0; i < key.size();) {
    uint32_t cp;
    std::size_t len = DecodeUTF8(key, i, cp);
    if (len == 0) return false;
    // The first character has the stricter rule: "a1" passes, "1a" does not.
    if (i == 0 ? !IsNameStart(cp) : !IsNameChar(cp)) return false;
    i += len;
  }
  return true;
}

// Appends the value as XML character data. What XML cannot hold becomes U+FFFD, so the packet
// stays well-formed whatever bytes the value has.
void AppendEscaped(std::string& out, std::string const& value) {
  for (std::size_t i = 0; i < value.size();) {
    unsigned char c = static_cast<unsigned char>(value[i]);
    if (c >= 0x80) {
      uint32_t cp;
      std::size_t len = DecodeUTF8(value, i, cp);
      if (len == 0) {
        out += kReplacement;
        // Steps one byte only, so decoding picks up again at the next good character: E2 82 41
        // gives two replacements and then "A".
        ++i;
      } else {
        // U+FFFE and U+FFFF are no XML characters.
        if (cp == 0xFFFE || cp == 0xFFFF)
          out += kReplacement;
        else
          out.append(value, i, len);
        i += len;
      }
      continue;
    }
    ++i;
    switch (c) {
      case '"': out += "&quot;"; break;
      case '&': out += "&amp;"; break;
      case '\'': out += "&apos;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '\t': out += "&#9;"; break;
      case '\n': out += "&#10;"; break;
      // As a reference the carriage return survives; an XML parser turns a literal one into a line
      // feed.
      case '\r': out += "&#13;"; break;
      default:
        // Other control characters are not allowed in XML, not even as references.
        if (c < 32)
          out += kReplacement;
        else
          out += static_cast<char>(c);
    }
  }
}

}  // namespace

std::string BuildXmpPacket(std::map<std::string, std::string> const& values) {
  std::string p;
  p += "<?xpacket begin=\"\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n";
  p += "\t<x:xmpmeta xmlns:x=\"adobe:ns:meta/\" x:xmptk=\"Adobe XMP Core 4.0-c011\">\n";
  p += "\t\t<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n";
  p += "\t\t\t<rdf:Report rdf:about=\"\" xmlns:data=\"";
  p += kDataNamespace;
  p += "\">\n";
  for (auto const& [key, value] : values) {
    // A key that cannot be an element name is left out silently, together with its value; the
    // other entries are still written.
    if (!IsElementLocalName(key)) continue;
    p += "\t\t\t\t<data:" + key + ">\n";
    // The tabs and line ends around the value become part of the element's text, so a reader has
    // to trim them.
    p += "\t\t\t\t";
    AppendEscaped(p, value);
    p += "\n";
    p += "\t\t\t\t</data:" + key + ">\n";
  }
  p += "\t\t\t</rdf:Report>\n";
  p += "\t\t</rdf:RDF>\n";
  p += "\t</x:xmpmeta>\n";
  p += "<?xpacket end=\"w\"?>\n";
  return p;
}

// Returns the object's content without "n 0 obj" and "endobj"; SpliceXmpMetadata adds those once
// it knows the number.
std::string BuildXmpMetadataBody(std::map<std::string, std::string> const& values) {
  std::string packet = BuildXmpPacket(values);
  std::string body = "<< /Type /Metadata /Subtype /XML /Length ";
  // Counts the bytes of the packet, its closing line feed included, and that is why "endstream"
  // can follow directly.
  body += std::to_string(packet.size());
  body += " >>\nstream\n";
  body += packet;
  body += "endstream";
  return body;
}

// ---------------------------------------------------------------------------
// Reading the document's structure

namespace {

// White space as PDF defines it, with the zero byte included. Together with IsDelimiter it decides
// where names, numbers and keywords end.
bool IsWhite(char c) {
  return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool IsDelimiter(char c) {
  return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' ||
         c == '}' || c == '/' || c == '%';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A cursor over the structural parts of the document; each read leaves pos at
// the first byte it did not take.
struct Reader {
  // Borrowed, not owned: the buffer must outlive the Reader and must not be reallocated meanwhile.
  char const* data;
  std::size_t size;
  std::size_t pos;

  bool AtEnd() const { return pos >= size; }
  // Zero at the end also counts as white space for IsWhite, so loops that skip white space must
  // test for the end as well.
  char Peek() const { return pos < size ? data[pos] : '\0'; }

  bool StartsWith(char const* text) const {
    std::size_t n = std::strlen(text);
    return pos + n <= size && std::memcmp(data + pos, text, n) == 0;
  }
  bool Take(char const* text) {
    if (!StartsWith(text)) return false;
    pos += std::strlen(text);
    return true;
  }
  // A keyword: the text not followed by a regular character.
  bool TakeKeyword(char const* text) {
    std::size_t n = std::strlen(text);
    if (!StartsWith(text)) return false;
    // Keeps "R" from matching the start of a longer word, while "obj<<" is still accepted because
    // "<" is a delimiter.
    if (pos + n < size && !IsWhite(data[pos + n]) && !IsDelimiter(data[pos + n])) return false;
    pos += n;
    return true;
  }
  // Comments count as white space, so this would also swallow "%%EOF"; ReadStructure therefore
  // skips the white space before that marker itself.
  void SkipWhite() {
    while (pos < size) {
      if (IsWhite(data[pos])) {
        ++pos;
      } else if (data[pos] == '%') {
        while (pos < size && data[pos] != '\n' && data[pos] != '\r') ++pos;
      } else {
        break;
      }
    }
  }
  // An unsigned decimal integer of at most 18 digits.
  bool TakeUnsigned(long long& value) {
    std::size_t start = pos;
    value = 0;
    while (pos < size && IsDigit(data[pos])) {
      // Eighteen digits always fit in a long long, so the sum cannot overflow. A nineteenth digit
      // fails the read.
      if (pos - start >= 18) return false;
      value = value * 10 + (data[pos] - '0');
      ++pos;
    }
    return pos > start;
  }
  // Skips one direct object (a reference "n g R" counts as one).
  bool SkipObject(int depth);
};

bool Reader::SkipObject(int depth) {
  // Bounds the recursion, so deeply nested arrays or dictionaries cannot exhaust the stack.
  if (depth > 64) return false;
  SkipWhite();
  if (AtEnd()) return false;
  char c = Peek();
  // Tried before the single "<" below, which would otherwise take a dictionary for a hexadecimal
  // string.
  if (Take("<<")) {
    for (;;) {
      SkipWhite();
      if (Take(">>")) return true;
      // One key and one value per round. A key without a value fails, because the second call then
      // meets ">" and refuses it.
      if (AtEnd() || !SkipObject(depth + 1) || !SkipObject(depth + 1)) return false;
    }
  }
  if (c == '<') {
    while (pos < size && data[pos] != '>') ++pos;
    if (AtEnd()) return false;
    ++pos;
    return true;
  }
  if (c == '(') {
    // The opening parenthesis is read inside the loop and raises this to 1. Inner pairs balance
    // out and a backslash hides the next byte, so "(a(b)\))" ends at its last character.
    int nesting = 0;
    while (pos < size) {
      char s = data[pos++];
      if (s == '\\') {
        ++pos;
      } else if (s == '(') {
        ++nesting;
      } else if (s == ')') {
        if (--nesting == 0) return true;
      }
    }
    return false;
  }
  if (c == '[') {
    ++pos;
    for (;;) {
      SkipWhite();
      if (Take("]")) return true;
      if (AtEnd() || !SkipObject(depth + 1)) return false;
    }
  }
  if (c == '/') {
    ++pos;
    while (pos < size && !IsWhite(data[pos]) && !IsDelimiter(data[pos])) ++pos;
    return true;
  }
  // These would form an empty token below; reporting success without moving would keep the array
  // loop turning on the same byte.
  if (c == ')' || c == '>' || c == ']' || c == '{' || c == '}') return false;
  // A number or keyword; two unsigned integers followed by R make a reference.
  std::size_t start = pos;
  while (pos < size && !IsWhite(data[pos]) && !IsDelimiter(data[pos])) ++pos;
  bool unsignedInt = std::all_of(data + start, data + pos, IsDigit);
  if (unsignedInt) {
    // Looks ahead for "12 0 R". In "[12 0 5]" no R follows, so the position returns to just after
    // 12 and 0 is read as an object of its own.
    std::size_t after = pos;
    long long ignored;
    SkipWhite();
    if (TakeUnsigned(ignored)) {
      SkipWhite();
      if (TakeKeyword("R")) return true;
    }
    pos = after;
  }
  return true;
}

struct XrefEntry {
  long long offset = 0;  // byte offset, or the next free object for a free entry
  long long generation = 0;
  bool inUse = false;
};

// What ReadStructure learns of the file. Positions index the original bytes, and -1 in size, root
// or info means the trailer did not give it.
struct Structure {
  std::size_t xrefOffset = 0;
  std::map<long long, XrefEntry> entries;
  std::size_t dictStart = 0, dictEnd = 0;   // the trailer dictionary
  std::size_t sizeStart = 0, sizeEnd = 0;   // the /Size value inside it
  long long size = -1;
  long long root = -1;
  long long info = -1;
  std::size_t eofEnd = 0;                   // just past "%%EOF"
};

constexpr long long kMaxObjects = 8388607;  // the format's limit on object numbers

bool ReadReference(Reader& r, long long& number) {
  // Read to check the form and then dropped: callers get the object number alone.
  long long generation;
  r.SkipWhite();
  if (!r.TakeUnsigned(number)) return false;
  r.SkipWhite();
  if (!r.TakeUnsigned(generation)) return false;
  r.SkipWhite();
  return r.TakeKeyword("R");
}

// Reads the dictionary after "trailer", noting its extent and the values the splice needs. Other
// keys are only skipped, but they survive because the splice copies the dictionary's bytes.
bool ReadTrailer(Reader& r, Structure& st) {
  r.SkipWhite();
  st.dictStart = r.pos;
  if (!r.Take("<<")) return false;
  for (;;) {
    r.SkipWhite();
    if (r.Take(">>")) break;
    if (r.Peek() != '/') return false;
    std::size_t keyStart = ++r.pos;
    while (!r.AtEnd() && !IsWhite(r.Peek()) && !IsDelimiter(r.Peek())) ++r.pos;
    std::string key(r.data + keyStart, r.pos - keyStart);
    if (key == "Size") {
      r.SkipWhite();
      // The span of the digits is kept so that the splice can replace them alone and copy the rest
      // of the dictionary unchanged.
      st.sizeStart = r.pos;
      if (!r.TakeUnsigned(st.size)) return false;
      st.sizeEnd = r.pos;
    } else if (key == "Root") {
      if (!ReadReference(r, st.root)) return false;
    } else if (key == "Info") {
      if (!ReadReference(r, st.info)) return false;
    } else if (key == "Prev" || key == "XRefStm") {
      // Incremental updates and cross-reference streams are not rewritten here.
      return false;
    } else if (!r.SkipObject(0)) {
      return false;
    }
  }
  st.dictEnd = r.pos;
  // Size and Root are required; a missing Info is accepted and only changes where the new object
  // goes.
  return st.size > 0 && st.size <= kMaxObjects && st.root >= 0;
}

// Reads the subsections, each a "first count" line followed by its entries, until the word
// "trailer", which is consumed.
bool ReadXref(Reader& r, Structure& st) {
  if (!r.TakeKeyword("xref")) return false;
  for (;;) {
    r.SkipWhite();
    if (r.TakeKeyword("trailer")) return true;
    long long first, count;
    if (!r.TakeUnsigned(first)) return false;
    while (r.Peek() == ' ') ++r.pos;
    if (!r.TakeUnsigned(count)) return false;
    while (r.Peek() == ' ') ++r.pos;
    if (!r.Take("\r\n") && !r.Take("\n") && !r.Take("\r")) return false;
    // The first test limits count before it is multiplied, so the product cannot overflow. The
    // second makes sure that all entries lie within the data, and the fixed positions read below
    // depend on that.
    if (first + count > kMaxObjects || count * 20 > static_cast<long long>(r.size - r.pos))
      return false;
    for (long long i = 0; i < count; ++i) {
      char const* e = r.data + r.pos;
      // An entry is exactly 20 bytes: ten digits, a space, five digits, a space, n or f, and two
      // bytes of line end.
      if (!std::all_of(e, e + 10, IsDigit) || e[10] != ' ' || !std::all_of(e + 11, e + 16, IsDigit) ||
          e[16] != ' ' || (e[17] != 'n' && e[17] != 'f') || !IsWhite(e[18]) || !IsWhite(e[19]))
        return false;
      XrefEntry entry;
      for (int k = 0; k < 10; ++k) entry.offset = entry.offset * 10 + (e[k] - '0');
      for (int k = 11; k < 16; ++k) entry.generation = entry.generation * 10 + (e[k] - '0');
      entry.inUse = e[17] == 'n';
      // An object number listed twice keeps its last entry.
      st.entries[first + i] = entry;
      r.pos += 20;
    }
  }
}

// The byte offset just past "n g obj" when the object's head is at offset.
bool ObjectHeadAt(std::vector<char> const& pdf, long long offset, long long number,
                  std::size_t& bodyStart) {
  // Checks the table against the file: the number found at the offset must be the one asked for.
  // The generation must be present but is not compared.
  if (offset < 0 || static_cast<std::size_t>(offset) >= pdf.size()) return false;
  Reader r{pdf.data(), pdf.size(), static_cast<std::size_t>(offset)};
  long long n, g;
  if (!r.TakeUnsigned(n) || n != number) return false;
  r.SkipWhite();
  if (!r.TakeUnsigned(g)) return false;
  r.SkipWhite();
  if (!r.TakeKeyword("obj")) return false;
  bodyStart = r.pos;
  return true;
}

bool ReadStructure(std::vector<char> const& pdf, Structure& st) {
  // The last "startxref" within the document's final bytes.
  std::size_t const n = pdf.size();
  std::size_t const tail = std::min<std::size_t>(n, 1024);
  char const* base = pdf.data() + (n - tail);
  char const* found = nullptr;
  // Each hit is followed by a search one byte further on, so the last one in the tail remains.
  for (char const* p = base;;) {
    auto* hit = static_cast<char const*>(
        memmem(p, static_cast<unsigned long>(base + tail - p), "startxref", 9));
    if (!hit) break;
    found = hit;
    p = hit + 1;
  }
  if (!found) return false;
  std::size_t startxrefPos = static_cast<std::size_t>(found - pdf.data());
  Reader r{pdf.data(), n, startxrefPos + 9};
  long long xref;
  r.SkipWhite();
  if (!r.TakeUnsigned(xref)) return false;
  while (!r.AtEnd() && IsWhite(r.Peek())) ++r.pos;
  if (!r.Take("%%EOF")) return false;
  st.eofEnd = r.pos;
  // The table must lie before the "startxref" that names it; this also keeps the offset inside the
  // buffer.
  if (xref <= 0 || static_cast<std::size_t>(xref) >= startxrefPos) return false;
  st.xrefOffset = static_cast<std::size_t>(xref);

  r.pos = st.xrefOffset;
  if (!ReadXref(r, st) || !ReadTrailer(r, st)) return false;
  r.SkipWhite();
  // The trailer has to reach up to "startxref" with only white space or comments between, because
  // the splice replaces everything from the table to "%%EOF".
  if (r.pos != startxrefPos) return false;

  // The objects the splice touches must be in use and precede the table.
  for (long long number : {st.root, st.info}) {
    // Info is optional and still -1 when the trailer has none; ReadTrailer has already required
    // Root.
    if (number < 0) continue;
    auto it = st.entries.find(number);
    if (it == st.entries.end() || !it->second.inUse ||
        it->second.offset >= static_cast<long long>(st.xrefOffset))
      return false;
    std::size_t bodyStart;
    if (!ObjectHeadAt(pdf, it->second.offset, number, bodyStart)) return false;
  }
  return true;
}

// Text to put in before the original byte at pos.
struct Insertion {
  std::size_t pos;
  std::string text;
};

void AppendXrefLine(std::string& out, long long offset, long long generation, bool inUse) {
  char line[48];
  // Comes to 20 bytes including the space and line feed at the end, the fixed entry size that
  // ReadXref also demands.
  std::snprintf(line, sizeof line, "%010lld %05lld %c \n", offset, generation, inUse ? 'n' : 'f');
  out += line;
}

}  // namespace

// Returns the number of the new object, or 0 when nothing was done.
int SpliceXmpMetadata(std::vector<char>& pdf, std::string const& body) {
  Structure st;
  if (body.empty() || !ReadStructure(pdf, st)) return 0;

  // A number neither the Size value nor the table uses: with Size 10 but entries up to 11 it is
  // 12. The map is not empty here, since ReadStructure found the root in it.
  long long number = std::max(st.size, st.entries.rbegin()->first + 1);
  if (number >= kMaxObjects) return 0;

  // The catalogue entry goes after "<< /Type /Catalog" and its line end, or
  // straight after "<<" in a catalogue of another form.
  std::size_t catalogBody;
  // The result needs no test, as ReadStructure has made the same call successfully; this one only
  // fetches the position.
  ObjectHeadAt(pdf, st.entries[st.root].offset, st.root, catalogBody);
  Reader r{pdf.data(), pdf.size(), catalogBody};
  r.SkipWhite();
  if (!r.Take("<<")) return 0;
  std::size_t afterOpen = r.pos;
  // The first Take may have moved on before the line end turned out to be missing, hence the
  // return to afterOpen.
  if (!r.Take(" /Type /Catalog") || (!r.Take("\r\n") && !r.Take("\n") && !r.Take("\r")))
    r.pos = afterOpen;
  std::string const ref = std::to_string(number) + " 0 R";
  // The spaces on both sides keep the entry apart from whatever tokens stand next to it.
  Insertion catalog{r.pos, " /Metadata " + ref + " "};

  // The new object follows the information object: it goes where the next
  // object (or the table) begins.
  std::size_t objectPos = st.xrefOffset;
  if (st.info >= 0) {
    // Looks for the smallest offset beyond the information object. Free entries are passed over
    // because their offset field holds an object number, not a position.
    long long infoOffset = st.entries[st.info].offset;
    for (auto const& [num, e] : st.entries)
      if (e.inUse && e.offset > infoOffset && static_cast<std::size_t>(e.offset) < objectPos)
        objectPos = static_cast<std::size_t>(e.offset);
  }
  Insertion object{objectPos, std::to_string(number) + " 0 obj\n" + body + "\nendobj\n"};

  std::vector<Insertion const*> order{&catalog, &object};
  std::sort(order.begin(), order.end(),
            [](Insertion const* a, Insertion const* b) { return a->pos < b->pos; });
  // Bytes inserted at or before offset; strict: bytes inserted before it.
  auto shiftAt = [&](std::size_t offset, bool strict) {
    // Say 18 bytes go in at 30 and 500 at 400. An object at 100 moves to 118, and the one that
    // began at 400 moves to 918, behind the new object. The new object itself starts at 418, so it
    // asks with strict and does not count its own text.
    long long shift = 0;
    for (Insertion const* ins : order)
      if (strict ? ins->pos < offset : ins->pos <= offset) shift += ins->text.size();
    return shift;
  };

  std::vector<char> out;
  out.reserve(pdf.size() + object.text.size() + catalog.text.size() + 64);
  std::size_t copied = 0;
  for (Insertion const* ins : order) {
    out.insert(out.end(), pdf.begin() + copied, pdf.begin() + ins->pos);
    out.insert(out.end(), ins->text.begin(), ins->text.end());
    copied = ins->pos;
  }
  // Stops at the old table, which is left out together with the old trailer.
  out.insert(out.end(), pdf.begin() + copied, pdf.begin() + st.xrefOffset);

  std::map<long long, XrefEntry> entries = st.entries;
  for (auto& [num, e] : entries)
    if (e.inUse) e.offset += shiftAt(static_cast<std::size_t>(e.offset), false);
  XrefEntry added;
  // Generation stays 0, matching the "0 obj" and "0 R" written above.
  added.offset = static_cast<long long>(objectPos) + shiftAt(objectPos, true);
  added.inUse = true;
  entries[number] = added;

  std::string table = "xref\n";
  for (auto it = entries.begin(); it != entries.end();) {
    auto runEnd = it;
    // Gathers consecutive numbers into one subsection: entries 0 to 5 and 8 to 9 give the headings
    // "0 6" and "8 2".
    long long first = it->first, count = 0;
    while (runEnd != entries.end() && runEnd->first == first + count) {
      ++runEnd;
      ++count;
    }
    table += std::to_string(first) + " " + std::to_string(count) + "\n";
    for (; it != runEnd; ++it) AppendXrefLine(table, it->second.offset, it->second.generation, it->second.inUse);
  }
  table += "trailer\n";
  table.append(pdf.data() + st.dictStart, st.sizeStart - st.dictStart);
  // Size is one more than the highest object number, and the new object has the highest.
  table += std::to_string(number + 1);
  table.append(pdf.data() + st.sizeEnd, st.dictEnd - st.sizeEnd);
  table += "\nstartxref\n";
  // The table is not yet appended, so the length of the output is the offset at which "xref" will
  // stand.
  table += std::to_string(static_cast<long long>(out.size()));
  table += "\n%%EOF";
  out.insert(out.end(), table.begin(), table.end());
  // Bytes after the "%%EOF" marker, such as a last line end, are carried over.
  out.insert(out.end(), pdf.begin() + st.eofEnd, pdf.end());

  // The caller's buffer changes only here, after the new file is complete.
  pdf.swap(out);
  return static_cast<int>(number);
}

}  // namespace LT
