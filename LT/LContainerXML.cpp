// The XML form of the property tree: reading with RapidXML's parser (default
// flags), writing with our own printer, which produces the text RapidXML's
// printer gives with default flags, without recursion.
#include <rapidxml/rapidxml.hpp>

#include <memory>
#include <string>
#include <vector>

#include "LT/LContainer.h"
#include "LT/LFile.h"
#include "LT/LUnicode.h"

namespace LT {

namespace {

// Element names longer than this (UTF-8 bytes) are skipped with their subtree.
constexpr std::size_t kMaxNameBytes = 65536;

// ---------------------------------------------------------------------------
// Nesting depth, measured before parsing: the parser recurses once per open
// element, so a deep text would exhaust the stack. This follows the parser's
// own grammar (default flags) step by step, stopping where the parser would
// stop with an error, so it never reports less depth than the parser reaches.

bool IsSpace(unsigned char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

bool IsNameChar(unsigned char c) { return !(c == 0 || IsSpace(c) || c == '/' || c == '>' || c == '?'); }

bool IsAttributeNameChar(unsigned char c) {
  return !(c == 0 || IsSpace(c) || c == '/' || c == '<' || c == '>' || c == '=' || c == '?' || c == '!');
}

// True when the text at p starts with the literal; stops at the first
// difference, so it never reads past the zero that ends the text.
bool LooksAt(char const* p, char const* literal) {
  for (; *literal; ++p, ++literal)
    if (*p != *literal) return false;
  return true;
}

// Moves p past the first occurrence of the terminator; false at the end of text.
bool SkipPast(char const*& p, char const* terminator) {
  for (; *p; ++p)
    if (LooksAt(p, terminator)) {
      p += std::char_traits<char>::length(terminator);
      return true;
    }
  return false;
}

void SkipSpace(char const*& p) {
  while (IsSpace(static_cast<unsigned char>(*p))) ++p;
}

enum class NodeScan { Error, Skipped, Closed, Opened };

// p points just after "<" of a node that is not an end tag.
NodeScan ScanNode(char const*& p) {
  if (*p == '?') return SkipPast(++p, "?>") ? NodeScan::Skipped : NodeScan::Error;
  if (*p == '!') {
    if (p[1] == '-' && p[2] == '-') return SkipPast(p += 3, "-->") ? NodeScan::Skipped : NodeScan::Error;
    if (LooksAt(p + 1, "[CDATA["))
      return SkipPast(p += 8, "]]>") ? NodeScan::Skipped : NodeScan::Error;
    if (LooksAt(p + 1, "DOCTYPE") && IsSpace(static_cast<unsigned char>(p[8]))) {
      p += 9;
      while (*p != '>') {
        if (*p == 0) return NodeScan::Error;
        if (*p == '[') {
          ++p;
          for (int depth = 1; depth > 0; ++p) {
            if (*p == 0) return NodeScan::Error;
            if (*p == '[') ++depth;
            if (*p == ']') --depth;
          }
        } else {
          ++p;
        }
      }
      ++p;
      return NodeScan::Skipped;
    }
    for (++p; *p != '>'; ++p)
      if (*p == 0) return NodeScan::Error;
    ++p;
    return NodeScan::Skipped;
  }
  char const* const name = p;
  while (IsNameChar(static_cast<unsigned char>(*p))) ++p;
  if (p == name) return NodeScan::Error;
  SkipSpace(p);
  while (IsAttributeNameChar(static_cast<unsigned char>(*p))) {
    while (IsAttributeNameChar(static_cast<unsigned char>(*p))) ++p;
    SkipSpace(p);
    if (*p != '=') return NodeScan::Error;
    ++p;
    SkipSpace(p);
    char const quote = *p;
    if (quote != '"' && quote != '\'') return NodeScan::Error;
    for (++p; *p != quote; ++p)
      if (*p == 0) return NodeScan::Error;
    ++p;
    SkipSpace(p);
  }
  if (*p == '>') {
    ++p;
    return NodeScan::Opened;
  }
  if (*p == '/' && p[1] == '>') {
    p += 2;
    return NodeScan::Closed;
  }
  return NodeScan::Error;
}

// Where the parser would hold more than `limit` elements open at once, or
// null when it never would.
char const* NestsDeeperThan(char const* p, std::size_t limit) {
  if (static_cast<unsigned char>(p[0]) == 0xEF && static_cast<unsigned char>(p[1]) == 0xBB &&
      static_cast<unsigned char>(p[2]) == 0xBF)
    p += 3;
  std::size_t depth = 0;
  for (;;) {
    if (depth == 0) {
      SkipSpace(p);
      if (*p != '<') return nullptr;  // the end, or the parser's error
      ++p;
    } else {
      SkipSpace(p);
      while (*p && *p != '<') ++p;  // text content
      if (*p == 0) return nullptr;
      if (p[1] == '/') {
        p += 2;
        while (IsNameChar(static_cast<unsigned char>(*p))) ++p;
        SkipSpace(p);
        if (*p != '>') return nullptr;
        ++p;
        --depth;
        continue;
      }
      ++p;
    }
    switch (ScanNode(p)) {
      case NodeScan::Error:
        return nullptr;
      case NodeScan::Opened:
        if (++depth > limit) return p;
        break;
      default:
        break;
    }
  }
}

// ---------------------------------------------------------------------------
// Names: characters that would end or break an element name are written as
// the control characters U+0001 to U+0005.

std::wstring UnescapeName(std::wstring name) {
  for (wchar_t& c : name) {
    switch (c) {
      case 0x02: c = L'/'; break;
      case 0x03: c = L'>'; break;
      case 0x04: c = L'?'; break;
      case 0x05: c = L'!'; break;
      default:
        if (c >= 0 && c < 0x20) c = L' ';
        break;
    }
  }
  return name;
}

std::wstring EscapeName(std::wstring const& name) {
  std::wstring out = name;
  for (wchar_t& c : out) {
    switch (c) {
      case L' ': c = 0x01; break;
      case L'/': c = 0x02; break;
      case L'>': c = 0x03; break;
      case L'?': c = 0x04; break;
      case 0: case L'\t': case L'\n': case L'\r': c = 0x05; break;
      default: break;
    }
  }
  // "<!" opens a comment or a declaration, so a leading "!" takes the escape
  // that reads back as "!".
  if (!out.empty() && out[0] == L'!') out[0] = 0x05;
  return out;
}

void AppendUTF8(std::string& out, std::wstring const& text) {
  std::vector<char> const bytes = ConvertStringToUTF8(text);
  if (!bytes.empty()) out.append(bytes.data(), bytes.size() - 1);
}

// An attribute value the way the printer quotes it: in double quotes, or in
// single quotes when it holds a double quote. A zero character would end the
// value for the parser and lose the whole document, so it is written as a
// character reference.
void AppendAttributeValue(std::string& out, std::wstring const& value) {
  std::string text;
  AppendUTF8(text, value);
  char const quote = text.find('"') == std::string::npos ? '"' : '\'';
  out += quote;
  for (char c : text) {
    switch (c) {
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '&': out += "&amp;"; break;
      case '\0': out += "&#0;"; break;
      case '"':
        if (quote == '"') out += "&quot;"; else out += c;
        break;
      case '\'':
        if (quote == '\'') out += "&apos;"; else out += c;
        break;
      default: out += c; break;
    }
  }
  out += quote;
}

bool HasPrefix(std::wstring const& s, std::wstring const& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

}  // namespace

// ---------------------------------------------------------------------------
// Reading

void LContainer::NoteParseError(char const* text, char const* where, char const* why) {
  mParseErrorOffset = where && where >= text ? static_cast<std::size_t>(where - text) : 0;
  mParseError = ConvertUTF8ToString(why, std::char_traits<char>::length(why));
}

void LContainer::ParseXML(char* utf8) {
  DeleteAll();
  mParseError.clear();
  mParseErrorOffset = 0;
  if (!utf8) return;
  if (char const* deep = NestsDeeperThan(utf8, kMaxXMLDepth)) {
    NoteParseError(utf8, deep, "elements nested too deep");
    return;
  }

  // The parser takes mismatched end tags as they come; a second, checking
  // parse of a copy only tells the reader, the tree is the first one's.
  std::string copy(utf8);
  auto document = std::make_unique<rapidxml::xml_document<char>>();  // large: holds its first memory pool
  try {
    document->parse<0>(utf8);
    try {
      auto check = std::make_unique<rapidxml::xml_document<char>>();
      check->parse<rapidxml::parse_validate_closing_tags | rapidxml::parse_non_destructive>(copy.data());
    } catch (rapidxml::parse_error const& e) {
      NoteParseError(copy.data(), e.where<char>(), e.what());
    }
  } catch (rapidxml::parse_error const& e) {
    // The top-level elements completed before the error are kept.
    NoteParseError(utf8, e.where<char>(), e.what());
  }
  rapidxml::xml_node<char>* root = document->first_node();
  while (root && root->type() != rapidxml::node_element) root = root->next_sibling();
  if (!root) return;

  // Depth-first, with one path buffer: each frame remembers where its
  // group's key ends in it.
  struct Frame {
    rapidxml::xml_node<char>* next;
    std::size_t prefixLength;
  };
  std::wstring prefix = L"/";
  std::vector<Frame> stack{{root->first_node(), 1}};
  while (!stack.empty()) {
    rapidxml::xml_node<char>* const node = stack.back().next;
    if (!node) {
      stack.pop_back();
      continue;
    }
    stack.back().next = node->next_sibling();
    std::size_t const prefixLength = stack.back().prefixLength;
    prefix.resize(prefixLength);
    if (node->name_size() > kMaxNameBytes) continue;

    std::wstring const name = UnescapeName(ConvertUTF8ToString(node->name(), node->name_size()));
    if (rapidxml::xml_attribute<char>* attribute = node->first_attribute()) {
      if (name.empty()) continue;  // it would take the key of its parent group
      LContainerEntry& entry = mEntries[prefix + name];
      entry.isGroup = false;
      entry.nameOffset = static_cast<unsigned>(prefixLength);
      entry.value = ConvertUTF8ToString(attribute->value(), attribute->value_size());
    } else {
      prefix += name;
      prefix += L'/';
      LContainerEntry& entry = mEntries[prefix];
      entry.isGroup = true;
      entry.nameOffset = static_cast<unsigned>(prefixLength);
      stack.push_back({node->first_node(), prefix.size()});
    }
  }
}

void LContainer::LoadFromXML(char* utf8) { ParseXML(utf8); }

void LContainer::LoadFromXML(std::wstring const& xml) {
  std::vector<char> bytes = ConvertStringToUTF8(xml);
  if (bytes.empty() || bytes.back() != 0) bytes.push_back(0);
  ParseXML(bytes.data());
}

void LContainer::LoadFromFile(std::wstring const& fileName) {
  LFile file(fileName, L"rt");
  if (!file.IsOpened()) return;
  std::vector<char> const bytes = file.Read(LFile::kReadAll);
  if (bytes.empty()) return;
  LoadFromXML(ConvertUTF8ToString(bytes));
}

// ---------------------------------------------------------------------------
// Writing

void LContainer::SaveToXML(std::string& out) const {
  struct Open {
    std::wstring key;
    std::string name;  // escaped, UTF-8
    bool hasChildren;
  };
  std::vector<Open> chain;  // the open group elements below "properties"
  bool rootHasChildren = false;

  out += "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  out += "<properties";

  auto closeLast = [&] {
    Open const& last = chain.back();
    if (!last.hasChildren) {
      out += "/>\n";
    } else {
      out.append(chain.size(), '\t');
      out += "</";
      out += last.name;
      out += ">\n";
    }
    chain.pop_back();
  };
  // Starts an element inside the last open one; its start tag stays open.
  auto startElement = [&](std::string const& name) {
    bool& hasChildren = chain.empty() ? rootHasChildren : chain.back().hasChildren;
    if (!hasChildren) {
      out += ">\n";
      hasChildren = true;
    }
    out.append(chain.size() + 1, '\t');
    out += '<';
    out += name;
  };
  // The key of the group an entry (or group key) belongs to, from the stored
  // name offset where it is sound, else from the last "/".
  auto ownNameOffset = [](std::wstring const& path, unsigned stored) -> std::size_t {
    if (stored > 0 && stored <= path.size() && path[stored - 1] == L'/') return stored;
    std::size_t const slash = path.rfind(L'/');
    return slash == std::wstring::npos ? 0 : slash + 1;
  };
  auto parentOf = [&](std::wstring const& groupKey) {
    std::wstring const path = groupKey.substr(0, groupKey.size() - 1);
    auto const it = mEntries.find(groupKey);
    unsigned const stored = it != mEntries.end() && it->second.isGroup ? it->second.nameOffset : 0;
    return groupKey.substr(0, ownNameOffset(path, stored));
  };

  for (auto const& [key, entry] : mEntries) {
    bool const groupKey = entry.isGroup && !key.empty() && key.back() == L'/';
    std::wstring const path = groupKey ? key.substr(0, key.size() - 1) : key;
    std::size_t const offset = ownNameOffset(path, entry.nameOffset);
    if (offset == 0 || offset >= path.size()) continue;  // no name to write
    std::wstring const parent = key.substr(0, offset);

    // Close what is not an ancestor, then open the ancestor groups that have
    // no element yet (a group is listed before what it holds, so this only
    // happens for entries moved below a path that was never created).
    std::vector<std::wstring> missing;
    std::wstring k = parent;
    for (;;) {
      while (!chain.empty() && !HasPrefix(k, chain.back().key)) closeLast();
      if (k.size() <= 1 || (!chain.empty() && chain.back().key == k)) break;
      missing.push_back(k);
      k = parentOf(k);
    }
    bool named = true;
    std::vector<std::string> missingNames;
    for (auto m = missing.rbegin(); m != missing.rend(); ++m) {
      std::size_t const start = parentOf(*m).size();
      std::wstring const own = m->substr(start, m->size() - 1 - start);
      if (own.empty()) {
        named = false;
        break;
      }
      missingNames.emplace_back();
      AppendUTF8(missingNames.back(), EscapeName(own));
    }
    if (!named) continue;
    for (std::size_t i = 0; i < missingNames.size(); ++i) {
      startElement(missingNames[i]);
      chain.push_back({missing[missing.size() - 1 - i], missingNames[i], false});
    }

    std::string name;
    AppendUTF8(name, EscapeName(path.substr(offset)));
    startElement(name);
    if (entry.isGroup) {
      chain.push_back({key, std::move(name), false});
    } else {
      out += " value=";
      AppendAttributeValue(out, entry.value);
      out += "/>\n";
    }
  }
  while (!chain.empty()) closeLast();
  out += rootHasChildren ? "</properties>\n" : "/>\n";
  out += '\n';
}

void LContainer::SaveToXML(std::wstring& out) const {
  std::string text;
  SaveToXML(text);
  out = ConvertUTF8ToString(text.data(), text.size());
}

void LContainer::SaveToFile(std::wstring const& fileName) const {
  std::string text;
  SaveToXML(text);
  LFile file(fileName, L"wt");
  if (!file.IsOpened()) return;
  // The zero byte that ends the converted text goes into the file too;
  // stored files have always carried it.
  file.Write(text.c_str(), static_cast<unsigned>(text.size() + 1));
}

}  // namespace LT
