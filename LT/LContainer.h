#pragma once

// The property tree: text values addressed by slash-separated paths, kept as
// one ordered map from absolute path to entry and stored as XML. It is the
// storage form of report layouts, query documents and chart descriptions.
//
// Every path given to a member is first made absolute against the current
// path (see MakeAbsolute). Integers are stored as 32-bit signed numbers:
// whatever integer type is written, its low 32 bits are what is stored.
// Nothing here throws for bad input; reads give the caller's default for a
// missing key, and malformed XML loads what was complete before the error.
#include <string>
#include <vector>

#include "LT/LContainer_Private.h"
#include "LT/LExport.h"
#include "LT/LString.h"

namespace LT {

// The form of the names that get_Entries and get_Groups list.
enum ELEntryPathType {
  eLEntryPath_Full = 0,     // whole keys (groups keep their trailing "/")
  eLEntryPath_Relative = 1  // names relative to the current path
};

class LT_EXPORT LContainer : public LContainer_Private {
 public:
  // Deepest element nesting that LoadFromXML accepts; deeper text loads
  // nothing, as the parser would otherwise recurse without bound.
  static constexpr unsigned kMaxXMLDepth = 2048;

  LContainer();
  ~LContainer() override;

  void Flush(bool force) override;

  // Removes a value, or a group with everything below it. Always true.
  virtual bool Delete(std::wstring const& path);

  std::wstring const& get_Path() const { return mPath; }
  // A trailing "/" is dropped (except for the root itself).
  void put_Path(std::wstring const& path) const;

  // The values / groups directly inside the current group, in key order.
  std::vector<std::wstring> get_Entries(ELEntryPathType type) const;
  std::vector<std::wstring> get_Groups(ELEntryPathType type) const;

  // True for a stored key, also for a group named without its "/"; the root
  // does not exist.
  bool Exist(std::wstring const& path) const;

  std::wstring Read(std::wstring const& path, std::wstring const& defaultValue) const;
  // The text as a base-10 integer, true when not 0.
  bool ReadBool(std::wstring const& path, bool defaultValue) const;
  long ReadLong(std::wstring const& path, long defaultValue) const;
  double ReadDouble(std::wstring const& path, double defaultValue) const;
  // False (vector untouched) when the key is absent; else the base64 decoding.
  bool Read(std::wstring const& path, std::vector<char>& out) const;
  // False (vector untouched) when !Exist(path); else the items of the value
  // text (a group gives no items and true).
  bool Read(std::wstring const& path, std::vector<double>& out) const;
  bool Read(std::wstring const& path, std::vector<long>& out) const;
  bool Read(std::wstring const& path, std::vector<std::wstring>& out) const;

  // Integers as decimal text of their low 32 bits, signed (so an unsigned
  // 3000000000 is written -1294967296); char as a number.
  bool Write(std::wstring const& path, char value);
  bool Write(std::wstring const& path, unsigned char value);
  bool Write(std::wstring const& path, short value);
  bool Write(std::wstring const& path, unsigned short value);
  bool Write(std::wstring const& path, int value);
  bool Write(std::wstring const& path, unsigned int value);
  bool Write(std::wstring const& path, long value);
  bool Write(std::wstring const& path, unsigned long value);
  // Six decimals, fixed notation, C locale: 1.5 is written 1.500000.
  bool Write(std::wstring const& path, float value);
  bool Write(std::wstring const& path, double value);
  bool Write(std::wstring const& path, long double value);
  bool Write(std::wstring const& path, bool value);  // "1" or "0"
  bool Write(std::wstring const& path, std::vector<double> const& value);
  bool Write(std::wstring const& path, std::vector<long> const& value);
  bool Write(std::wstring const& path, std::vector<std::wstring> const& value);
  bool Write(std::wstring const& path, std::vector<char> const& value);  // base64
  bool Write(std::wstring const& path, std::wstring const& value);
  bool Write(std::wstring const& path, LString const& value);
  bool Write(std::wstring const& path, wchar_t const* value);  // null: empty text
  // A narrow text would silently become a bool.
  bool Write(std::wstring const& path, char const* value) = delete;

  // Empties the map, resets the current path to "/" and calls Flush(false).
  void DeleteAll();

  // Moves a value, or a group with everything below it. False when nothing
  // is stored at `from`, or when the moved entry would lose its name (a
  // value moved to a path ending in "/", a group moved onto the root).
  // Ancestor groups of `to` are not created.
  bool Rename(std::wstring const& from, std::wstring const& to);

  // Each empties the container first. The char* form parses the
  // zero-terminated UTF-8 text in place (the buffer is changed); null only
  // empties.
  void LoadFromXML(std::wstring const& xml);
  void LoadFromXML(char* utf8);
  // Unchanged when the file cannot be opened or is empty.
  void LoadFromFile(std::wstring const& fileName);
  // Why the last LoadFromXML did not read its text whole (the parser's
  // reason, a mismatched end tag, or the nesting refusal), and the UTF-8
  // byte offset where; empty when it did. The tree keeps what was read.
  std::wstring const& get_ParseError() const { return mParseError; }
  std::size_t get_ParseErrorOffset() const { return mParseErrorOffset; }

  // Appends the UTF-8 XML text.
  void SaveToXML(std::string& out) const;
  // Replaces the string by the XML text.
  void SaveToXML(std::wstring& out) const;
  // The UTF-8 XML text followed by one zero byte; nothing when the file
  // cannot be opened.
  void SaveToFile(std::wstring const& fileName) const;

 private:
  LT_HIDDEN bool WriteInt32(std::wstring const& path, int32_t value);
  LT_HIDDEN bool WriteFixed(std::wstring const& path, double value);
  // Empties the container, then reads the zero-terminated UTF-8 text.
  LT_HIDDEN void ParseXML(char* utf8);
  LT_HIDDEN void NoteParseError(char const* text, char const* where, char const* why);

  std::wstring mParseError;
  std::size_t mParseErrorOffset = 0;
};

// Vectors as one text of blank-separated items: doubles in six-decimal fixed
// form, longs in decimal, strings as the base64 of their UTF-8 bytes; an
// item with an empty text is written "!". T is double, long or std::wstring.
template <class T>
LT_EXPORT void ConvertToString(std::vector<T> const& items, std::wstring& out);

// The reverse: one item per piece before each blank (empty pieces count),
// plus the piece after the last blank when it is not empty. "!" stands for
// an empty text, and a piece before a blank loses a leading "!".
template <class T>
LT_EXPORT void RestoreFromString(std::wstring const& text, std::vector<T>& out);

extern template LT_EXPORT void ConvertToString<double>(std::vector<double> const&, std::wstring&);
extern template LT_EXPORT void ConvertToString<long>(std::vector<long> const&, std::wstring&);
extern template LT_EXPORT void ConvertToString<std::wstring>(std::vector<std::wstring> const&, std::wstring&);
extern template LT_EXPORT void RestoreFromString<double>(std::wstring const&, std::vector<double>&);
extern template LT_EXPORT void RestoreFromString<long>(std::wstring const&, std::vector<long>&);
extern template LT_EXPORT void RestoreFromString<std::wstring>(std::wstring const&, std::vector<std::wstring>&);

}  // namespace LT
