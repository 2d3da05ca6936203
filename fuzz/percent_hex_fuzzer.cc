// Arbitrary UTF-16 text through the percent-hex encoders: the tokens always stand for exactly the bytes of
// the per-unit UTF-8 form (the form readUTF reads), the length prefix always equals their count or an error
// says why not, and the file writer writes exactly those bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "packaging/percent_hex.h"

using namespace shuxia;

namespace {

// The bytes each unit stands for, worked out independently of the encoder.
std::string ModifiedUtf8(std::u16string_view text) {
  std::string bytes;
  for (char16_t unit : text) {
    unsigned u = unit;
    if (u < 0x80) {
      bytes.push_back(static_cast<char>(u));
    } else if (u < 0x800) {
      bytes.push_back(static_cast<char>(0xC0 | u >> 6));
      bytes.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
      bytes.push_back(static_cast<char>(0xE0 | u >> 12));
      bytes.push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
      bytes.push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
  }
  return bytes;
}

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  // The first byte repeats the text up to 64 times, so that long strings reach the 65535-byte limit.
  const unsigned repeat = 1 + (data[0] & 63);
  const bool leading_zero = data[0] & 64;
  std::u16string unit_text;
  for (std::size_t i = 1; i + 1 < size; i += 2) unit_text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  std::u16string text;
  for (unsigned r = 0; r < repeat; ++r) text += unit_text;
  const std::string expected = ModifiedUtf8(text);

  const std::string hex = vbGB2UTF(text);
  std::string bytes;
  FUZZ_CHECK(PercentHexToBytes(hex, &bytes), "vbGB2UTF wrote malformed tokens");
  FUZZ_CHECK(bytes == expected, "vbGB2UTF: %zu bytes, expected %zu", bytes.size(), expected.size());
  // Short form: one digit below 0x10, two from there, upper case.
  for (std::size_t i = 0, b = 0; i < hex.size(); ++b) {
    std::size_t end = hex.find('%', i + 1);
    if (end == std::string::npos) end = hex.size();
    const std::size_t digits = end - i - 1;
    const auto byte = static_cast<std::uint8_t>(expected[b]);
    FUZZ_CHECK(digits == (byte < 0x10 ? 1u : 2u), "token for %02X has %zu digits", byte, digits);
    for (std::size_t k = i + 1; k < end; ++k) FUZZ_CHECK(IsUpperHex(hex[k]), "digit %c", hex[k]);
    i = end;
  }

  Result<std::string> prefixed = z2code(text);
  if (expected.size() > 0xFFFF) {
    FUZZ_CHECK(!prefixed.ok() && prefixed.status().kind() == ErrorKind::kTooLong, "%zu bytes took a prefix",
               expected.size());
    return 0;
  }
  FUZZ_CHECK(prefixed.ok(), "%zu bytes refused: %s", expected.size(), prefixed.status().ToString().c_str());
  const std::string& p = prefixed.value();
  FUZZ_CHECK(p.size() >= 6 && p[0] == '%' && p[3] == '%' && IsUpperHex(p[1]) && IsUpperHex(p[2]) && IsUpperHex(p[4]) &&
                 IsUpperHex(p[5]),
             "prefix not in two-digit form");
  FUZZ_CHECK(p.compare(6, std::string::npos, hex) == 0, "z2code changed the text");
  FUZZ_CHECK(PercentHexToBytes(p, &bytes), "z2code wrote malformed tokens");
  FUZZ_CHECK(bytes.size() == expected.size() + 2, "prefixed size");
  const std::size_t length =
      std::size_t{static_cast<std::uint8_t>(bytes[0])} << 8 | static_cast<std::uint8_t>(bytes[1]);
  FUZZ_CHECK(length == expected.size(), "prefix says %zu, %zu bytes follow", length, expected.size());

  fuzz::MemoryEnv env;
  Status written = WritePercentHexFile("0", p, leading_zero, env);
  FUZZ_CHECK(written.ok(), "%s", written.ToString().c_str());
  FUZZ_CHECK(env.files["0"] == (leading_zero ? std::string(1, '\0') : std::string()) + bytes,
             "the file holds other bytes");
  return 0;
}
