/*
 * Translates between the type text of a column declaration and the kernel's field types, and
 * groups the types. Reading a declaration tries its first word against kNames, then looks for
 * known fragments anywhere in the text. Writing one uses kDeclarations, which has a single
 * spelling for each type it lists. Each of those spellings is also in kNames with the same type,
 * so a declaration written here reads back unchanged; keep the two tables in step.
 */
#include "host/kernel/zkFieldTypes.h"

#include <cctype>

namespace hkr {
namespace {

struct NamedType {
  char const* name;
  EValueType type;
};

// First word of a declaration, upper case. The kernel's own names come
// first; SQL spellings follow.
constexpr NamedType kNames[] = {
    {"BOOLEAN", kTypeBoolean},
    {"BOOL", kTypeBoolean},
    {"BYTE", kTypeByte},
    {"TINYINT", kTypeByte},
    {"SHORT", kTypeShort},
    {"SMALLINT", kTypeShort},
    {"USHORT", kTypeUShort},
    {"MEDIUM", kTypeMedium},
    {"MEDIUMINT", kTypeMedium},
    {"UMEDIUM", kTypeUMedium},
    {"LONG", kTypeLong},
    {"INT", kTypeLong},
    {"INTEGER", kTypeLong},
    {"ULONG", kTypeULong},
    {"LLONG", kTypeLLong},
    {"BIGINT", kTypeLLong},
    {"ULLONG", kTypeULLong},
    {"FLOAT", kTypeFloat},
    {"DOUBLE", kTypeDouble},
    {"REAL", kTypeDouble},
    {"NUMERIC", kTypeDouble},
    {"DECIMAL", kTypeDouble},
    {"LDOUBLE", kTypeLongDouble},
    {"DATE", kTypeDate},
    {"TIME", kTypeTime},
    {"DATETIME", kTypeDateTime},
    {"TIMESTAMP", kTypeDateTime},
    {"STRING", kTypeString},
    {"CHARACTER", kTypeString},
    {"CHAR", kTypeString},
    {"NCHAR", kTypeString},
    {"VARCHAR", kTypeVarChar},
    {"NVARCHAR", kTypeVarChar},
    {"VARYING", kTypeVarChar},
    {"FIXEDBINARY", kTypeFixedBinary},
    {"BINARY", kTypeFixedBinary},
    {"VARBINARY", kTypeVarBinary},
    {"BLOB", kTypeBLOB},
    {"PICTURE", kTypePicture},
    {"TEXT", kTypeText},
    {"CLOB", kTypeText},
};

// STRING is written as CHARACTER: SQLite would give "STRING" numeric
// affinity and turn a text such as "0012" into the number 12.
constexpr NamedType kDeclarations[] = {
    {"BOOLEAN", kTypeBoolean},
    {"BYTE", kTypeByte},
    {"SHORT", kTypeShort},
    {"USHORT", kTypeUShort},
    {"MEDIUM", kTypeMedium},
    {"UMEDIUM", kTypeUMedium},
    {"LONG", kTypeLong},
    {"ULONG", kTypeULong},
    {"LLONG", kTypeLLong},
    {"ULLONG", kTypeULLong},
    {"FLOAT", kTypeFloat},
    {"DOUBLE", kTypeDouble},
    {"LDOUBLE", kTypeLongDouble},
    {"DATE", kTypeDate},
    {"TIME", kTypeTime},
    {"DATETIME", kTypeDateTime},
    {"CHARACTER", kTypeString},
    {"VARCHAR", kTypeVarChar},
    {"FIXEDBINARY", kTypeFixedBinary},
    {"VARBINARY", kTypeVarBinary},
    {"BLOB", kTypeBLOB},
    {"TEXT", kTypeText},
    {"PICTURE", kTypePicture},
};

}  // namespace

EValueType FieldTypeOfDeclaration(std::string const& declared) {
  std::string upper;
  upper.reserve(declared.size());
  // The cast matters because toupper is undefined for negative char values, which UTF-8 bytes can
  // be.
  for (char c : declared) upper += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  std::size_t b = 0;
  while (b < upper.size() && std::isspace(static_cast<unsigned char>(upper[b]))) ++b;
  // An empty or blank declaration has no type, unlike an unknown word, which ends as kTypeString.
  if (b == upper.size()) return kTypeNone;
  // The word stops at the first character that is not a letter, digit or underscore, so
  // "varchar(40)" gives VARCHAR and the size is ignored.
  std::size_t e = b;
  while (e < upper.size() && (std::isalnum(static_cast<unsigned char>(upper[e])) || upper[e] == '_')) ++e;
  std::string const word = upper.substr(b, e - b);
  for (auto const& n : kNames)
    if (word == n.name) return n.type;
  // The order of these tests decides mixed texts. "UNSIGNED BIGINT" has no entry for its first
  // word and contains INT, so it gives kTypeLong, although "BIGINT" alone gives kTypeLLong.
  // "LONGVARCHAR" falls through to CHAR and gives kTypeVarChar.
  if (upper.find("INT") != std::string::npos) return kTypeLong;
  if (upper.find("CHAR") != std::string::npos) return kTypeVarChar;
  if (upper.find("CLOB") != std::string::npos || upper.find("TEXT") != std::string::npos) return kTypeText;
  if (upper.find("BLOB") != std::string::npos) return kTypeBLOB;
  if (upper.find("REAL") != std::string::npos || upper.find("FLOA") != std::string::npos ||
      upper.find("DOUB") != std::string::npos)
    return kTypeDouble;
  return kTypeString;
}

// A type without an entry, such as kTypeNone, gives an empty string, which callers have to handle.
std::string DeclarationOfFieldType(std::uint32_t type) {
  for (auto const& d : kDeclarations)
    if (d.type == type) return d.name;
  return std::string();
}

// Both range tests depend on the numeric order of EValueType: a type numbered between the two ends
// joins the group. Booleans count as integers.
bool IsIntegerFieldType(std::uint32_t type) { return type >= kTypeBoolean && type <= kTypeULLong; }
bool IsFloatFieldType(std::uint32_t type) { return type >= kTypeFloat && type <= kTypeLongDouble; }
// Long text is left out here, whereas FieldImpl::IsBlobType accepts it along with these four.
bool IsBinaryFieldType(std::uint32_t type) {
  return type == kTypeFixedBinary || type == kTypeVarBinary || type == kTypeBLOB || type == kTypePicture;
}

}  // namespace hkr
