// The volume link `3` of every volume: which volume of how many it is and the file name of the next one, so that
// the reader can tell on the last page where the book goes on. As java.io.DataOutputStream writes them:
//   number  unsigned 16-bit, big-endian: 1 to count (the single volume is 1 of 1)
//   count   unsigned 16-bit: the volumes of the book
//   next    writeUTF: the next volume's jar file name (modified UTF-8); empty for the last volume
#pragma once

#include <string>
#include <string_view>

#include "base/status.h"

namespace shuxia {

// A book has at most this many volumes: the count is an unsigned 16-bit number.
inline constexpr int kMaxVolumes = 65535;

// The bytes of the entry. Fails with kTooLong when `next_jar` is over 65535 bytes of modified UTF-8.
// REQUIRES: 1 <= number <= count <= kMaxVolumes; next_jar empty when number == count.
Result<std::string> VolumeLinkBytes(int number, int count, std::u16string_view next_jar);

}  // namespace shuxia
