// The conversion, in two passes: every glyph of every source is rendered first, each kept with its ink box (where
// its bitmap sits against the pen and the baseline), so that the cell can be made as high as the ink needs; then
// each glyph's ink is copied into a cell of that height and the font file is assembled in character order.
#include "convert.h"

// clang-format off: FreeType's own header first, then what it names.
#include <ft2build.h>
#include FT_FREETYPE_H
// clang-format on

#include <algorithm>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "base/env.h"

namespace shuxia {
namespace {

// FreeType's own words for its error codes (FT_Error_String says nothing in Debian's build), from the table its
// header makes when asked to.
struct FreeTypeError {
  int code;
  const char* message;
};
#undef FTERRORS_H_
#define FT_ERRORDEF(e, v, s) {v, s},
#define FT_ERROR_START_LIST {
#define FT_ERROR_END_LIST \
  { 0, nullptr }          \
  }
constexpr FreeTypeError kFreeTypeErrors[] =
#include FT_ERRORS_H
    ;

std::string FreeTypeReason(FT_Error error) {
  for (const FreeTypeError& e : kFreeTypeErrors) {
    if (e.message != nullptr && e.code == error) return std::string("FreeType: ") + e.message;
  }
  return "FreeType error " + std::to_string(error);
}

std::string Hex(char32_t c) {
  char s[16];
  std::snprintf(s, sizeof s, "U+%04X", static_cast<unsigned>(c));
  return s;
}

struct LibraryCloser {
  void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceCloser {
  void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using Library = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryCloser>;
using Face = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceCloser>;

// A glyph as rendered, enlarged: `ink` holds w x h pixels, row after row; its top-left pixel is `left` pixels
// right of the pen and `top` rows above the baseline.
struct Rendered {
  int advance = 0;
  int left = 0, top = 0, w = 0, h = 0;
  std::vector<bool> ink;
  int source = 0;
};

// The pixel size a source is read at, and how far its lines reach above and below the baseline once enlarged.
struct Opened {
  Face face;
  bool outline = false;
  int ascent = 0, descent = 0;
};

Result<Opened> Open(FT_Library library, int px, const FontSource& source) {
  const auto fail = [&source](const std::string& why) {
    return Status::Error(ErrorKind::kBadFormat, source.path, why);
  };
  if (source.scale < 1 || px % source.scale != 0) {
    return fail("cannot be enlarged " + std::to_string(source.scale) + " times");
  }
  const int native = px / source.scale;
  // FreeType says no more than "cannot open resource" of a file that is not there.
  if (Env::Default().TypeOf(source.path) != EntryType::kRegular) {
    return Status::Error(ErrorKind::kRead, source.path, "no such file");
  }
  FT_Face raw = nullptr;
  if (FT_Error e = FT_New_Face(library, source.path.c_str(), source.face_index, &raw)) return fail(FreeTypeReason(e));
  Opened opened{Face(raw), FT_IS_SCALABLE(raw) != 0};
  FT_Face face = opened.face.get();
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) return fail("has no Unicode character map");
  if (opened.outline) {
    if (FT_Error e = FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(native))) return fail(FreeTypeReason(e));
  } else {
    int strike = -1;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
      if ((face->available_sizes[i].y_ppem + 32) >> 6 == native) strike = i;
    }
    if (strike < 0) return fail("has no glyphs of " + std::to_string(native) + " pixels");
    if (FT_Error e = FT_Select_Size(face, strike)) return fail(FreeTypeReason(e));
  }
  // Rounded outwards in 26.6 fixed point.
  opened.ascent = static_cast<int>((face->size->metrics.ascender + 63) >> 6) * source.scale;
  opened.descent = static_cast<int>((-face->size->metrics.descender + 63) >> 6) * source.scale;
  return opened;
}

Status Render(const Opened& opened, const FontSource& source, FT_UInt index, char32_t c, Rendered* out) {
  FT_Face face = opened.face.get();
  FT_Int32 flags = FT_LOAD_RENDER | FT_LOAD_TARGET_MONO;
  if (opened.outline) flags |= FT_LOAD_NO_BITMAP | FT_LOAD_FORCE_AUTOHINT;
  if (FT_Error e = FT_Load_Glyph(face, index, flags)) {
    return Status::Error(ErrorKind::kBadFormat, source.path, "the glyph of " + Hex(c) + ": " + FreeTypeReason(e));
  }
  const FT_GlyphSlot slot = face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.rows * bitmap.width != 0) {
    return Status::Error(ErrorKind::kBadFormat, source.path, "the glyph of " + Hex(c) + " is not one bit per pixel");
  }
  const int s = source.scale;
  out->advance = static_cast<int>((slot->advance.x + 32) >> 6) * s;
  out->left = slot->bitmap_left * s;
  out->top = slot->bitmap_top * s;
  out->w = static_cast<int>(bitmap.width) * s;
  out->h = static_cast<int>(bitmap.rows) * s;
  out->ink.assign(static_cast<std::size_t>(out->w) * static_cast<std::size_t>(out->h), false);
  for (int y = 0; y < out->h; ++y) {
    const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y / s) * bitmap.pitch;
    for (int x = 0; x < out->w; ++x) {
      out->ink[static_cast<std::size_t>(y * out->w + x)] = (row[x / s / 8] >> (7 - x / s % 8) & 1) != 0;
    }
  }
  return Status();
}

}  // namespace

Result<FontFile> ConvertFont(int px, const std::vector<FontSource>& sources, ConvertReport* report) {
  // Cells of up to kMaxGlyphCell rows leave room for a line about 1.3 times the size.
  constexpr int kMaxPx = kMaxGlyphCell * 3 / 4;
  if (px < 1 || px > kMaxPx || sources.empty()) {
    return Status::Error(ErrorKind::kBadFormat, {}, "no glyphs of " + std::to_string(px) + " pixels can be made");
  }
  FT_Library raw_library = nullptr;
  if (FT_Error e = FT_Init_FreeType(&raw_library)) return Status::Error(ErrorKind::kBadFormat, {}, FreeTypeReason(e));
  const Library library(raw_library);

  std::map<char32_t, Rendered> glyphs;
  int line_ascent = 0, line_descent = 0;
  for (std::size_t i = 0; i < sources.size(); ++i) {
    Result<Opened> opened = Open(library.get(), px, sources[i]);
    if (!opened.ok()) return opened.status();
    line_ascent = std::max(line_ascent, opened.value().ascent);
    line_descent = std::max(line_descent, opened.value().descent);
    FT_Face face = opened.value().face.get();
    FT_UInt index = 0;
    for (FT_ULong c = FT_Get_First_Char(face, &index); index != 0; c = FT_Get_Next_Char(face, c, &index)) {
      if (c > 0xFFFF || !IsGlyphCharacter(static_cast<char32_t>(c)) || glyphs.count(static_cast<char32_t>(c))) {
        continue;
      }
      Rendered glyph;
      if (Status s = Render(opened.value(), sources[i], index, static_cast<char32_t>(c), &glyph); !s.ok()) return s;
      if (glyph.advance <= 0) continue;  // a combining mark: drawn by the phone's font
      glyph.source = static_cast<int>(i);
      glyphs.emplace(static_cast<char32_t>(c), std::move(glyph));
    }
  }
  if (!glyphs.count(U' ')) return Status::Error(ErrorKind::kBadFormat, sources[0].path, "has no space (U+0020)");
  // Made up, from no source.
  if (!glyphs.count(U'\u00A0')) glyphs[U'\u00A0'] = {glyphs[U' '].advance, 0, 0, 0, 0, {}, -1};
  if (!glyphs.count(U'\u3000')) glyphs[U'\u3000'] = {px, 0, 0, 0, 0, {}, -1};

  // The cell: as high as the ink of every glyph within the sources' line heights, and of every Latin letter with
  // its accents (pinyin's Ǎ, French È) beyond them; other glyphs that reach past (a tall bracket, box drawing, a
  // Vietnamese capital with two accents) are cut rather than make every line taller. Ink left of the pen or
  // right of the cell is moved in where the glyph fits: a j whose tail reaches under the letter before it stands
  // a pixel further right rather than lose its tail.
  int ascent = 0, descent = 0, latin_ascent = 0, latin_descent = 0;
  for (auto& [c, g] : glyphs) {
    int ink_left = g.w, ink_right = -1;
    for (int y = 0; y < g.h; ++y) {
      for (int x = 0; x < g.w; ++x) {
        if (!g.ink[static_cast<std::size_t>(y * g.w + x)]) continue;
        ink_left = std::min(ink_left, x);
        ink_right = std::max(ink_right, x);
        ascent = std::max(ascent, g.top - y);
        descent = std::max(descent, y - g.top + 1);
        if (c >= 0xC0 && c <= 0x24F) {
          latin_ascent = std::max(latin_ascent, g.top - y);
          latin_descent = std::max(latin_descent, y - g.top + 1);
        }
      }
    }
    if (ink_right < 0) continue;
    if (g.left + ink_left < 0) g.left = -ink_left;
    if (g.left + ink_right >= px) g.left = std::max(-ink_left, px - 1 - ink_right);
  }
  ascent = std::max(std::min(ascent, line_ascent), latin_ascent);
  descent = std::max(std::min(descent, line_descent), latin_descent);
  if (ascent + descent > kMaxGlyphCell) descent = kMaxGlyphCell - ascent;

  FontFile font;
  font.px = px;
  font.width = px;
  font.height = std::max(1, ascent + descent);
  font.baseline = ascent;
  for (const FontSource& source : sources) {
    if (!source.notice.empty() &&
        std::find(font.notices.begin(), font.notices.end(), source.notice) == font.notices.end()) {
      font.notices.push_back(source.notice);
    }
  }
  const std::size_t record = font.RecordBytes();
  font.cells.assign(glyphs.size() * record, '\0');
  ConvertReport counts;
  std::size_t n = 0;
  for (const auto& [c, g] : glyphs) {
    font.chars.push_back(static_cast<char16_t>(c));
    font.advances.push_back(static_cast<std::uint8_t>(std::min(g.advance, 255)));
    bool clipped = false;
    for (int y = 0; y < g.h; ++y) {
      for (int x = 0; x < g.w; ++x) {
        if (!g.ink[static_cast<std::size_t>(y * g.w + x)]) continue;
        const int cx = g.left + x, cy = ascent - g.top + y;
        if (cx < 0 || cx >= font.width || cy < 0 || cy >= font.height) {
          clipped = true;
          continue;
        }
        const std::size_t bit = static_cast<std::size_t>(cy * font.width + cx);
        font.cells[n * record + bit / 8] = static_cast<char>(font.cells[n * record + bit / 8] | 0x80 >> (bit % 8));
      }
    }
    counts.clipped += clipped;
    if (g.source >= 0 && g.source < 8) ++counts.from_each[g.source];
    ++n;
  }
  if (report != nullptr) *report = counts;
  return font;
}

}  // namespace shuxia
