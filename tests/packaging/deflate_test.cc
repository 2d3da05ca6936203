#include "packaging/deflate.h"

#include <gtest/gtest.h>
#include <libdeflate.h>

#include <memory>

namespace shuxia {
namespace {

std::string Inflate(const std::string& stream, std::size_t size) {
  std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)> d(libdeflate_alloc_decompressor(),
                                                                                 libdeflate_free_decompressor);
  std::string out(size, '\0');
  std::size_t got = 0;
  if (libdeflate_deflate_decompress(d.get(), stream.data(), stream.size(), out.data(), out.size(), &got) !=
      LIBDEFLATE_SUCCESS) {
    return "<not a deflate stream>";
  }
  out.resize(got);
  return out;
}

// Text that compresses the way a book does: repeats at varying distances.
std::string Sample() {
  std::string text;
  for (unsigned x = 1; text.size() < 200000;) {
    x = x * 1103515245u + 12345u;
    text += "人之初性本善性相近习相远苟不教性乃迁"[3 * ((x >> 16) % 18)];
    text += static_cast<char>('a' + (x >> 24) % 7);
  }
  return text;
}

TEST(Deflater, EveryLevelMakesARawStreamWithItsSizeAndCrc) {
  const std::string text = Sample();
  std::size_t fastest = 0;
  std::size_t smallest = 0;
  for (int level = kMinDeflateLevel; level <= kMaxDeflateLevel; ++level) {
    Result<Deflater> deflater = Deflater::Create(level);
    ASSERT_TRUE(deflater.ok()) << level;
    const DeflatedData deflated = deflater.value().Deflate(text);
    EXPECT_EQ(deflated.size, text.size());
    EXPECT_EQ(deflated.crc32, libdeflate_crc32(0, text.data(), text.size()));
    EXPECT_EQ(Inflate(deflated.stream, text.size()), text) << level;
    EXPECT_EQ(deflated.stream.capacity(), deflated.stream.size()) << "the buffer is cut to the stream";
    if (level == kMinDeflateLevel) fastest = deflated.stream.size();
    if (level == kMaxDeflateLevel) smallest = deflated.stream.size();
  }
  EXPECT_LT(smallest, fastest);
}

TEST(Deflater, OneCompressorForSeveralBuffers) {
  Deflater deflater = Deflater::Create(kDefaultDeflateLevel).value();
  const DeflatedData check = deflater.Deflate("123456789");
  EXPECT_EQ(check.crc32, 0xCBF43926u);  // the CRC-32 check value
  const DeflatedData empty = deflater.Deflate("");
  EXPECT_EQ(empty.size, 0u);
  EXPECT_EQ(empty.crc32, 0u);
  EXPECT_EQ(Inflate(empty.stream, 0), "");
  EXPECT_EQ(Inflate(deflater.Deflate(Sample()).stream, 200000), Sample());
  Deflater moved = std::move(deflater);
  EXPECT_EQ(moved.Deflate("123456789").stream, check.stream);
}

}  // namespace
}  // namespace shuxia
