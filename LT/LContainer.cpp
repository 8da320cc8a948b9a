/*
 * Implements reading, writing, listing, deleting and moving over one sorted map of text values. A
 * group's key ends in "/", so the group and everything below it form one contiguous key range,
 * which listing, deletion and renaming walk with a prefix test. Each entry also stores where its
 * own name starts, which tells direct children from deeper ones even when a name contains "/".
 * Typed values pass through text: writers format and hand over to WriteAsString, readers parse
 * what they find.
 */
#include "LT/LContainer.h"

#include <utility>

#include "LT/LBase64.h"
#include "LT/LNumberText.h"
#include "LT/LUnicode.h"

namespace LT {

namespace {

bool EndsWithSlash(std::wstring const& s) { return !s.empty() && s.back() == L'/'; }

bool HasPrefix(std::wstring const& s, std::wstring const& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// Where the own name of the entry at this key starts: after the last "/"
// (for a group key, the last one before its trailing "/").
unsigned LastSegmentOffset(std::wstring const& key, bool isGroup) {
  if (key.empty()) return 0;
  std::size_t from = key.size() - 1;
  // Starts left of the trailing "/", which would otherwise be found as the last one: the group
  // "/a/b/" gives 3, like the value "/a/b", not 5.
  if (isGroup && key.size() >= 2) from = key.size() - 2;
  std::size_t const slash = key.rfind(L'/', from);
  return slash == std::wstring::npos ? 0u : static_cast<unsigned>(slash + 1);
}

template <class T>
void AppendItemText(T const& item, std::wstring& out);

template <>
void AppendItemText<double>(double const& item, std::wstring& out) {
  out += FormatFixed6(item);
}

template <>
void AppendItemText<long>(long const& item, std::wstring& out) {
  out += std::to_wstring(ToInt32Bits(item));
}

template <>
void AppendItemText<std::wstring>(std::wstring const& item, std::wstring& out) {
  // Base64 uses neither the blank that separates items nor the "!" that marks an empty one, so
  // strings holding either can be split apart again.
  out += base64encode(item);
}

template <class T>
T ItemFromText(std::wstring const& piece);

template <>
double ItemFromText<double>(std::wstring const& piece) {
  return ParseDoubleC(piece);
}

template <>
long ItemFromText<long>(std::wstring const& piece) {
  return ParseInt32(piece);
}

template <>
std::wstring ItemFromText<std::wstring>(std::wstring const& piece) {
  return base64decode2wstring(piece);
}

}  // namespace

template <class T>
void ConvertToString(std::vector<T> const& items, std::wstring& out) {
  out.clear();
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i) out += L' ';
    // Measured after the separator, so an item that adds nothing is noticed and marked: {"", "a"}
    // becomes "! YQ==". The mark also keeps a vector with one empty string ("!") apart from an
    // empty vector (empty text).
    std::size_t const before = out.size();
    AppendItemText(items[i], out);
    if (out.size() == before) out += L'!';
  }
}

template <class T>
void RestoreFromString(std::wstring const& text, std::vector<T>& out) {
  out.clear();
  std::size_t pos = 0;
  for (;;) {
    std::size_t const blank = text.find(L' ', pos);
    if (blank == std::wstring::npos) break;
    std::wstring piece = text.substr(pos, blank - pos);
    if (!piece.empty() && piece[0] == L'!') piece.erase(0, 1);
    out.push_back(ItemFromText<T>(piece));
    pos = blank + 1;
  }
  std::wstring last = text.substr(pos);
  // Text ending in a blank yields no extra item, and empty text yields none at all: "1 2 " gives
  // two items.
  if (last.empty()) return;
  if (last == L"!") last.clear();
  out.push_back(ItemFromText<T>(last));
}

// The header declares these instantiations extern, so the definitions other sources link against
// are made here; another item type needs its own AppendItemText and ItemFromText specialisations
// plus a line in both places.
template LT_EXPORT void ConvertToString<double>(std::vector<double> const&, std::wstring&);
template LT_EXPORT void ConvertToString<long>(std::vector<long> const&, std::wstring&);
template LT_EXPORT void ConvertToString<std::wstring>(std::vector<std::wstring> const&, std::wstring&);
template LT_EXPORT void RestoreFromString<double>(std::wstring const&, std::vector<double>&);
template LT_EXPORT void RestoreFromString<long>(std::wstring const&, std::vector<long>&);
template LT_EXPORT void RestoreFromString<std::wstring>(std::wstring const&, std::vector<std::wstring>&);

LContainer::LContainer() = default;

LContainer::~LContainer() = default;

// Does nothing at this level; DeleteAll still calls it virtually, so a derived class can react to
// the emptying.
void LContainer::Flush(bool) {}

void LContainer::put_Path(std::wstring const& path) const {
  std::wstring absolute = MakeAbsolute(path);
  // Stored without the trailing "/", which List adds back when it builds its prefix; the size test
  // keeps the root as "/".
  if (absolute.size() > 1 && absolute.back() == L'/') absolute.pop_back();
  mPath = std::move(absolute);
}

namespace {

// The listing scan shared by get_Entries and get_Groups.
template <class Map>
std::vector<std::wstring> List(Map const& entries, std::wstring const& path, bool groups, ELEntryPathType type) {
  std::vector<std::wstring> result;
  std::wstring prefix = path.empty() ? std::wstring(L"/") : path;
  if (prefix != L"/") prefix += L'/';
  auto it = entries.begin();
  if (prefix != L"/") {
    // A group is listed only if its own entry is stored: a parent that Rename moved something
    // below but did not create lists nothing. Stepping past the entry keeps the group out of its
    // own listing.
    it = entries.find(prefix);
    if (it == entries.end()) return result;
    ++it;
  }
  // Keys sharing a prefix are adjacent, so the first mismatch ends the group. With the prefix
  // "/a/" of length 3, "/a/b" has name offset 3 and is listed, while "/a/b/c" has 5 and is
  // skipped.
  for (; it != entries.end() && HasPrefix(it->first, prefix); ++it) {
    // A name holding "/" puts an entry of another group inside this key
    // range; it is passed over, not taken as the end of the group.
    if (it->second.nameOffset != prefix.size() || it->second.isGroup != groups) continue;
    if (type == eLEntryPath_Full) {
      result.push_back(it->first);
    } else {
      std::wstring name = it->first.substr(prefix.size());
      if (groups && EndsWithSlash(name)) name.pop_back();
      result.push_back(std::move(name));
    }
  }
  return result;
}

}  // namespace

std::vector<std::wstring> LContainer::get_Entries(ELEntryPathType type) const {
  return List(mEntries, mPath, false, type);
}

std::vector<std::wstring> LContainer::get_Groups(ELEntryPathType type) const {
  return List(mEntries, mPath, true, type);
}

bool LContainer::Exist(std::wstring const& path) const {
  std::wstring const key = MakeAbsolute(path);
  if (key == L"/") return false;
  return mEntries.count(key) || mEntries.count(key + L'/');
}

// Looks up the exact key only: a group named without its "/" is found by Exist but gives the
// default here.
std::wstring LContainer::Read(std::wstring const& path, std::wstring const& defaultValue) const {
  auto const it = mEntries.find(MakeAbsolute(path));
  return it == mEntries.end() ? defaultValue : it->second.value;
}

bool LContainer::ReadBool(std::wstring const& path, bool defaultValue) const {
  auto const it = mEntries.find(MakeAbsolute(path));
  return it == mEntries.end() ? defaultValue : ParseInt32(it->second.value) != 0;
}

long LContainer::ReadLong(std::wstring const& path, long defaultValue) const {
  auto const it = mEntries.find(MakeAbsolute(path));
  return it == mEntries.end() ? defaultValue : ParseInt32(it->second.value);
}

double LContainer::ReadDouble(std::wstring const& path, double defaultValue) const {
  auto const it = mEntries.find(MakeAbsolute(path));
  return it == mEntries.end() ? defaultValue : WStringToDouble(it->second.value);
}

bool LContainer::Read(std::wstring const& path, std::vector<char>& out) const {
  auto const it = mEntries.find(MakeAbsolute(path));
  if (it == mEntries.end()) return false;
  out = base64decode(it->second.value);
  return true;
}

namespace {

template <class Container, class T>
bool ReadVector(Container const& c, std::wstring const& path, std::vector<T>& out) {
  if (!c.Exist(path)) return false;
  // A group named without its "/" passes Exist, but Read then falls back to the empty text, which
  // empties the vector and still reports success.
  RestoreFromString(c.Read(path, std::wstring()), out);
  return true;
}

}  // namespace

bool LContainer::Read(std::wstring const& path, std::vector<double>& out) const { return ReadVector(*this, path, out); }
bool LContainer::Read(std::wstring const& path, std::vector<long>& out) const { return ReadVector(*this, path, out); }
bool LContainer::Read(std::wstring const& path, std::vector<std::wstring>& out) const {
  return ReadVector(*this, path, out);
}

bool LContainer::WriteInt32(std::wstring const& path, int32_t value) {
  return WriteAsString(path, std::to_wstring(value));
}

bool LContainer::WriteFixed(std::wstring const& path, double value) { return WriteAsString(path, FormatFixed6(value)); }

bool LContainer::Write(std::wstring const& path, char value) { return WriteInt32(path, ToInt32Bits(value)); }
bool LContainer::Write(std::wstring const& path, unsigned char value) { return WriteInt32(path, ToInt32Bits(value)); }
bool LContainer::Write(std::wstring const& path, short value) { return WriteInt32(path, ToInt32Bits(value)); }
bool LContainer::Write(std::wstring const& path, unsigned short value) { return WriteInt32(path, ToInt32Bits(value)); }
bool LContainer::Write(std::wstring const& path, int value) { return WriteInt32(path, ToInt32Bits(value)); }
bool LContainer::Write(std::wstring const& path, unsigned int value) { return WriteInt32(path, ToInt32Bits(value)); }
bool LContainer::Write(std::wstring const& path, long value) { return WriteInt32(path, ToInt32Bits(value)); }
bool LContainer::Write(std::wstring const& path, unsigned long value) { return WriteInt32(path, ToInt32Bits(value)); }
bool LContainer::Write(std::wstring const& path, float value) { return WriteFixed(path, value); }
bool LContainer::Write(std::wstring const& path, double value) { return WriteFixed(path, value); }
bool LContainer::Write(std::wstring const& path, long double value) {
  return WriteFixed(path, static_cast<double>(value));
}
bool LContainer::Write(std::wstring const& path, bool value) { return WriteAsString(path, value ? L"1" : L"0"); }

bool LContainer::Write(std::wstring const& path, std::vector<double> const& value) {
  std::wstring text;
  ConvertToString(value, text);
  return WriteAsString(path, text);
}

bool LContainer::Write(std::wstring const& path, std::vector<long> const& value) {
  std::wstring text;
  ConvertToString(value, text);
  return WriteAsString(path, text);
}

bool LContainer::Write(std::wstring const& path, std::vector<std::wstring> const& value) {
  std::wstring text;
  ConvertToString(value, text);
  return WriteAsString(path, text);
}

bool LContainer::Write(std::wstring const& path, std::vector<char> const& value) {
  return WriteAsString(path, base64encode(value.data(), static_cast<unsigned>(value.size())));
}

bool LContainer::Write(std::wstring const& path, std::wstring const& value) { return WriteAsString(path, value); }
bool LContainer::Write(std::wstring const& path, LString const& value) { return WriteAsString(path, value); }
bool LContainer::Write(std::wstring const& path, wchar_t const* value) {
  return WriteAsString(path, value ? std::wstring(value) : std::wstring());
}

bool LContainer::Delete(std::wstring const& path) {
  std::wstring const key = MakeAbsolute(path);
  auto const it = mEntries.find(key);
  // Tries the path as a value first and as a group only when no value is there, so with both "/a"
  // and "/a/" stored, "/a" removes just the value. The added "/" rules out a second retry.
  if (it == mEntries.end() && !EndsWithSlash(key)) return Delete(key + L'/');
  if (it == mEntries.end()) return true;
  if (EndsWithSlash(key)) {
    auto end = it;
    while (end != mEntries.end() && HasPrefix(end->first, key)) ++end;
    mEntries.erase(it, end);
  } else {
    mEntries.erase(it);
  }
  return true;
}

void LContainer::DeleteAll() {
  mEntries.clear();
  mPath = L"/";
  Flush(false);
}

bool LContainer::Rename(std::wstring const& fromPath, std::wstring const& toPath) {
  std::wstring from = MakeAbsolute(fromPath);
  std::wstring to = MakeAbsolute(toPath);
  if (from == to) return true;
  auto it = mEntries.find(from);
  if (it == mEntries.end()) {
    // No entry at this key, so both ends are retried as groups; the target needs its "/" as well,
    // or child names would be glued to its own.
    if (!EndsWithSlash(from)) from += L'/';
    if (!EndsWithSlash(to)) to += L'/';
    it = mEntries.find(from);
    if (it == mEntries.end()) return false;
  }
  bool const isGroup = it->second.isGroup;
  if (isGroup && !EndsWithSlash(to)) to += L'/';
  // The moved entry keeps a name: no value at a key ending in "/", no group
  // on the root or with an empty last segment.
  if (isGroup ? (to == L"/" || (to.size() >= 2 && to[to.size() - 2] == L'/')) : EndsWithSlash(to)) return false;

  std::vector<std::pair<std::wstring, LContainerEntry>> moved;
  auto end = std::next(it);
  if (isGroup)
    while (end != mEntries.end() && HasPrefix(end->first, from)) ++end;
  // How far the names below a group move: "/a/" to "/long/" gives 6 - 3 = 3, so "/a/b" with offset
  // 3 becomes "/long/b" with offset 6. Shifting, unlike a search for the last "/", keeps child
  // names that contain "/" whole.
  long const shift = static_cast<long>(to.size()) - static_cast<long>(from.size());
  for (auto i = it; i != end; ++i) {
    std::wstring key = to + i->first.substr(from.size());
    LContainerEntry entry = std::move(i->second);
    if (i == it) {
      // The shift does not fit the moved entry itself: its name starts at 1 both in "/a/" and in
      // "/long/", where shifting would give 4.
      entry.nameOffset = LastSegmentOffset(key, entry.isGroup);
    } else {
      long const offset = static_cast<long>(entry.nameOffset) + shift;
      // An offset of 0 makes SaveToXML look for the last "/" instead.
      entry.nameOffset = offset < 0 ? 0u : static_cast<unsigned>(offset);
    }
    moved.emplace_back(std::move(key), std::move(entry));
  }
  // Erasing comes before inserting because the target may lie inside the old range, as when "/a/"
  // moves to "/a/b/"; the entries wait in the vector meanwhile.
  mEntries.erase(it, end);
  // Overwrites entries with the same key and leaves others already in the target group, so moving
  // onto an existing group merges the two. The current path is not adjusted.
  for (auto& m : moved) mEntries.insert_or_assign(std::move(m.first), std::move(m.second));
  return true;
}

}  // namespace LT
