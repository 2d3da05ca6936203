/*
 * Divides by 1024 while the count divides exactly, at most up to GiB: 3145728 gives "3 MiB", 1536
 * gives "1536 bytes", 1 gives "1 byte", 0 gives "0 bytes".
 */
#include "base/byte_size.h"

namespace shuxia {

std::string ByteSizeText(std::uint64_t bytes) {
  static constexpr const char* kUnits[] = {"KiB", "MiB", "GiB"};
  int unit = -1;
  while (unit < 2 && bytes >= 1024 && bytes % 1024 == 0) {
    bytes /= 1024;
    ++unit;
  }
  if (unit < 0) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  return std::to_string(bytes) + " " + kUnits[unit];
}

}  // namespace shuxia
