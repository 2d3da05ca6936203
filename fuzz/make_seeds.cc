// Writes the binary seed inputs of every fuzz target into the folder given, one subfolder per target:
// shuxia_fuzz_seeds OUT. The readable seeds are committed in fuzz/corpus/; these are made at run time.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "packaging/data_output.h"
#include "packaging/font_file.h"
#include "support/zip_fixture.h"

namespace fs = std::filesystem;
using shuxia::fuzz::RawEntry;
using shuxia::fuzz::RawZip;

namespace {

// Creates every missing parent folder first, so a caller can name out/book/gbk without making
// folders; the stream is a temporary, so the file is flushed and closed at the end of the
// statement.
void Write(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Two bytes per UTF-16 unit, low byte first, with no check of the units, so lone surrogates pass
// through as they are; u'书' (0x4E66) gives 0x66 then 0x4E.
std::string Utf16(std::u16string_view text) {
  std::string bytes;
  for (char16_t c : text) {
    bytes.push_back(static_cast<char>(c & 0xFF));
    bytes.push_back(static_cast<char>(c >> 8));
  }
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  // Exactly one argument, the output folder; anything else prints the usage and exits with 2.
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s OUT\n", argv[0]);
    return 2;
  }
  const fs::path out = argv[1];
  const std::string manifest = "Manifest-Version: 1.0\r\nMIDlet-1: Template, , TomeView\r\n";
  // Four fixed bytes then 40 'x' bytes, 44 in all, used as the content of every class entry below.
  const std::string klass = std::string("\xCA\xFE\xBA\xBE", 4) + std::string(40, 'x');

  // The book: GBK text, marks, lone lead bytes, the euro and the user-defined area; eight bytes of slice first.
  const std::string whole(8, '\0');
  // The length of 8 is needed: built from the pointer alone, the string would stop at the first
  // zero byte. Read as two big-endian 32-bit words these are 2 and 3; whole is eight zero bytes.
  const std::string slice2("\0\0\0\2\0\0\0\3", 8);
  // Literals are split where hex digits follow an escape: \xBFabc would be read as one escape
  // swallowing a, b and c, and \xFEa likewise.
  const std::vector<std::pair<const char*, std::string>> books = {
      {"gbk", whole + "\xC8\xFD\xB9\xFA\xD1\xDD\xD2\xE5\r\n"},
      {"sliced", slice2 + "\xC8\xFD\xB9\xFA\xD1\xDD\xD2\xE5\r\nabc"},
      {"utf8_mark", whole + "\xEF\xBB\xBF"
                            "abc"},
      {"utf16_mark", whole + "\xFF\xFE"
                             "a\0"},
      {"lone_lead", whole + "abc\x81"},
      {"bad_trail", whole + "\x81\x20\xFE\x7F\xA1"},
      {"euro_pua", whole + "\x80\xFF\xFE\xFE\xA1\xA1"},
      {"error", whole + "error"},
      {"empty", whole},
  };
  for (const auto& [name, bytes] : books) Write(out / "book" / name, bytes);

  // Each text goes to two targets: initials gets the bare UTF-16LE bytes, percent_hex a first byte
  // of 0, which there means one repeat and no leading zero byte in the file. The surrogates text
  // has a valid pair, then a lone high and a lone low surrogate.
  const std::vector<std::pair<const char*, std::u16string>> texts = {
      {"chinese", u"三国演义"},
      {"ascii", u" Hello, world "},
      {"controls", u"\t\r\n\x7F"},
      {"surrogates", u"😀\xD800x\xDC00"},
      {"best_fit", u"ĀéĐ€\uF90A\uFFE9\uFFEE\u3000"},
      {"blanks", u"   "},
  };
  for (const auto& [name, text] : texts) {
    Write(out / "initials" / name, Utf16(text));
    Write(out / "percent_hex" / name, std::string(1, '\0') + Utf16(text));
  }
  // 64 repeats of 1024 three-byte units: past the 65535-byte limit.
  Write(out / "percent_hex" / "long", std::string(1, '\x3F') + Utf16(std::u16string(1024, u'书')));

  // The first archive comes from the test fixture MakeZip, the rest from RawZip, whose extra
  // arguments per entry and per archive give each case named on its left.
  const std::vector<std::pair<const char*, std::string>> templates = {
      {"template", shuxia::testing::MakeZip({{"META-INF/MANIFEST.MF", manifest}, {"TomeView.class", klass}})},
      {"stored", RawZip({{"META-INF/MANIFEST.MF", manifest}, {"A.class", klass}})},
      {"manifest_last", RawZip({{"A.class", klass}, {"META-INF/MANIFEST.MF", manifest}})},
      {"ours_present", RawZip({{"META-INF/MANIFEST.MF", manifest}, {"0", "old"}, {"1", "old"}, {"A.class", klass}})},
      {"duplicate", RawZip({{"A.class", klass}, {"A.class", klass}})},
      {"encrypted", RawZip({{"A.class", klass, 1}})},
      {"descriptor_flag", RawZip({{"A.class", klass, 8}})},
      {"bzip2", RawZip({{"A.class", klass, 0, 12}})},
      {"bad_crc", RawZip({{"A.class", klass, 0, 0, true}})},
      {"zip64", RawZip({{"A.class", klass}}, true)},
      {"comment", RawZip({{"A.class", klass}}, false, "a comment")},
      {"empty_archive", RawZip({})},
      {"directory_entry", RawZip({{"META-INF/", ""}, {"META-INF/MANIFEST.MF", manifest}})},
  };
  for (const auto& [name, bytes] : templates) Write(out / "jar" / name, bytes);
  // Index 0 must stay the MakeZip archive: truncated keeps its first half, rounded down, and
  // prefixed puts a shell line before it, so the archive no longer starts at offset 0.
  const std::string whole_template = templates[0].second;
  Write(out / "jar" / "truncated", whole_template.substr(0, whole_template.size() / 2));
  Write(out / "jar" / "prefixed", "#!/bin/sh\n" + whole_template);

  // The chapters target: two bytes of part size, then UTF-16LE text.
  const std::pair<const char*, std::u16string> chapter_texts[] = {
      {"novel", u"开卷\r\n第一回 起\r\n甲乙丙丁\r\n　　第二回　承\r\n戊己\n尾声\n后记：完"},
      {"english", u"CHAPTER XII The End\nChapter 3\rChapter iv: x\n"},
      {"near_misses", u"第一次\n第三章节课\n序幕\nChapter one\n" + std::u16string(41, u'第')},
      {"long_titles", u"第一章 " + std::u16string(36, u'长') + u"\n正文\n第二章 \U00020000\U00020000\n"},
  };
  // The explicit length of 2 keeps the zero byte, which the pointer-only constructor would drop.
  for (const auto& [name, text] : chapter_texts)
    Write(out / "chapters" / name, std::string("\x05\x00", 2) + Utf16(text));

  // The EPUB target: the archives whole (first byte 0) and a page (2); its entries to be archived (1) are
  // readable seeds in fuzz/corpus/epub.
  const std::string container =
      "<container><rootfiles><rootfile full-path=\"OEBPS/content.opf\" "
      "media-type=\"application/oebps-package+xml\"/></rootfiles></container>";
  // The nav item's href matches the OEBPS/nav.xhtml entry and the spine's idref matches item a;
  // the nav link a.xhtml#c1 points at the h1 with id c1 in the page.
  const std::string opf =
      "<package version=\"3.0\"><metadata><title>书</title><creator>某</creator></metadata><manifest>"
      "<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" properties=\"nav\"/>"
      "<item id=\"a\" href=\"a.xhtml\" media-type=\"application/xhtml+xml\"/></manifest>"
      "<spine><itemref idref=\"a\"/></spine></package>";
  const std::string nav =
      "<html><body><nav epub:type=\"toc\"><ol><li><a href=\"a.xhtml#c1\">第一章</a></li></ol></nav></body></html>";
  const std::string page = "<html><body><h1 id=\"c1\">第一章</h1><p>正文<br/>次行</p></body></html>";
  // mimetype comes first, as EPUB archives require.
  const std::vector<std::pair<std::string, std::string>> epub = {
      {"mimetype", "application/epub+zip"},
      {"META-INF/container.xml", container},
      {"OEBPS/content.opf", opf},
      {"OEBPS/nav.xhtml", nav},
      {"OEBPS/a.xhtml", page},
  };
  // The same five entries through RawZip, each given by name and bytes only, beside the MakeZip
  // copy; both seeds get the first byte 0.
  std::vector<RawEntry> stored;
  for (const auto& [name, bytes] : epub) stored.push_back({name, bytes});
  Write(out / "epub" / "deflated", std::string(1, '\0') + shuxia::testing::MakeZip(epub));
  Write(out / "epub" / "stored", std::string(1, '\0') + RawZip(stored));
  // A first byte of 2 makes the rest a single page, here one that declares its charset as gbk.
  Write(out / "epub" / "page_gbk",
        "\x02<html><head><meta charset=\"gbk\"><title>\xCA\xE9</title></head><body><h2>\xB5\xDA\xD2\xBB\xD5\xC2</h2>"
        "<p>\xD5\xFD\xCE\xC4</p></body></html>");

  // The glyphs target: how the font part is read, its length, the part, then UTF-16LE text. A font of three
  // glyphs in cells of 4 x 5: a file, and (read as a head and glyphs) its head and undeflated glyphs.
  shuxia::FontFile font;
  font.px = 4;
  font.width = 4;
  font.height = 5;
  font.baseline = 4;
  font.notices = {"seed"};
  font.chars = {u' ', u'中', u'书'};
  font.advances = {2, 4, 4};
  // Nine bytes of cell data; the length argument keeps the leading zero bytes. chars and advances
  // pair by index.
  font.cells = std::string("\0\0\0\x4E\xE4\x40\xF9\x9F\x00", 9);
  shuxia::Result<shuxia::Deflater> deflater = shuxia::Deflater::Create(1);
  const std::string file = shuxia::FontFileBytes(font, deflater.value());
  // head is the first 23 bytes (6 + 2 + 4 + 1 + 2 + 4 + 4) of the file; glyphs starts empty and is
  // built next: each char as two big-endian bytes, one byte per advance, then the cells
  // undeflated.
  std::string head = file.substr(0, 6 + 2 + 4 + 1 + 2 + 4 + 4), glyphs;
  for (char16_t c : font.chars) shuxia::AppendBigEndian(&glyphs, c, 2);
  glyphs += std::string(font.advances.begin(), font.advances.end()) + font.cells;
  // A seed is the mode byte, the part's length in two bytes low first, the part, then the text in
  // UTF-16LE; a part of 300 bytes gets 0x2C then 0x01.
  const auto seed = [](int mode, const std::string& part, std::u16string_view text) {
    return std::string{static_cast<char>(mode), static_cast<char>(part.size() & 0xFF),
                       static_cast<char>(part.size() >> 8)} +
           part + Utf16(text);
  };
  // The text mixes characters of the font (书, 中, the space) with ones outside it, including one
  // beyond 16 bits, which the u"" literal holds as a surrogate pair.
  Write(out / "glyphs" / "file", seed(0, file, u"书中，文。9 A\U00020000好 书名xyz"));
  // The part is one byte holding head.size(), 23, then head, then glyphs.
  Write(out / "glyphs" / "head_and_glyphs", seed(2, static_cast<char>(head.size()) + head + glyphs, u"中书 ab\n"));
  return 0;
}
