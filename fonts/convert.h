// The font converter: Debian's fonts (bitmap strikes such as WenQuanYi Bitmap Song's and GNU Unifont's PCF files,
// or outline fonts rendered to one bit per pixel) made into one of our font files for one pixel size. FreeType
// reads them all; it runs only at build time, so nothing of it reaches the programs.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/status.h"
#include "packaging/font_file.h"

namespace shuxia {

// One face that glyphs are taken from, at an integer enlargement.
struct FontSource {
  std::filesystem::path path;
  int face_index = 0;  // in a collection (.ttc)
  // Each pixel of the face becomes scale x scale pixels: a bitmap face's strike of px / scale pixels is used,
  // an outline face is rendered at px / scale. REQUIRES: 1 <= scale, px divisible by it.
  int scale = 1;
  std::string notice;  // UTF-8; goes into the font file when not empty
};

struct ConvertReport {
  int clipped = 0;        // glyphs with ink outside the cell, which was cut off
  int from_each[8] = {};  // glyphs taken from each source (the first eight)
};

// The glyphs of size `px` (1..32): each character any source has, from the first source that has it, in a cell
// as wide as px and as high as the ink of the glyphs taken, within the sources' own line heights. Outline faces
// are rendered by FreeType's auto-hinter in monochrome. A no-break space that no source has is the space, an
// ideographic space an empty glyph px wide. Fails with kRead for a source that is not there; with kBadFormat,
// naming the file and FreeType's reason, when a source cannot be read as a font (damaged, not a font), has no
// strike of the size needed, or one of its glyphs cannot be rendered; and when the first source has no space.
Result<FontFile> ConvertFont(int px, const std::vector<FontSource>& sources, ConvertReport* report = nullptr);

}  // namespace shuxia
