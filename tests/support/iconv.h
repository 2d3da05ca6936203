// Test support: text in another encoding, made by the C library's iconv so that tests do not check the code
// under test against itself.
#pragma once

#include <string>
#include <string_view>

namespace shuxia::testing {

// `bytes` converted from the encoding `from` to `to` (iconv names: "UTF-8", "GBK", "BIG5", "UTF-16LE", …).
// Fails the running test when iconv cannot convert them whole.
std::string Iconv(std::string_view bytes, const char* from, const char* to);

}  // namespace shuxia::testing
