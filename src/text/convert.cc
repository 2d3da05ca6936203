// The conversions offered, whichever library (if any) carries them out.
#include "text/convert.h"

#include <algorithm>
#include <array>
#include <utility>

namespace shuxia {
namespace {

constexpr std::array<std::string_view, 10> kNames = {"s2t",   "t2s",  "s2tw", "tw2s", "s2twp",
                                                     "tw2sp", "s2hk", "hk2s", "t2tw", "t2hk"};

}  // namespace

std::span<const std::string_view> ConversionNames() { return kNames; }

bool IsConversionName(std::string_view name) { return std::find(kNames.begin(), kNames.end(), name) != kNames.end(); }

TextConverter::TextConverter(TextConverter&& other) noexcept : impl_(std::exchange(other.impl_, nullptr)) {}

TextConverter& TextConverter::operator=(TextConverter&& other) noexcept {
  std::swap(impl_, other.impl_);
  return *this;
}

}  // namespace shuxia
