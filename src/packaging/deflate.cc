// The one place that calls libdeflate.
#include "packaging/deflate.h"

#include <libdeflate.h>

#include <cassert>
#include <memory>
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

}  // namespace shuxia
