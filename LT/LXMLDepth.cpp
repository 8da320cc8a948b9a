#include "LT/LXMLDepth.h"

#include <string>

namespace LT {

namespace {

// This follows the parser's own grammar step by step, stopping where the
// parser would stop with an error, so it never reports less depth than the
// parser reaches.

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

}  // namespace

char const* XMLNestsDeeperThan(char const* p, std::size_t limit) {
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

}  // namespace LT
