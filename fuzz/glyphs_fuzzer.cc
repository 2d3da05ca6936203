// Arbitrary bytes through the font file reader and a volume's glyph entries. The first byte chooses how the
// next part (its length in the second and third bytes) is read as a font file: as it is; sealed with the CRC it
// needs, so that the checks behind the CRC are reached; or as a head and glyphs, the glyphs deflated and the
// whole sealed, so that the checks behind the inflating are reached too. A file read is written again and read
// back the same. The rest is a volume's text (UTF-16LE, the last eight units its other words), made into glyph
// entries with a font of its own characters (every third left out) and the file read, if any: the entries must
// read back as the format says, hold each size's own cells and advances, and count as missing exactly the
// characters a size lacks.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>

#include "fuzz_support.h"
#include "packaging/data_output.h"
#include "packaging/deflate.h"
#include "packaging/font_file.h"
#include "packaging/glyph_entry.h"

using namespace shuxia;

namespace {

std::string Sealed(std::string bytes) {
  AppendBigEndian(&bytes, Crc32(bytes), 4);
  return bytes;
}

// A font of the characters of `text` that can have glyphs, but every third, with cells drawn from `ink`.
FontFile OwnFont(std::u16string_view text, std::string_view ink, int width, int height) {
  FontFile f;
  f.px = width;
  f.width = width;
  f.height = height;
  f.baseline = height / 2;
  f.notices = {"fuzz"};
  std::set<char16_t> chars(text.begin(), text.end());
  chars.insert(u' ');
  for (char16_t c : chars) {
    if (IsGlyphCharacter(c) && c % 3 != 0) f.chars.push_back(c);
  }
  const std::size_t record = f.RecordBytes();
  for (std::size_t i = 0; i < f.chars.size(); ++i) {
    f.advances.push_back(static_cast<std::uint8_t>(1 + f.chars[i] % 200));
    for (std::size_t b = 0; b < record; ++b) f.cells.push_back(ink.empty() ? '\0' : ink[(i * record + b) % ink.size()]);
  }
  return f;
}

// Distinct characters of `s` that `font` lacks, as the entries count them.
void CountMissing(std::u16string_view s, const FontFile& font, std::set<char32_t>* missing, std::set<char16_t>* seen) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char16_t c = s[i];
    if (c >= 0xD800 && c <= 0xDFFF) {
      char32_t code = c;
      if (c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
        code = 0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{s[++i]} - 0xDC00);
      }
      missing->insert(code);
    } else if (IsGlyphCharacter(c) && seen->insert(c).second && font.Find(c) < 0) {
      missing->insert(c);
    }
  }
}

void CheckEntries(std::u16string_view text, std::u16string_view words, const std::vector<const FontFile*>& sizes) {
  const GlyphEntries g = BuildGlyphEntries(text, words, sizes);
  FUZZ_CHECK(g.missing.size() == sizes.size(), "a missing count per size");
  FUZZ_CHECK(!g.entries.empty() && g.entries[0].first == "4", "the index first");
  fuzz::JavaReader index{g.entries[0].second};
  std::uint32_t version = 0, n = 0, count = 0;
  std::u16string notice;
  FUZZ_CHECK(index.Unsigned(1, &version) && version == 1 && index.Utf(&notice) && index.Unsigned(2, &n),
             "unreadable index head");
  FUZZ_CHECK(n >= 1 && n <= kMaxVolumeGlyphs, "%u glyphs", n);
  std::vector<char16_t> chars;
  for (std::uint32_t i = 0; i < n; ++i) {
    std::uint32_t step = 0, c = 0;
    FUZZ_CHECK(index.Unsigned(1, &step), "characters cut short");
    if (step != 0) {
      c = (chars.empty() ? 0 : chars.back()) + step;
    } else {
      FUZZ_CHECK(index.Unsigned(2, &c), "characters cut short");
      FUZZ_CHECK(c - (chars.empty() ? 0 : chars.back()) >= 0x100, "U+%04X written whole though near", c);
    }
    FUZZ_CHECK(c <= 0xFFFF && (chars.empty() || c > chars.back()), "U+%04X out of order", c);
    bool any = false;
    for (const FontFile* font : sizes) any |= font->Find(static_cast<char16_t>(c)) >= 0;
    FUZZ_CHECK(any, "U+%04X in no size", c);
    chars.push_back(static_cast<char16_t>(c));
  }
  FUZZ_CHECK(index.Unsigned(1, &count) && count == sizes.size(), "size count");
  std::size_t entry = 1;
  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const FontFile& font = *sizes[k];
    std::uint32_t px = 0, width = 0, height = 0, baseline = 0, per = 0;
    FUZZ_CHECK(index.Unsigned(1, &px) && index.Unsigned(1, &width) && index.Unsigned(1, &height) &&
                   index.Unsigned(1, &baseline) && index.Unsigned(2, &per),
               "size %zu cut short", k);
    const std::size_t record = font.RecordBytes();
    FUZZ_CHECK(static_cast<int>(px) == font.px && static_cast<int>(width) == font.width &&
                   static_cast<int>(height) == font.height && static_cast<int>(baseline) == font.baseline,
               "size %zu's cell", k);
    FUZZ_CHECK(per >= 1 && per * record <= std::max<std::size_t>(kGlyphChunkBytes, record), "%u glyphs a chunk", per);
    std::string cells;
    for (std::size_t c = 0; c * per < n; ++c, ++entry) {
      FUZZ_CHECK(entry < g.entries.size() && g.entries[entry].first == GlyphChunkName(k, c), "chunk %zu of %zu", c, k);
      FUZZ_CHECK(g.entries[entry].second.size() == std::min<std::size_t>(per, n - c * per) * record, "chunk size");
      cells += g.entries[entry].second;
    }
    for (std::uint32_t i = 0; i < n; ++i) {
      std::uint32_t advance = 0;
      FUZZ_CHECK(index.Unsigned(1, &advance), "advances cut short");
      const int at = font.Find(chars[i]);
      FUZZ_CHECK(advance == (at < 0 ? 0u : font.advances[static_cast<std::size_t>(at)]), "advance of glyph %u", i);
      FUZZ_CHECK(cells.compare(i * record, record,
                               at < 0 ? std::string(record, '\0')
                                      : font.cells.substr(static_cast<std::size_t>(at) * record, record)) == 0,
                 "cell of glyph %u in size %zu", i, k);
    }
    std::set<char32_t> missing;
    std::set<char16_t> seen;
    CountMissing(text, font, &missing, &seen);
    CountMissing(words, font, &missing, &seen);
    FUZZ_CHECK(g.missing[k] == missing.size(), "size %zu: %zu missing, %zu counted", k, missing.size(), g.missing[k]);
  }
  FUZZ_CHECK(index.AtEnd() && entry == g.entries.size(), "bytes or entries left over");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int mode = data[0] % 3;
  const std::size_t length = std::min<std::size_t>(size - 3, std::size_t{data[1]} | std::size_t{data[2]} << 8);
  const std::string_view part(reinterpret_cast<const char*>(data) + 3, length);
  std::string file(part);
  if (mode == 1) file = Sealed(file);
  if (mode == 2 && !part.empty()) {
    // The head is as long as the part's first byte says; the rest is the glyphs.
    const std::size_t head = std::min<std::size_t>(part.size() - 1, static_cast<std::uint8_t>(part[0]));
    Result<Deflater> deflater = Deflater::Create(1);
    FUZZ_CHECK(deflater.ok(), "no deflater");
    file = Sealed(std::string(part.substr(1, head)) + deflater.value().Deflate(part.substr(1 + head)).stream);
  }
  Result<FontFile> parsed = ParseFontFile(file, "fuzz.font");
  if (parsed.ok()) {
    const FontFile& f = parsed.value();
    FUZZ_CHECK(f.advances.size() == f.chars.size() && f.cells.size() == f.chars.size() * f.RecordBytes(),
               "a font read with parts of different lengths");
    Result<Deflater> deflater = Deflater::Create(1);
    FUZZ_CHECK(deflater.ok(), "no deflater");
    Result<FontFile> again = ParseFontFile(FontFileBytes(f, deflater.value()), "again.font");
    FUZZ_CHECK(again.ok() && again.value().chars == f.chars && again.value().cells == f.cells &&
                   again.value().advances == f.advances && again.value().notices == f.notices,
               "a font read does not read back the same once written");
  } else {
    FUZZ_CHECK(parsed.status().kind() == ErrorKind::kBadFormat, "%s", parsed.status().ToString().c_str());
  }

  std::u16string text;
  for (std::size_t i = 3 + length; i + 1 < size; i += 2)
    text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
  const std::size_t words_at = text.size() > 8 ? text.size() - 8 : 0;
  const std::u16string words = text.substr(words_at);
  text.resize(words_at);
  const FontFile own = OwnFont(text + words, part, 1 + data[0] % 40, 1 + data[1] % 50);
  std::vector<const FontFile*> sizes = {&own};
  if (parsed.ok()) sizes.push_back(&parsed.value());
  CheckEntries(text, words, sizes);
  return 0;
}
