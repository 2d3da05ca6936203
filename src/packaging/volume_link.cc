/*
 * Writes the volume link entry as DataOutputStream would: two big-endian 16-bit numbers, then the
 * next jar's name by writeUTF.
 */
#include "packaging/volume_link.h"

#include <cassert>
#include <cstdint>

#include "packaging/data_output.h"

namespace shuxia {

Result<std::string> VolumeLinkBytes(int number, int count, std::u16string_view next_jar) {
  assert(number >= 1 && number <= count && count <= kMaxVolumes);
  assert(number < count || next_jar.empty());
  std::string bytes;
  // The casts lose nothing: the asserts keep both numbers within 1 to 65535.
  AppendBigEndian(&bytes, static_cast<std::uint32_t>(number), 2);
  AppendBigEndian(&bytes, static_cast<std::uint32_t>(count), 2);
  if (!AppendWriteUtf(&bytes, next_jar)) {
    return Status::Error(ErrorKind::kTooLong, {}, "the next volume's file name is over 65535 bytes");
  }
  return bytes;
}

}  // namespace shuxia
