#include "packaging/deflate.h"

#include <gtest/gtest.h>
#include <libdeflate.h>
#include <zlib.h>

#include <cstdlib>
#include <memory>

#include "packaging/jar.h"
#include "support/temp_dir.h"
#include "support/zip_fixture.h"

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

// What zlib makes of a raw deflate stream: the bytes, or a mark when it is no whole stream.
std::string ZlibInflate(const std::string& stream) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return "<no inflater>";
  z.next_in = reinterpret_cast<unsigned char*>(const_cast<char*>(stream.data()));
  z.avail_in = static_cast<uInt>(stream.size());
  std::string out;
  int ret = Z_OK;
  while (ret == Z_OK) {
    char buffer[1 << 16];
    z.next_out = reinterpret_cast<unsigned char*>(buffer);
    z.avail_out = sizeof buffer;
    ret = inflate(&z, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - z.avail_out);
  }
  const bool whole = ret == Z_STREAM_END && z.avail_in == 0;
  inflateEnd(&z);
  return whole ? out : "<not one whole stream>";
}

// A book's part text of `bytes` bytes: UTF-16LE text of varied lines.
std::string PartText(std::size_t bytes, unsigned seed) {
  std::u16string text;
  for (unsigned x = seed; text.size() * 2 < bytes;) {
    x = x * 1103515245u + 12345u;
    text += u"人之初性本善性相近习相远苟不教性乃迁教之道贵以专"[(x >> 16) % 24];
    if ((x >> 8) % 23 == 0) text += u"\r\n";
    if ((x >> 12) % 97 == 0) text += u"第" + std::u16string(1, static_cast<char16_t>(u'0' + (x >> 20) % 10)) + u"回";
  }
  std::string data(reinterpret_cast<const char*>(text.data()), text.size() * 2);
  data.resize(bytes, '\0');
  return data;
}

// The pieces joined are one stream: zlib inflates it to the data whatever the number of pieces and wherever the
// pieces' last bits fall in their bytes (the sizes vary so that every case of the stored block's header comes).
// The threads that deflate them, fewer than the pieces or as many, change no byte.
TEST(DeflateInPieces, JoinsIntoOneStreamZlibInflates) {
  for (unsigned seed = 1; seed <= 4; ++seed) {
    const std::string data = PartText(4 * kMinPieceBytes + seed * 1237, seed);
    for (unsigned pieces : {1u, 2u, 3u, 4u}) {
      SCOPED_TRACE(std::to_string(seed) + " seed, " + std::to_string(pieces) + " pieces");
      Result<DeflatedData> joined = DeflateInPieces(data, 6, pieces, 2);
      ASSERT_TRUE(joined.ok()) << joined.status().ToString();
      for (unsigned threads : {1u, 3u}) {
        EXPECT_EQ(DeflateInPieces(data, 6, pieces, threads).value().stream, joined.value().stream) << threads;
      }
      EXPECT_TRUE(ZlibInflate(joined.value().stream) == data);
      EXPECT_EQ(joined.value().size, data.size());
      EXPECT_EQ(joined.value().crc32,
                crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
      if (pieces == 1) {
        EXPECT_EQ(joined.value().stream, Deflater::Create(6).value().Deflate(data).stream);
      }
    }
  }
}

// Less than two pieces' worth is deflated whole, as before; more pieces than it has megabytes, one a megabyte.
TEST(DeflateInPieces, SmallDataStaysOneStream) {
  const std::string data = PartText(2 * kMinPieceBytes - 2, 9);
  EXPECT_EQ(DeflateInPieces(data, 10, 2).value().stream, Deflater::Create(10).value().Deflate(data).stream);
  const std::string three = PartText(3 * kMinPieceBytes, 9);
  EXPECT_EQ(DeflateInPieces(three, 1, 16).value().stream, DeflateInPieces(three, 1, 3).value().stream);
}

// In a jar, the joined stream passes Info-ZIP's own test.
TEST(DeflateInPieces, AJarOfTheJoinedStreamPassesUnzip) {
  const std::string data = PartText(2 * kMinPieceBytes + 5, 3);
  const DeflatedData joined = DeflateInPieces(data, 10, 2).value();
  JarTemplate y_dat = JarTemplate::FromBytes(testing::MakeTemplate(), "y.dat").value();
  const JarEntry entries[] = {{"META-INF/MANIFEST.MF", "m"}, {"1", data, &joined}};
  const std::string jar = AssembleJar(y_dat, entries).value();
  EXPECT_EQ(testing::ReadEntries(jar).back().second.size(), data.size());
  testing::TempDir dir;
  testing::WriteBytes(dir / "v.jar", jar);
  EXPECT_EQ(std::system(("unzip -tqq '" + (dir / "v.jar").string() + "' >/dev/null 2>&1").c_str()), 0);
}

}  // namespace
}  // namespace shuxia
