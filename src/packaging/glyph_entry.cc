// The glyphs are numbered in the order of their characters. Neighbours in that order share radicals (the
// ideographs are ordered by radical), so a chunk of them deflates a tenth smaller than one of characters in the
// order the text first needs them, and the sorted characters deflate to a quarter when written as differences;
// the order of first use would open fewer chunks a page, which only a phone whose cache cannot hold a volume's
// glyphs would notice (docs/glyph-entry.md has the figures). Past kMaxVolumeGlyphs, the reader's own are kept
// first (the status line's digits and marks, printable ASCII, the reader's words, the notice), then the volume's
// words, then the text's characters as they first occur.
#include "packaging/glyph_entry.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cassert>
#include <cstdint>
#include <memory>
#include <set>

#include "base/utf.h"
#include "packaging/data_output.h"
#include "packaging/reader_characters.h"

namespace shuxia {
namespace {

// What the status line shows on every page: the position ("26.4%") and the clock ("21:05").
constexpr std::u16string_view kStatusCharacters = u"0123456789.%:";

// The characters of a volume that a size has, once each in the order they are added (which past the limit
// decides which are kept), and how many of its own each size lacks.
class Collector {
 public:
  // At most `most` glyphs are listed.
  Collector(std::span<const FontFile* const> sizes, std::size_t most)
      : sizes_(sizes), most_(most), missing_(sizes.size()) {}

  // Adds the characters of `s`; with `count`, those a size lacks are counted as missing for it.
  void Add(std::u16string_view s, bool count) {
    for (std::size_t i = 0; i < s.size(); ++i) {
      const char16_t c = s[i];
      if (seen_[c] && (counted_[c] || !count)) continue;  // met before: most of a text
      if (IsHighSurrogate(c) || IsLowSurrogate(c)) {
        // No font file holds a glyph for either half of a pair, nor for a character beyond U+FFFF.
        char32_t code = c;
        if (IsHighSurrogate(c) && i + 1 < s.size() && IsLowSurrogate(s[i + 1])) {
          code = 0x10000 + ((char32_t{c} - 0xD800) << 10) + (char32_t{s[++i]} - 0xDC00);
        }
        if (count && beyond_.insert(code).second) {
          for (std::size_t& m : missing_) ++m;
        }
        continue;
      }
      if (!IsGlyphCharacter(c)) continue;
      if (!seen_[c]) {
        seen_[c] = true;
        bool any = false;
        for (const FontFile* font : sizes_) any |= font->Find(c) >= 0;
        if (any && glyphs_.size() < most_) {
          glyphs_.push_back(c);
          listed_[c] = true;
        }
      }
      // Counted apart from the order: the status line's digits come first, but the text's count when a size
      // lacks them.
      if (count && !counted_[c]) {
        counted_[c] = true;
        for (std::size_t k = 0; k < sizes_.size(); ++k) missing_[k] += !listed_[c] || sizes_[k]->Find(c) < 0;
      }
    }
  }

  const std::vector<char16_t>& glyphs() const { return glyphs_; }
  const std::vector<std::size_t>& missing() const { return missing_; }

 private:
  std::span<const FontFile* const> sizes_;
  std::size_t most_;
  std::vector<std::size_t> missing_;
  std::vector<char16_t> glyphs_;
  // 64 K bits each: a Collector lives on the heap rather than take 24 KB of a helper thread's stack.
  std::bitset<0x10000> seen_, listed_, counted_;
  std::set<char32_t> beyond_;
};

// The notices of every size's font file, each once, one a line, cut to what writeUTF can hold.
std::u16string Notice(std::span<const FontFile* const> sizes) {
  std::vector<std::string> lines;
  for (const FontFile* font : sizes) {
    for (const std::string& notice : font->notices) {
      if (std::find(lines.begin(), lines.end(), notice) == lines.end()) lines.push_back(notice);
    }
  }
  std::u16string notice;
  for (const std::string& line : lines) {
    if (!notice.empty()) notice += u'\n';
    notice += Utf8ToText(line);
  }
  while (ModifiedUtf8(notice).size() > 0xFFFF) notice.resize(notice.size() - 1);
  return notice;
}

}  // namespace

std::vector<std::size_t> MissingGlyphs(std::u16string_view text, std::u16string_view words,
                                       std::span<const FontFile* const> sizes) {
  auto collector = std::make_unique<Collector>(sizes, SIZE_MAX);
  collector->Add(text, true);
  collector->Add(words, true);
  return collector->missing();
}

std::size_t MostGlyphsInWindow(std::u16string_view text, std::size_t window, std::span<const FontFile* const> sizes) {
  // Which characters count: those a size has, other than the ones every volume lists anyway.
  auto counts = std::make_unique<std::array<std::uint32_t, 0x10000>>();
  auto counted = std::make_unique<std::bitset<0x10000>>();
  for (const FontFile* font : sizes) {
    for (char16_t c : font->chars) (*counted)[c] = true;
  }
  for (char16_t c = 0x20; c < 0x7F; ++c) (*counted)[c] = false;
  for (char16_t c : kReaderCharacters) (*counted)[c] = false;
  std::size_t distinct = 0, most = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if ((*counted)[text[i]] && (*counts)[text[i]]++ == 0) ++distinct;
    if (i >= window && (*counted)[text[i - window]] && --(*counts)[text[i - window]] == 0) --distinct;
    most = std::max(most, distinct);
  }
  return most;
}

std::string GlyphChunkName(std::size_t size_index, std::size_t chunk) {
  return std::string(kGlyphIndexEntry) + static_cast<char>('a' + size_index) + std::to_string(chunk);
}

GlyphEntries BuildGlyphEntries(std::u16string_view text, std::u16string_view words,
                               std::span<const FontFile* const> sizes) {
  assert(!sizes.empty() && sizes.size() <= kMaxGlyphSizes);
  const std::u16string notice = Notice(sizes);
  auto collector = std::make_unique<Collector>(sizes, kMaxVolumeGlyphs);
  collector->Add(kStatusCharacters, false);
  for (char16_t c = 0x20; c < 0x7F; ++c) collector->Add(std::u16string_view(&c, 1), false);
  collector->Add(kReaderCharacters, false);
  collector->Add(notice, false);
  collector->Add(words, true);
  collector->Add(text, true);
  std::vector<char16_t> glyphs = collector->glyphs();
  std::sort(glyphs.begin(), glyphs.end());

  GlyphEntries out;
  out.missing = collector->missing();
  std::string index;
  index.push_back(1);  // the version
  const bool fits = AppendWriteUtf(&index, notice);
  assert(fits);
  (void)fits;
  AppendBigEndian(&index, static_cast<std::uint32_t>(glyphs.size()), 2);
  // Each character as its difference from the one before (from 0 for the first) in a byte, or a 0 byte and the
  // character itself where the difference is larger.
  char16_t last = 0;
  for (char16_t c : glyphs) {
    if (c - last < 0x100) {
      index.push_back(static_cast<char>(c - last));
    } else {
      index.push_back('\0');
      AppendBigEndian(&index, c, 2);
    }
    last = c;
  }
  index.push_back(static_cast<char>(sizes.size()));
  out.entries.emplace_back(kGlyphIndexEntry, std::string());

  for (std::size_t k = 0; k < sizes.size(); ++k) {
    const FontFile& font = *sizes[k];
    const std::size_t record = font.RecordBytes();
    const std::size_t per_chunk = std::max<std::size_t>(1, kGlyphChunkBytes / record);
    for (int v : {font.px, font.width, font.height, font.baseline}) index.push_back(static_cast<char>(v));
    AppendBigEndian(&index, static_cast<std::uint32_t>(per_chunk), 2);
    std::string chunk;
    for (std::size_t g = 0; g < glyphs.size(); ++g) {
      const int at = font.Find(glyphs[g]);
      index.push_back(at < 0 ? '\0' : static_cast<char>(font.advances[static_cast<std::size_t>(at)]));
      if (at < 0) {
        chunk.append(record, '\0');
      } else {
        chunk.append(font.cells, static_cast<std::size_t>(at) * record, record);
      }
      if ((g + 1) % per_chunk == 0 || g + 1 == glyphs.size()) {
        out.entries.emplace_back(GlyphChunkName(k, g / per_chunk), std::move(chunk));
        chunk.clear();
      }
    }
  }
  out.entries.front().second = std::move(index);
  return out;
}

}  // namespace shuxia
