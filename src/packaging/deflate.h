// Raw deflate streams for the entries we write into volumes. libdeflate compresses a whole buffer at once and
// makes smaller streams than zlib in the same time; the jar writer stores them in the archive as they are.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/status.h"

struct libdeflate_compressor;

namespace shuxia {

// Compression levels: 1 (fastest) to 12 (smallest). 10 makes volumes smaller than zlib's best in zlib's time.
inline constexpr int kMinDeflateLevel = 1;
inline constexpr int kMaxDeflateLevel = 12;
inline constexpr int kDefaultDeflateLevel = 10;

struct DeflatedData {
  std::string stream;      // raw deflate: no zlib or gzip wrapper, as a zip entry holds it
  std::uint64_t size = 0;  // bytes before deflating
  std::uint32_t crc32 = 0;
};

// Below this many bytes a stream is deflated whole: each piece of a stream deflated in pieces holds at least this
// many, so that what the pieces lose (no piece refers back into the one before) stays small.
inline constexpr std::size_t kMinPieceBytes = std::size_t{1} << 20;

// At most this many pieces for a single volume's text: enough for the cores of today's machines, few enough that
// the pieces lose nothing worth counting. A fixed number, so the bytes never depend on the machine.
inline constexpr unsigned kSingleVolumePieces = 8;

// The CRC-32 of `data`, as zip archives and font files carry it.
std::uint32_t Crc32(std::string_view data);

// Inflates the raw deflate stream `stream`, which must make exactly `size` bytes, into *out. Returns false (and
// leaves *out empty) for a damaged stream, one that makes more or fewer bytes, or when memory runs out.
bool Inflate(std::string_view stream, std::size_t size, std::string* out);

// One compressor, kept for several buffers. Not for two threads at once.
class Deflater {
 public:
  // Fails with kWrite when the compressor cannot be made (no memory). REQUIRES: level within 1..12.
  static Result<Deflater> Create(int level);

  Deflater() = default;
  Deflater(Deflater&& other) noexcept;
  Deflater& operator=(Deflater&& other) noexcept;
  ~Deflater();

  // The most bytes a stream of `size` bytes can take at any level.
  static std::size_t Bound(std::size_t size);

  // `data` deflated as one stream, with its size and CRC-32.
  DeflatedData Deflate(std::string_view data);

 private:
  libdeflate_compressor* compressor_ = nullptr;
};

// `data` deflated as one raw deflate stream made of up to `pieces` pieces (each at least kMinPieceBytes, the earlier
// ones larger, so that the threads end together), on up to `threads` threads, each with one compressor it keeps
// for the pieces it takes: every piece but the last has its final block marked not final and is closed by an empty
// stored block, which brings it to a byte boundary, so the next piece's blocks follow on and the whole inflates to
// `data`. The bytes depend on the number of pieces, never on the threads. Fails with kWrite when a compressor cannot be
// made. REQUIRES: level within 1..12, pieces >= 1.
Result<DeflatedData> DeflateInPieces(std::string_view data, int level, unsigned pieces, unsigned threads = 1);

}  // namespace shuxia
