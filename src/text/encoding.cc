// Encodings: their names, the UTF-8 and UTF-16 decoders (short rules, written out here) and decoding in parts
// on several threads. The code pages (GBK, GB18030, Big5) are decoded by ICU in code_page.cc.
#include "text/encoding.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <utility>
#include <vector>

#include "base/threads.h"
#include "base/utf.h"
#include "text/code_page.h"

namespace shuxia {
namespace {

std::uint8_t Byte(std::string_view bytes, std::size_t i) { return static_cast<std::uint8_t>(bytes[i]); }

// UTF-8 as the Unicode standard defines it well-formed: no overlong forms, no surrogates, nothing past
// U+10FFFF. Each ill-formed sequence (its longest well-formed start) becomes one U+FFFD. With `check_only` it
// stops at the first bad byte and makes no text; with `controls` a stray control is a bad byte too.
Decoded DecodeUtf8(std::string_view bytes, bool check_only = false, bool controls = true) {
  Decoded d;
  if (!check_only) d.text.reserve(bytes.size());
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  while (i < n) {
    const std::uint8_t b = Byte(bytes, i);
    if (b < 0x80) {
      if (!check_only) d.text.push_back(b);
      ++i;
      continue;
    }
    int length = 0;
    char32_t c = 0;
    std::uint8_t low = 0x80, high = 0xBF;  // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
      length = 2, c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      length = 3, c = b & 0x0F;
      if (b == 0xE0) low = 0xA0;
      if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      length = 4, c = b & 0x07;
      if (b == 0xF0) low = 0x90;
      if (b == 0xF4) high = 0x8F;
    }
    int taken = 1;
    bool good = length > 0;
    for (; good && taken < length; ++taken) {
      if (i + static_cast<std::size_t>(taken) >= n) {
        good = false;
        break;
      }
      const std::uint8_t t = Byte(bytes, i + static_cast<std::size_t>(taken));
      const std::uint8_t lo = taken == 1 ? low : 0x80;
      const std::uint8_t hi = taken == 1 ? high : 0xBF;
      if (t < lo || t > hi) {
        good = false;
        break;
      }
      c = c << 6 | (t & 0x3F);
    }
    if (!good) {
      d.NoteBad(i);
      if (check_only) {
        // A stray control before the first bad sequence comes first. Checking the structure first stops at once
        // on most books that are not UTF-8, instead of reading them through for controls.
        if (controls) NoteStrayControls(bytes.substr(0, i), &d);
        return d;
      }
      d.text.push_back(u'\uFFFD');
      i += static_cast<std::size_t>(taken);
      continue;
    }
    if (check_only) {
      // nothing to keep
    } else if (c >= 0x10000) {
      d.text.push_back(static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10)));
      d.text.push_back(static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF)));
    } else {
      d.text.push_back(static_cast<char16_t>(c));
    }
    i += static_cast<std::size_t>(length);
  }
  if (controls) NoteStrayControls(bytes, &d);
  return d;
}

// A unit that UTF-16 text does not hold: a stray control, also the C1 controls (the Latin-1 half of a UTF-16
// text is where binary bytes read as UTF-16 would show), or U+FFFE, a mark read in the wrong order.
bool IsUnclean16(char16_t u) { return IsStrayControl(u) || (u >= 0x7F && u <= 0x9F) || u == 0xFFFE || u == 0xFFFF; }

Decoded DecodeUtf16(std::string_view bytes, bool little_endian) {
  Decoded d;
  const std::size_t units = bytes.size() / 2;
  d.text.reserve(units + 1);
  for (std::size_t k = 0; k < units; ++k) {
    const std::uint8_t b0 = Byte(bytes, 2 * k);
    const std::uint8_t b1 = Byte(bytes, 2 * k + 1);
    d.text.push_back(static_cast<char16_t>(little_endian ? (b1 << 8 | b0) : (b0 << 8 | b1)));
  }
  for (std::size_t k = 0; k < d.text.size(); ++k) {
    const char16_t u = d.text[k];
    const bool high = IsHighSurrogate(u);
    const bool low = IsLowSurrogate(u);
    if (high && k + 1 < d.text.size() && IsLowSurrogate(d.text[k + 1])) {
      ++k;  // a whole pair
      continue;
    }
    if (high || low) {
      d.NoteBad(2 * k);
      d.text[k] = u'\uFFFD';
    } else if (IsUnclean16(u)) {
      d.NoteBad(2 * k);
    }
  }
  if (bytes.size() % 2 != 0) {
    d.NoteBad(bytes.size() - 1);
    d.text.push_back(u'\uFFFD');
  }
  return d;
}

}  // namespace

bool IsStrayControl(char16_t c) {
  return c < 0x20 && c != u'\t' && c != u'\n' && c != u'\v' && c != u'\f' && c != u'\r' && c != 0x1A && c != 0x1B;
}

void NoteStrayControls(std::string_view bytes, Decoded* d) {
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (IsStrayControl(static_cast<std::uint8_t>(bytes[i]))) {
      d->NoteBad(i);
      return;
    }
  }
}

std::string_view EncodingName(Encoding encoding) {
  switch (encoding) {
    case Encoding::kAuto: return "auto";
    case Encoding::kGbk: return "GBK";
    case Encoding::kGb18030: return "GB18030";
    case Encoding::kUtf8: return "UTF-8";
    case Encoding::kUtf16Le: return "UTF-16LE";
    case Encoding::kUtf16Be: return "UTF-16BE";
    case Encoding::kBig5: return "Big5";
  }
  return "?";
}

std::optional<Encoding> EncodingFromName(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  static constexpr std::array<std::pair<std::string_view, Encoding>, 7> kNames = {{
      {"auto", Encoding::kAuto},
      {"gbk", Encoding::kGbk},
      {"gb18030", Encoding::kGb18030},
      {"utf-8", Encoding::kUtf8},
      {"utf-16le", Encoding::kUtf16Le},
      {"utf-16be", Encoding::kUtf16Be},
      {"big5", Encoding::kBig5},
  }};
  for (const auto& [known, encoding] : kNames) {
    if (lower == known) return encoding;
  }
  return std::nullopt;
}

Decoded CheckUtf8(std::string_view bytes) { return DecodeUtf8(bytes, /*check_only=*/true); }

bool IsWellFormedUtf8(std::string_view bytes) {
  return DecodeUtf8(bytes, /*check_only=*/true, /*controls=*/false).clean();
}

namespace {

Decoded DecodeWhole(std::string_view bytes, Encoding encoding) {
  switch (encoding) {
    case Encoding::kGbk:
    case Encoding::kGb18030:
    case Encoding::kBig5: return DecodeCodePage(bytes, encoding);
    case Encoding::kUtf8: return DecodeUtf8(bytes);
    case Encoding::kUtf16Le: return DecodeUtf16(bytes, /*little_endian=*/true);
    case Encoding::kUtf16Be: return DecodeUtf16(bytes, /*little_endian=*/false);
    case Encoding::kAuto: break;
  }
  assert(false && "kAuto is decided by the loader");
  return DecodeCodePage(bytes, Encoding::kGbk);
}

// In these a line feed byte is always a character of its own, never a byte of a longer sequence (their second
// bytes are 0x30 and up), and their decoders keep no state past a character: decoded apart after any line
// feed, the parts join into what the whole decodes to.
bool PartsAtLineFeeds(Encoding encoding) {
  return encoding == Encoding::kGbk || encoding == Encoding::kGb18030 || encoding == Encoding::kBig5;
}

}  // namespace

Decoded DecodeBytes(std::string_view bytes, Encoding encoding, unsigned threads) {
  const std::size_t most = std::min<std::size_t>(std::max(1u, threads), bytes.size() / kMinDecodePart);
  if (most < 2 || !PartsAtLineFeeds(encoding)) return DecodeWhole(bytes, encoding);
  // Parts of about equal size, each ending just after a line feed; a book without line feeds stays whole.
  std::vector<std::size_t> starts{0};
  for (std::size_t i = 1; i < most; ++i) {
    const std::size_t feed = bytes.find('\n', std::max(starts.back(), i * (bytes.size() / most)));
    if (feed == std::string_view::npos || feed + 1 == bytes.size()) break;
    starts.push_back(feed + 1);
  }
  starts.push_back(bytes.size());
  const std::size_t count = starts.size() - 1;
  std::vector<Decoded> parts(count);
  auto decode = [&](std::size_t i) {
    parts[i] = DecodeWhole(bytes.substr(starts[i], starts[i + 1] - starts[i]), encoding);
  };
  OnThreads(static_cast<unsigned>(count), decode);

  std::size_t length = 0;
  for (const Decoded& part : parts) length += part.text.size();
  Decoded whole;
  whole.text = std::move(parts[0].text);
  whole.text.reserve(length);
  whole.bad_at = parts[0].bad_at;
  for (std::size_t i = 1; i < count; ++i) {
    whole.text += parts[i].text;
    std::u16string().swap(parts[i].text);
    if (parts[i].bad_at && !whole.bad_at) whole.bad_at = starts[i] + *parts[i].bad_at;
  }
  return whole;
}

}  // namespace shuxia
