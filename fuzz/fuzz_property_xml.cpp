// The property tree's XML reader, and its writer over what was read: the
// written text must read back without error.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "LT/LContainer.h"

extern "C" int LLVMFuzzerTestOneInput(std::uint8_t const* data, std::size_t size) {
  std::vector<char> text(data, data + size);
  text.push_back(0);
  LT::LContainer tree;
  tree.LoadFromXML(text.data());
  std::string written;
  tree.SaveToXML(written);
  LT::LContainer again;
  again.LoadFromXML(written.data());
  return 0;
}
