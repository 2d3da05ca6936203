#include "packaging/data_output.h"

namespace shuxia {

void AppendBigEndian(std::string* out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string ModifiedUtf8(std::u16string_view text) {
  std::string utf;
  utf.reserve(text.size() * 3);
  for (char16_t unit : text) {
    const unsigned u = unit;
    if (u >= 0x0001 && u <= 0x007F) {
      utf.push_back(static_cast<char>(u));
    } else if (u <= 0x07FF) {
      utf.push_back(static_cast<char>(0xC0 | (u >> 6)));
      utf.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      utf.push_back(static_cast<char>(0xE0 | (u >> 12)));
      utf.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      utf.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return utf;
}

bool AppendWriteUtf(std::string* out, std::u16string_view text) {
  const std::string utf = ModifiedUtf8(text);
  if (utf.size() > 0xFFFF) return false;
  AppendBigEndian(out, static_cast<std::uint32_t>(utf.size()), 2);
  *out += utf;
  return true;
}

}  // namespace shuxia
