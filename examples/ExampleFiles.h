#pragma once

// File reading shared by the example programs.
#include <fstream>
#include <sstream>
#include <string>

namespace example {

// The whole file, bytes as they are; false when it cannot be opened.
inline bool ReadTextFile(std::string const& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream content;
  content << in.rdbuf();
  text = content.str();
  return true;
}

inline bool FileExists(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  return static_cast<bool>(in);
}

}  // namespace example
