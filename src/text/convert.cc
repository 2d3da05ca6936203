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

std::u16string TextConverter::Convert(std::u16string_view text, std::span<std::size_t> marks) const {
  if (marks.empty()) return Convert(text);
  std::u16string converted;
  std::size_t from = 0;
  for (std::size_t i = 0; i <= marks.size(); ++i) {
    const std::size_t to = i < marks.size() ? std::min(marks[i], text.size()) : text.size();
    if (to > from) {
      converted += Convert(text.substr(from, to - from));
      from = to;
    }
    if (i < marks.size()) marks[i] = converted.size();
  }
  return converted;
}

}  // namespace shuxia
