/*
 * Converts test bytes between encodings with the C library's iconv, failing the running test when
 * the converter cannot be opened or the input cannot be converted whole.
 */
#include "support/iconv.h"

#include <gtest/gtest.h>
#include <iconv.h>

namespace shuxia::testing {

std::string Iconv(std::string_view bytes, const char* from, const char* to) {
  iconv_t cd = iconv_open(to, from);
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << from << " -> " << to;
  if (cd == reinterpret_cast<iconv_t>(-1)) return {};
  std::string in(bytes);
  std::string out(in.size() * 4 + 16, '\0');
  char* in_at = in.data();
  char* out_at = out.data();
  std::size_t in_left = in.size();
  std::size_t out_left = out.size();
  const std::size_t converted = iconv(cd, &in_at, &in_left, &out_at, &out_left);
  iconv_close(cd);
  EXPECT_NE(converted, static_cast<std::size_t>(-1)) << "not convertible from " << from << " to " << to;
  // Output is trimmed to what iconv wrote, and that part is kept even when it stopped early.
  out.resize(out.size() - out_left);
  return out;
}

}  // namespace shuxia::testing
