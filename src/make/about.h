// The product's name, version and web address, as the front ends show them.
#pragma once

#include <string_view>

namespace shuxia {

inline constexpr std::string_view kProductTitle = "书匣 Shuxia";
// The build passes the project's version, the one the package and the man pages carry too.
inline constexpr std::string_view kProductVersion = SHUXIA_VERSION;
// The web address shown under the window and opened by its link (the manifest names the same one).
std::string_view WebAddress();  // with its scheme: "https://…"

}  // namespace shuxia
