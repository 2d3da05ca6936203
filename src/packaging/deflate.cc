// The one place that calls libdeflate (and zlib, to find where a deflate stream's last block begins).
#include "packaging/deflate.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cassert>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "base/threads.h"

namespace shuxia {

std::uint32_t Crc32(std::string_view data) { return libdeflate_crc32(0, data.data(), data.size()); }

bool Inflate(std::string_view stream, std::size_t size, std::string* out) {
  out->clear();
  struct Free {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
  };
  const std::unique_ptr<libdeflate_decompressor, Free> decompressor(libdeflate_alloc_decompressor());
  if (!decompressor) return false;
  std::string bytes(size, '\0');
  // With no actual size asked for, a stream that makes fewer bytes than `size` is refused (SHORT_OUTPUT).
  if (libdeflate_deflate_decompress(decompressor.get(), stream.data(), stream.size(), bytes.data(), size, nullptr) !=
      LIBDEFLATE_SUCCESS) {
    return false;
  }
  *out = std::move(bytes);
  return true;
}

Result<Deflater> Deflater::Create(int level) {
  assert(level >= kMinDeflateLevel && level <= kMaxDeflateLevel);
  Deflater deflater;
  deflater.compressor_ = libdeflate_alloc_compressor(level);
  if (!deflater.compressor_) {
    return Status::Error(ErrorKind::kWrite, {}, "cannot make a deflater at level " + std::to_string(level));
  }
  return deflater;
}

Deflater::Deflater(Deflater&& other) noexcept : compressor_(std::exchange(other.compressor_, nullptr)) {}

Deflater& Deflater::operator=(Deflater&& other) noexcept {
  std::swap(compressor_, other.compressor_);
  return *this;
}

Deflater::~Deflater() {
  if (compressor_) libdeflate_free_compressor(compressor_);
}

std::size_t Deflater::Bound(std::size_t size) { return libdeflate_deflate_compress_bound(nullptr, size); }

DeflatedData Deflater::Deflate(std::string_view data) {
  assert(compressor_);
  DeflatedData deflated;
  deflated.size = data.size();
  deflated.crc32 = libdeflate_crc32(0, data.data(), data.size());
  // The bound is what the worst input needs, so the stream always fits. The buffer is left uninitialised: text
  // deflates to about a third, and the pages never written are never touched, so a volume's text is not held
  // twice at its full size. The stream is then copied out at its own length.
  const std::size_t bound = libdeflate_deflate_compress_bound(compressor_, data.size());
  const std::unique_ptr<char[]> buffer(new char[bound]);
  const std::size_t length = libdeflate_deflate_compress(compressor_, data.data(), data.size(), buffer.get(), bound);
  assert(length > 0);
  deflated.stream.assign(buffer.get(), length);
  return deflated;
}

namespace {

// Makes a complete raw deflate stream (one whose last block is marked final) continue: the last block's final
// bit cleared, and an empty stored block after it, which ends on a byte boundary. The blocks are walked with
// zlib's inflate, which stops at each block's end and says how many bits of the last byte it took are unused:
// the next block's header, with its final bit, begins right there. Returns false for a stream zlib cannot
// inflate (never one of libdeflate's).
bool MakeContinue(std::string* stream) {
  z_stream z{};
  if (inflateInit2(&z, -15) != Z_OK) return false;
  auto* const base = reinterpret_cast<unsigned char*>(stream->data());
  z.next_in = base;
  z.avail_in = static_cast<uInt>(stream->size());
  unsigned char scratch[1 << 15];
  std::optional<std::pair<std::size_t, unsigned char>> final_bit;  // byte and mask of the last block's final bit
  if (!stream->empty() && (base[0] & 1)) final_bit = {0, 1};
  int ret = Z_OK;
  unsigned unused = 0;
  while (ret == Z_OK) {
    z.next_out = scratch;
    z.avail_out = sizeof scratch;
    ret = inflate(&z, Z_BLOCK);
    if (ret != Z_OK && ret != Z_STREAM_END) break;
    if (ret != Z_OK || !(z.data_type & 128)) continue;
    // At a block's end (zlib says no more at the stream's end: the last block's end is the stream's).
    unused = static_cast<unsigned>(z.data_type & 7);
    if (!final_bit) {
      // The next header's first bit is the first unused one.
      const auto taken = static_cast<std::size_t>(z.next_in - base);
      if (unused != 0) {
        const auto mask = static_cast<unsigned char>(0x100 >> unused);
        if (base[taken - 1] & mask) final_bit = {taken - 1, mask};
      } else if (taken < stream->size() && (base[taken] & 1)) {
        final_bit = {taken, 1};
      }
    }
  }
  const bool whole = ret == Z_STREAM_END && z.next_in == base + stream->size();
  inflateEnd(&z);
  if (!whole || !final_bit) return false;
  base[final_bit->first] &= static_cast<unsigned char>(~final_bit->second);
  // The empty stored block: three header bits of 0 in the free bits of the last byte if they fit, else in a
  // byte of their own; then, aligned, LEN 0 and NLEN 0xFFFF.
  if (unused < 3) stream->push_back('\0');
  stream->append("\x00\x00\xFF\xFF", 4);
  return true;
}

struct Piece {
  std::string_view data;
  std::string stream;
  std::uint32_t crc32 = 0;
  bool ok = false;
};

}  // namespace

Result<DeflatedData> DeflateInPieces(std::string_view data, int level, unsigned pieces, unsigned threads) {
  assert(pieces >= 1);
  // Pieces that grow smaller towards the end, so that the threads finish close together (the last pieces taken
  // are the short ones): the first about twice the last, and the last at least kMinPieceBytes.
  const std::size_t count = std::max<std::size_t>(1, std::min<std::size_t>(pieces, data.size() / kMinPieceBytes));
  std::vector<Piece> parts(count);
  const std::size_t each = data.size() / count;
  const std::size_t last = std::max(kMinPieceBytes, each * 2 / 3);
  const std::size_t first = 2 * each - last;
  std::size_t at = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Rounded down, so that the last piece, the rest, holds at least `last`.
    const std::size_t size = i + 1 == count ? data.size() - at : first - ((first - last) * i + count - 2) / (count - 1);
    assert(count == 1 || size >= kMinPieceBytes);
    parts[i].data = data.substr(at, size);
    at += size;
  }
  // Each worker takes the next piece not yet taken, with a compressor of its own kept from piece to piece: a
  // compressor at the higher levels holds megabytes, so there are never more of them than threads.
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};  // a worker threw (memory ran out): the others take no more pieces
  auto work = [&](unsigned) {
    Result<Deflater> deflater = Deflater::Create(level);
    if (!deflater.ok()) return;  // its pieces are left to the other workers, or stay not ok
    for (std::size_t i = next++; i < count && !failed.load(); i = next++) {
      DeflatedData deflated = deflater.value().Deflate(parts[i].data);
      parts[i].stream = std::move(deflated.stream);
      parts[i].crc32 = deflated.crc32;
      parts[i].ok = i + 1 == count || MakeContinue(&parts[i].stream);
    }
  };
  OnThreads(static_cast<unsigned>(std::min<std::size_t>(count, std::max(1u, threads))), work, &failed);

  DeflatedData joined;
  joined.size = data.size();
  for (std::size_t i = 0; i < count; ++i) {
    if (!parts[i].ok) return Status::Error(ErrorKind::kWrite, {}, "cannot deflate at level " + std::to_string(level));
  }
  // Each piece's memory goes as soon as it is joined: the stream is not held twice over.
  joined.stream = std::move(parts[0].stream);
  joined.crc32 = parts[0].crc32;
  for (std::size_t i = 1; i < count; ++i) {
    joined.stream += parts[i].stream;
    std::string().swap(parts[i].stream);
    // Carried on over the piece's text rather than combined (crc32_combine's offset type is zlib's z_off_t,
    // whose size differs between builds of zlib): a few milliseconds for the largest book.
    joined.crc32 = libdeflate_crc32(joined.crc32, parts[i].data.data(), parts[i].data.size());
  }
  return joined;
}

}  // namespace shuxia
