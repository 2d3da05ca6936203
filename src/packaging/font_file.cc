/*
 * Reads and writes a font file's bytes and answers two questions about a loaded font.
 * FontFileBytes writes the header, the notices and the glyph count, then deflates the characters,
 * advances and cells as one stream and ends with a CRC over all of it. ParseFontFile walks the
 * same layout with a Cursor, checking the CRC before anything else and each field as it reads it.
 * Find and Ink rely on what the parse enforces: characters in strictly ascending order and cells
 * of RecordBytes() each.
 */
#include "packaging/font_file.h"

#include <algorithm>
#include <cassert>

#include "packaging/data_output.h"
#include "packaging/deflate.h"

namespace shuxia {
namespace {

constexpr std::string_view kMagic = "SXFONT";
constexpr int kVersion = 1;

// Reads big-endian numbers and byte runs from the front of a buffer; every read says whether the bytes were there.
struct Cursor {
  std::string_view bytes;
  std::size_t at = 0;

  // Reads `width` bytes, most significant first, into *value, and moves past them only when all
  // are there; on a short buffer it reads nothing and returns false.
  bool Number(int width, std::uint64_t* value) {
    if (bytes.size() - at < static_cast<std::size_t>(width)) return false;
    *value = 0;
    for (int i = 0; i < width; ++i) *value = *value << 8 | static_cast<std::uint8_t>(bytes[at++]);
    return true;
  }
  // Hands out a view into `bytes` rather than a copy, so the view lasts only as long as the buffer
  // it points into.
  bool Run(std::uint64_t length, std::string_view* run) {
    if (bytes.size() - at < length) return false;
    *run = bytes.substr(at, static_cast<std::size_t>(length));
    at += static_cast<std::size_t>(length);
    return true;
  }
};

}  // namespace

int FontFile::Find(char16_t c) const {
  // A binary search, which works because chars is strictly ascending, as ParseFontFile requires.
  const auto it = std::lower_bound(chars.begin(), chars.end(), c);
  return it != chars.end() && *it == c ? static_cast<int>(it - chars.begin()) : -1;
}

bool FontFile::Ink(std::size_t index, int x, int y) const {
  // Bits run row after row with no padding. For example, width 12 and pixel (3, 2) give bit 27:
  // byte 3 of the cell, shifted right by 7 - 3 = 4.
  const std::size_t bit = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
  const auto byte = static_cast<std::uint8_t>(cells[index * RecordBytes() + bit / 8]);
  return (byte >> (7 - bit % 8) & 1) != 0;
}

std::string FontFileBytes(const FontFile& font, Deflater& deflater) {
  assert(font.advances.size() == font.chars.size() && font.cells.size() == font.chars.size() * font.RecordBytes());
  std::string out(kMagic);
  // The version, the zero byte and the four sizes, one byte each, in the order the parse reads
  // them.
  for (int v : {kVersion, 0, font.px, font.width, font.height, font.baseline}) out.push_back(static_cast<char>(v));
  out.push_back(static_cast<char>(font.notices.size()));
  for (const std::string& notice : font.notices) {
    AppendBigEndian(&out, static_cast<std::uint32_t>(notice.size()), 2);
    out += notice;
  }
  AppendBigEndian(&out, static_cast<std::uint32_t>(font.chars.size()), 4);
  std::string glyphs;
  for (char16_t c : font.chars) AppendBigEndian(&glyphs, c, 2);
  for (std::uint8_t advance : font.advances) glyphs.push_back(static_cast<char>(advance));
  glyphs += font.cells;
  // The three glyph arrays form one stream, so the reader inflates it once to a size it can work
  // out beforehand.
  out += deflater.Deflate(glyphs).stream;
  // The CRC covers every byte before it, the deflated stream included, and is written big-endian
  // like the other numbers.
  AppendBigEndian(&out, Crc32(out), 4);
  return out;
}

Result<FontFile> ParseFontFile(std::string_view bytes, const std::filesystem::path& path) {
  const auto damaged = [&path](const std::string& what) { return Status::Error(ErrorKind::kBadFormat, path, what); };
  // At least the magic and the 4 bytes of CRC are needed before the CRC can be read.
  if (bytes.size() < kMagic.size() + 4 || bytes.substr(0, kMagic.size()) != kMagic) {
    return damaged("not a font file of ours");
  }
  // The CRC first: every later check then speaks of a file as it was written, by a converter of another version.
  Cursor crc{bytes, bytes.size() - 4};
  std::uint64_t stored = 0;
  if (!crc.Number(4, &stored) || stored != Crc32(bytes.substr(0, bytes.size() - 4))) {
    return damaged("damaged (its CRC does not match)");
  }
  Cursor in{bytes.substr(0, bytes.size() - 4), kMagic.size()};
  std::uint64_t version = 0, zero = 0, px = 0, width = 0, height = 0, baseline = 0, notices = 0;
  if (!in.Number(1, &version) || !in.Number(1, &zero) || version != kVersion || zero != 0) {
    return damaged("a font file of another version");
  }
  if (!in.Number(1, &px) || !in.Number(1, &width) || !in.Number(1, &height) || !in.Number(1, &baseline) ||
      !in.Number(1, &notices)) {
    return damaged("cut short");
  }
  if (px < 1 || px > kMaxGlyphCell || width < 1 || width > kMaxGlyphCell || height < 1 || height > kMaxGlyphCell ||
      baseline > height) {
    return damaged("a cell of " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
  }
  FontFile font;
  font.px = static_cast<int>(px);
  font.width = static_cast<int>(width);
  font.height = static_cast<int>(height);
  font.baseline = static_cast<int>(baseline);
  // Each notice is a 2-byte length and then that many bytes; a length running past the end fails
  // here.
  for (std::uint64_t i = 0; i < notices; ++i) {
    std::uint64_t length = 0;
    std::string_view notice;
    if (!in.Number(2, &length) || !in.Run(length, &notice)) return damaged("cut short in its notices");
    font.notices.emplace_back(notice);
  }
  std::uint64_t count = 0;
  if (!in.Number(4, &count)) return damaged("cut short");
  // 16-bit characters in strictly ascending order allow at most 0x10000 glyphs.
  if (count > 0x10000) return damaged(std::to_string(count) + " glyphs");
  const std::uint64_t record = font.RecordBytes();
  std::string glyphs;
  // The stream must inflate to exactly count × (2 + 1 + record) bytes. For example, a 16 × 16 cell
  // gives record 32, so 100 glyphs give 3500 bytes.
  if (!Inflate(in.bytes.substr(in.at), count * (2 + 1 + record), &glyphs)) {
    return damaged("its glyphs do not inflate to " + std::to_string(count) + " glyphs");
  }
  in = Cursor{glyphs};
  font.chars.reserve(count);
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t c = 0;
    (void)in.Number(2, &c);  // inflated to the size that holds them all
    // Enforces the ascending order that Find's binary search depends on.
    if (!IsGlyphCharacter(static_cast<char32_t>(c)) || (i > 0 && c <= font.chars.back())) {
      return damaged("its characters are out of order or not characters");
    }
    font.chars.push_back(static_cast<char16_t>(c));
  }
  std::string_view run;
  (void)in.Run(count, &run);
  font.advances.assign(run.begin(), run.end());
  // A zero advance would leave the pen where it was.
  if (std::find(font.advances.begin(), font.advances.end(), 0) != font.advances.end()) {
    return damaged("a glyph that does not advance");
  }
  (void)in.Run(count * record, &run);
  font.cells.assign(run);
  return font;
}

Result<FontFile> LoadFontFile(const std::filesystem::path& path, Env& env) {
  std::string bytes;
  // The read is capped at kMaxFontFileBytes, and a failed read's status is returned as it is.
  if (Status s = env.ReadFile(path, kMaxFontFileBytes, &bytes); !s.ok()) return s;
  return ParseFontFile(bytes, path);
}

}  // namespace shuxia
