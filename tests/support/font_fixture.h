// Made-up font files, for tests that need installed fonts without Debian's: every glyph's ink a pattern of its
// character, so that a glyph read back can be told from any other.
#pragma once

#include <string>
#include <string_view>

#include "packaging/font_file.h"

namespace shuxia::testing {

// A font of `px` pixels in cells of px x (px + px / 4) for printable ASCII and `chars`; ideographs advance px,
// the rest px / 2 (at least 1).
FontFile MadeUpFont(int px, std::u16string_view chars);

// Its bytes, as the converter writes them.
std::string MadeUpFontBytes(int px, std::u16string_view chars);

}  // namespace shuxia::testing
