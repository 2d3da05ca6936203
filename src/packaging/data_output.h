// Bytes as java.io.DataOutputStream writes them, for the entries the reader reads back with DataInputStream.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shuxia {

// The low `bytes` bytes of `value`, high byte first (writeShort: 2, writeInt: 4).
void AppendBigEndian(std::string* out, std::uint32_t value, int bytes);

// The bytes of `text` in modified UTF-8 as writeUTF writes them, without the length: each UTF-16 unit by itself,
// so U+0000 is C0 80 and a character beyond U+FFFF is its two surrogates of three bytes each.
std::string ModifiedUtf8(std::u16string_view text);

// writeUTF: ModifiedUtf8(text) behind its length, two bytes high first. Returns false, appending nothing, when
// that is over 65535 bytes.
bool AppendWriteUtf(std::string* out, std::u16string_view text);

}  // namespace shuxia
