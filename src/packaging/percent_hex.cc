/*
 * Builds percent-hex text from UTF-16 strings and turns it back into bytes for writing. vbGB2UTF
 * emits one token per UTF-8 byte, z2code puts two length tokens, high byte first, before that, and
 * WritePercentHexFile parses the whole text with PercentHexToBytes before handing the bytes to env
 * in a single write.
 */
#include "packaging/percent_hex.h"

#include <cassert>
#include <cstdint>

#include "base/utf.h"

namespace shuxia {
namespace {

constexpr char kHexDigits[] = "0123456789ABCDEF";

// Drops a leading zero digit: byte 0x09 becomes "%9", byte 0xE4 becomes "%E4".
void AppendShortToken(std::string* out, unsigned byte) {
  out->push_back('%');
  if (byte >= 0x10) out->push_back(kHexDigits[byte >> 4]);
  out->push_back(kHexDigits[byte & 0xF]);
}

// Always two digits, so each length-prefix token has the same width: 0x01 gives "%01".
void AppendTwoDigitToken(std::string* out, unsigned byte) {
  out->push_back('%');
  out->push_back(kHexDigits[byte >> 4]);
  out->push_back(kHexDigits[byte & 0xF]);
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string vbGB2UTF(std::u16string_view strng) {
  const std::string bytes = UnitsToUtf8(strng, NulForm::kByte);
  std::string hex;
  hex.reserve(bytes.size() * 3);
  for (char byte : bytes) AppendShortToken(&hex, static_cast<std::uint8_t>(byte));
  return hex;
}

Result<std::string> z2code(std::u16string_view str) {
  std::string d = vbGB2UTF(str);
  std::size_t n = 0;
  // Each token stands for one byte, so counting '%' gives the UTF-8 length without converting
  // again.
  for (char c : d) n += c == '%';
  if (n > 0xFFFF) {
    return Status::Error(ErrorKind::kTooLong, {},
                         std::to_string(n) + " bytes of UTF-8, at most 65535 fit a length prefix");
  }
  std::string hex;
  hex.reserve(6 + d.size());
  AppendTwoDigitToken(&hex, static_cast<unsigned>(n >> 8));
  AppendTwoDigitToken(&hex, static_cast<unsigned>(n & 0xFF));
  hex += d;
  return hex;
}

bool PercentHexToBytes(std::string_view percent_hex, std::string* bytes) {
  bytes->clear();
  std::size_t i = 0;
  while (i < percent_hex.size()) {
    if (percent_hex[i] != '%') return false;
    ++i;
    int value = 0;
    int digits = 0;
    // Reads up to three digits so that a token with three is seen and refused below rather than
    // split into two bytes.
    while (i < percent_hex.size() && percent_hex[i] != '%' && digits < 3) {
      int v = HexValue(percent_hex[i]);
      if (v < 0) return false;
      value = value * 16 + v;
      ++digits;
      ++i;
    }
    if (digits == 0 || digits > 2) return false;
    bytes->push_back(static_cast<char>(value));
  }
  return true;
}

Status WritePercentHexFile(const std::filesystem::path& path, std::string_view percent_hex, bool leading_zero,
                           Env& env) {
  std::string bytes;
  if (!PercentHexToBytes(percent_hex, &bytes)) {
    assert(false && "malformed percent-hex text");
    return Status::Error(ErrorKind::kWrite, path, "malformed percent-hex text");
  }
  if (leading_zero) bytes.insert(bytes.begin(), '\0');
  return env.WriteFileAtomically(path, bytes);
}

}  // namespace shuxia
