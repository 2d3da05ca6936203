// The one place that calls libdeflate.
#include "packaging/deflate.h"

#include <libdeflate.h>

#include <cassert>
#include <utility>

namespace shuxia {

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

DeflatedData Deflater::Deflate(std::string_view data) {
  assert(compressor_);
  DeflatedData deflated;
  deflated.size = data.size();
  deflated.crc32 = libdeflate_crc32(0, data.data(), data.size());
  // The bound is what the worst input needs, so the stream always fits; the buffer is then cut to the stream,
  // so a volume's text is not held twice at its full size.
  deflated.stream.resize(libdeflate_deflate_compress_bound(compressor_, data.size()));
  const std::size_t length = libdeflate_deflate_compress(compressor_, data.data(), data.size(), deflated.stream.data(),
                                                         deflated.stream.size());
  assert(length > 0);
  deflated.stream.resize(length);
  deflated.stream.shrink_to_fit();
  return deflated;
}

}  // namespace shuxia
