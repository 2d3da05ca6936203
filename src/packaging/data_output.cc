/*
 * Writes integers high byte first, and strings in modified UTF-8 behind a two-byte length, as
 * DataOutputStream does.
 */
#include "packaging/data_output.h"

#include "base/utf.h"

namespace shuxia {

void AppendBigEndian(std::string* out, std::uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

std::string ModifiedUtf8(std::u16string_view text) { return UnitsToUtf8(text, NulForm::kJava); }

bool AppendWriteUtf(std::string* out, std::u16string_view text) {
  const std::string utf = ModifiedUtf8(text);
  // The length is checked before anything is appended, so a refusal leaves `out` unchanged.
  if (utf.size() > 0xFFFF) return false;
  AppendBigEndian(out, static_cast<std::uint32_t>(utf.size()), 2);
  *out += utf;
  return true;
}

}  // namespace shuxia
