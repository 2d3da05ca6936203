// The conversions offered, whichever library (if any) carries them out.
#include "text/convert.h"

#include <algorithm>
#include <array>
#include <utility>

#include "base/utf.h"
#include "text/convert_pieces.h"

namespace shuxia {
namespace {

constexpr std::array<std::string_view, 10> kNames = {"s2t",   "t2s",  "s2tw", "tw2s", "s2twp",
                                                     "tw2sp", "s2hk", "hk2s", "t2tw", "t2hk"};

// OpenCC works on NUL-terminated UTF-8 pieces; a book is converted line by line in pieces of about this many
// bytes, so that a NUL in the text cannot end it early and no piece is huge.
constexpr std::size_t kPieceBytes = 1 << 16;

}  // namespace

std::span<const std::string_view> ConversionNames() { return kNames; }

bool IsConversionName(std::string_view name) { return std::find(kNames.begin(), kNames.end(), name) != kNames.end(); }

std::u16string ConvertByPieces(std::u16string_view text,
                               const std::function<std::string(std::string_view utf8)>& convert_piece) {
  const std::string utf8 = TextToUtf8(text);
  std::string converted;
  converted.reserve(utf8.size() + utf8.size() / 8);
  std::size_t at = 0;
  while (at < utf8.size()) {
    // A piece ends after a line break (phrases never span one) or at a NUL, which OpenCC cannot take.
    std::size_t end = std::min(utf8.size(), at + kPieceBytes);
    const std::size_t nul = std::string_view(utf8).substr(at, end - at).find('\0');
    if (nul != std::string_view::npos) {
      end = at + nul;
    } else if (end < utf8.size()) {
      const std::size_t line_end = utf8.rfind('\n', end - 1);
      if (line_end != std::string::npos && line_end >= at) {
        end = line_end + 1;
      } else {
        while (end > at + 1 && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;  // whole characters
      }
    }
    if (end > at) converted += convert_piece(std::string_view(utf8).substr(at, end - at));
    at = end;
    if (at < utf8.size() && utf8[at] == '\0') {
      converted.push_back('\0');
      ++at;
    }
  }
  return Utf8ToText(converted);
}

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
