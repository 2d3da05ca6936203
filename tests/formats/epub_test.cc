/*
 * Tests ReadEpub on archives built in memory and on three books read from SHUXIA_FORMATS_BOOKS. It
 * checks the text joined with CR LF, each heading's UTF-16 position and title, the title and
 * author from the metadata, and each refusal's problem kind and reason. Epub puts a mimetype entry
 * and a container naming OEBPS/content.opf ahead of the caller's entries, so every built book
 * keeps its package at that path. Opf and Page wrap a manifest, spine or body in fixed markup, and
 * Lines and LineAt split the result on CR LF. WithStatedSize edits a zip's central directory so
 * the size it states no longer fits the data.
 */
#include "formats/epub.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/utf.h"
#include "support/temp_dir.h"
#include "support/zip_fixture.h"

namespace shuxia {
namespace {

using testing::MakeZip;
using testing::ReadBytes;

// The only rootfile named is OEBPS/content.opf, which is why the "no package" refusal names that
// path.
constexpr std::string_view kContainer = R"(<?xml version="1.0"?>
<container version="1.0" xmlns="urn:oasis:names:tc:opendocument:xmlns:container">
<rootfiles><rootfile full-path="OEBPS/content.opf" media-type="application/oebps-package+xml"/></rootfiles>
</container>)";

// A package document with this manifest and spine, the title 书 and the author 某人.
std::string Opf(std::string_view manifest, std::string_view spine, std::string_view spine_attributes = "") {
  // spine_attributes is pasted straight after "<spine", so a caller must begin it with a space;
  // the manifest and spine are pasted unescaped.
  return std::string(R"(<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" version="3.0"><metadata xmlns:dc="http://purl.org/dc/elements/1.1/">
<dc:title>书</dc:title><dc:creator>某人</dc:creator></metadata><manifest>)") +
         std::string(manifest) + "</manifest><spine" + std::string(spine_attributes) + ">" + std::string(spine) +
         "</spine></package>";
}

// The body is pasted unescaped into an XHTML page with an XML declaration, so it must itself be
// well-formed.
std::string Page(std::string_view body) {
  return R"(<?xml version="1.0" encoding="UTF-8"?><html xmlns="http://www.w3.org/1999/xhtml"><body>)" +
         std::string(body) + "</body></html>";
}

// An EPUB of these entries, after its mimetype and container.
std::string Epub(std::vector<std::pair<std::string, std::string>> entries) {
  // The mimetype and container go at the front of the list handed to MakeZip, ahead of the
  // caller's entries.
  entries.insert(entries.begin(),
                 {{"mimetype", "application/epub+zip"}, {"META-INF/container.xml", std::string(kContainer)}});
  return MakeZip(entries);
}

// Splits only at CR LF, so a lone LF stays inside its line. The loop runs while start <= size, so
// "a\r\n" gives "a" and then an empty line, and empty text gives one empty line.
std::vector<std::u16string> Lines(std::u16string_view text) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find(u"\r\n", start);
    if (end == std::u16string_view::npos) end = text.size();
    lines.emplace_back(text.substr(start, end - start));
    start = end + 2;
  }
  return lines;
}

// The line of `text` that begins at `position`; "<not a line start>" when none does.
std::u16string LineAt(std::u16string_view text, std::size_t position) {
  // Position 0, or one just after an LF, counts as a line start; the line runs to the next CR LF
  // or to the end of the text.
  if (position > 0 && text[position - 1] != u'\n') return u"<not a line start>";
  const std::size_t end = text.find(u"\r\n", position);
  return std::u16string(
      text.substr(position, end == std::u16string_view::npos ? std::u16string_view::npos : end - position));
}

struct Expected {
  std::u16string title, author;
  std::vector<std::u16string> headings, lines;
};

Expected ReadExpected() {
  Expected expected;
  // Each line of expected.txt is a tag letter, one separator byte, then UTF-8 text: T marks the
  // title, A the author, H a heading, and anything else is a line of the book.
  std::istringstream in(ReadBytes(std::string(SHUXIA_FORMATS_BOOKS) + "/expected.txt"));
  for (std::string line; std::getline(in, line);) {
    const std::u16string value = Utf8ToText(line.substr(2));
    switch (line[0]) {
      case 'T':
        expected.title = value;
        break;
      case 'A':
        expected.author = value;
        break;
      case 'H':
        expected.headings.push_back(value);
        break;
      default:
        expected.lines.push_back(value);
        break;
    }
  }
  return expected;
}

// Books made by pandoc (EPUB 3 and EPUB 2) and by the DocBook stylesheets (EPUB 2, chapters nested under the
// book in its NCX), from the same poems and prose: every line of the source in order, each chapter of the table of
// contents exactly at the line of its heading, title and author from the metadata.
TEST(ReadEpub, BooksOfTwoProducers) {
  const Expected expected = ReadExpected();
  // Fourteen headings are expected; the checks below use this count to tell title-page entries
  // apart from chapters.
  ASSERT_EQ(expected.headings.size(), 14u);
  for (const char* name : {"pandoc3.epub", "pandoc2.epub", "docbook.epub"}) {
    SCOPED_TRACE(name);
    const std::string bytes = ReadBytes(std::string(SHUXIA_FORMATS_BOOKS) + "/" + name);
    // The last argument is the thread count; the book is read again with 4 below and must give the
    // same text.
    FormatResult<FormattedBook> read = ReadEpub(bytes, name, 1);
    ASSERT_TRUE(read.ok()) << read.status().ToString();
    const FormattedBook& book = read.value();
    EXPECT_EQ(book.title, expected.title);
    EXPECT_EQ(book.author, expected.author);
    EXPECT_EQ(book.encoding, Encoding::kUtf8);

    const std::vector<std::u16string> lines = Lines(book.text);
    std::size_t at = 0;
    // Each expected line is searched for from where the previous one was found, so order is
    // checked and other lines may come between them.
    for (const std::u16string& line : expected.lines) {
      while (at < lines.size() && lines[at] != line) ++at;
      ASSERT_LT(at, lines.size()) << "missing or out of order: " << TextToUtf8(line);
    }

    // pandoc names each chapter by its title, the DocBook stylesheets number them ("1. 送别"); pandoc's EPUB 2
    // and the DocBook stylesheets list the book's title page first.
    std::vector<std::u16string> titles;
    for (const Heading& heading : book.headings) titles.push_back(heading.title);
    const bool numbered = std::string_view(name) == "docbook.epub";
    ASSERT_GE(titles.size(), expected.headings.size());
    // Headings beyond the fourteen chapters are title-page entries: none for pandoc's EPUB 3 and
    // one for the other two, which must carry the book's title.
    const std::size_t book_entries = titles.size() - expected.headings.size();
    ASSERT_EQ(book_entries, std::string_view(name) == "pandoc3.epub" ? 0u : 1u);
    if (book_entries == 1) {
      EXPECT_EQ(titles[0], expected.title);
    }
    for (std::size_t i = 0; i < expected.headings.size(); ++i) {
      // The DocBook titles carry a number, so the first chapter is expected as "1. " followed by
      // its heading.
      EXPECT_EQ(titles[book_entries + i],
                (numbered ? Utf8ToText(std::to_string(i + 1) + ". ") : u"") + expected.headings[i]);
    }
    // Each at the start of its heading's line.
    for (std::size_t i = 0; i < book.headings.size(); ++i) {
      const Heading& heading = book.headings[i];
      // Each title starts its line, and positions strictly increase from one heading to the next.
      EXPECT_EQ(heading.line_start, heading.title_start);
      if (i > 0) {
        EXPECT_GT(heading.line_start, book.headings[i - 1].line_start);
      }
      const std::u16string line = LineAt(book.text, heading.line_start);
      // A title-page heading's line must contain the book's title; a chapter's line must contain
      // its own heading.
      const std::u16string& title = i < book_entries ? expected.title : expected.headings[i - book_entries];
      EXPECT_NE(line.find(title), std::u16string::npos) << TextToUtf8(line);
    }

    // The same book on more threads.
    FormatResult<FormattedBook> threaded = ReadEpub(bytes, name, 4);
    ASSERT_TRUE(threaded.ok());
    EXPECT_EQ(threaded.value().text, book.text);
    EXPECT_EQ(threaded.value().headings.size(), book.headings.size());
  }
}

// The table of contents, wherever its targets are: nested entries in order, ids inside documents, documents
// without text, targets outside the spine, entries at one position, entries without a title.
TEST(ReadEpub, ChaptersAtTheirTargets) {
  // The manifest hrefs are percent-encoded (a%20b), while the archive entry below has a literal
  // space. The nav sits in nav/, so its links climb with ../ to reach text/.
  const std::string manifest = R"(
<item id="nav" href="nav/toc.xhtml" media-type="application/xhtml+xml" properties="nav"/>
<item id="cover" href="cover.jpg" media-type="image/jpeg"/>
<item id="a" href="text/a%20b.xhtml" media-type="application/xhtml+xml"/>
<item id="empty" href="text/empty.xhtml" media-type="application/xhtml+xml"/>
<item id="b" href="text/b.xhtml" media-type="application/xhtml+xml"/>
<item id="notes" href="text/notes.xhtml" media-type="application/xhtml+xml"/>
<item id="extra" href="text/extra.xhtml" media-type="application/xhtml+xml"/>)";
  // The spine lists an image first, a non-linear notes document, a twice, and leaves extra out;
  // only documents in the spine give text.
  const std::string spine = R"(<itemref idref="cover"/><itemref idref="notes" linear="no"/><itemref idref="a"/>
<itemref idref="empty"/><itemref idref="b"/><itemref idref="a"/>)";
  // Of the eight links, 不在书脊 (outside the spine) and 网站 (a link outside the book) give no heading,
  // and the rest merge into four positions.
  const std::string nav = R"(<html xmlns="http://www.w3.org/1999/xhtml" xmlns:epub="http://www.idpf.org/2007/ops">
<body><nav epub:type="toc"><ol>
<li><a href="../text/a%20b.xhtml">第一卷</a><ol><li><a href="../text/a%20b.xhtml#c1">第一章</a></li>
<li><a href="../text/a%20b.xhtml#c2">第二章</a></li></ol></li>
<li><a href="../text/empty.xhtml">空白页</a></li>
<li><a href="../text/b.xhtml#nowhere"></a></li>
<li><a href="../text/extra.xhtml">不在书脊</a></li>
<li><a href="../text/notes.xhtml#n1">注释</a></li>
<li><a href="http://example.com/">网站</a></li>
</ol></nav></body></html>)";
  const std::string bytes = Epub({
      {"OEBPS/content.opf", Opf(manifest, spine)},
      {"OEBPS/nav/toc.xhtml", nav},
      {"OEBPS/cover.jpg", "\xFF\xD8\xFF"},
      {"OEBPS/text/a b.xhtml", Page("<h1 id=\"c1\">第一章</h1><p>甲。</p><p>乙。<span id=\"c2\"/></p>"
                                    "<h2>第二章</h2><p>丙。</p>")},
      {"OEBPS/text/empty.xhtml", Page("<div><img src=\"x.png\"/></div>")},
      {"OEBPS/text/b.xhtml", Page("<h1>第三章 风雪</h1><p>丁。</p>")},
      {"OEBPS/text/notes.xhtml", Page("<p id=\"n1\">注一。</p>")},
      {"OEBPS/text/extra.xhtml", Page("<p>不读。</p>")},
  });
  FormatResult<FormattedBook> read = ReadEpub(bytes, "book.epub");
  ASSERT_TRUE(read.ok()) << read.status().ToString();
  const FormattedBook& book = read.value();
  // The document twice in the spine is read once; the one marked linear="no" comes last.
  EXPECT_EQ(book.text, u"第一章\r\n甲。\r\n乙。\r\n第二章\r\n丙。\r\n第三章 风雪\r\n丁。\r\n注一。");
  // Positions count UTF-16 units, with two for each CR LF. 第一章 (3) + 2 puts 甲。 at 5, then 乙。 is at
  // 9, 第二章 at 13, 丙。 at 18, 第三章 风雪 at 22, 丁。 at 30 and 注一。 at 34.
  struct Want {
    std::size_t position;
    std::u16string title;
  } want[] = {
      {0, u"第一卷 第一章"},        // the document and its first id: one position, one chapter
      {13, u"第二章"},              // the id at the end of a paragraph: where the text after it begins
      {22, u"空白页 第三章 风雪"},  // a document without text stands where the next begins; the entry without a
                                    // title whose id is missing takes its document's first line
      {34, u"注释"},
  };
  ASSERT_EQ(book.headings.size(), std::size(want));
  for (std::size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(book.headings[i].line_start, want[i].position) << i;
    EXPECT_EQ(book.headings[i].title, want[i].title) << i;
  }
}

// EPUB 2: the NCX gives the chapters, navigation points nested in any depth taken in order; the metadata's
// authors (opf:role aut) named together, an editor left out.
TEST(ReadEpub, ChaptersFromTheNcx) {
  // The title holds leading, trailing and inner whitespace, including a newline, and is expected
  // back as "水浒 传". Of the three creators, only the two with opf:role aut are kept, joined by 、 in
  // document order.
  const std::string opf = R"(<?xml version="1.0" encoding="UTF-8"?>
<package xmlns="http://www.idpf.org/2007/opf" xmlns:opf="http://www.idpf.org/2007/opf" version="2.0">
<metadata xmlns:dc="http://purl.org/dc/elements/1.1/"><dc:title>  水浒
传 </dc:title><dc:creator opf:role="aut">施耐庵</dc:creator><dc:creator opf:role="edt">某编辑</dc:creator>
<dc:creator opf:role="aut">罗贯中</dc:creator></metadata>
<manifest><item id="ncx" href="toc.ncx" media-type="application/x-dtbncx+xml"/>
<item id="a" href="a.html" media-type="application/xhtml+xml"/><item id="b" href="b.html" media-type="application/xhtml+xml"/>
</manifest><spine toc="ncx"><itemref idref="a"/><itemref idref="b"/></spine></package>)";
  // p2 and p3 nest in p1, and p4 nests in p3; the headings come back depth first in document
  // order, each at the paragraph its id marks.
  const std::string ncx = R"(<?xml version="1.0"?><ncx xmlns="http://www.daisy.org/z3986/2005/ncx/" version="2005-1">
<navMap><navPoint id="p1"><navLabel><text>上卷</text></navLabel><content src="a.html"/>
<navPoint id="p2"><navLabel><text>楔子</text></navLabel><content src="a.html#s"/></navPoint>
<navPoint id="p3"><navLabel><text>第一回</text></navLabel><content src="a.html#h1"/>
<navPoint id="p4"><navLabel><text>一节</text></navLabel><content src="a.html#h1a"/></navPoint></navPoint></navPoint>
<navPoint id="p5"><navLabel><text>第二回</text></navLabel><content src="b.html"/></navPoint></navMap></ncx>)";
  const std::string bytes = Epub({
      {"OEBPS/content.opf", opf},
      {"OEBPS/toc.ncx", ncx},
      {"OEBPS/a.html",
       Page("<p>卷首语。</p><p id=\"s\">楔子正文。</p><h2 id=\"h1\">第一回</h2><p id=\"h1a\">一节。</p>")},
      {"OEBPS/b.html", Page("<h2>第二回</h2>")},
  });
  FormatResult<FormattedBook> read = ReadEpub(bytes, "book.epub");
  ASSERT_TRUE(read.ok()) << read.status().ToString();
  EXPECT_EQ(read.value().title, u"水浒 传");
  EXPECT_EQ(read.value().author, u"施耐庵、罗贯中");
  std::vector<std::pair<std::size_t, std::u16string>> headings;
  for (const Heading& h : read.value().headings) headings.emplace_back(h.line_start, h.title);
  // 卷首语。 takes 4 units plus CR LF, so 楔子 is at 6. 楔子正文。 (5) + 2 gives 13 for 第一回, (3) + 2 gives 18
  // for 一节, and (3) + 2 more gives 23 for 第二回.
  EXPECT_EQ(headings, (std::vector<std::pair<std::size_t, std::u16string>>{
                          {0, u"上卷"}, {6, u"楔子"}, {13, u"第一回"}, {18, u"一节"}, {23, u"第二回"}}));
}

// Without a table of contents the book names no chapters: the heading finder is left to find them.
TEST(ReadEpub, NoTableOfContents) {
  // The manifest lists no nav and the spine names no toc, so the h1 stays plain text; the title
  // and author come from Opf's fixed metadata.
  const std::string bytes = Epub({
      {"OEBPS/content.opf",
       Opf(R"(<item id="a" href="a.xhtml" media-type="application/xhtml+xml"/>)", R"(<itemref idref="a"/>)")},
      {"OEBPS/a.xhtml", Page("<h1>第一章</h1><p>正文。</p>")},
  });
  FormatResult<FormattedBook> read = ReadEpub(bytes, "book.epub");
  ASSERT_TRUE(read.ok()) << read.status().ToString();
  EXPECT_EQ(read.value().text, u"第一章\r\n正文。");
  EXPECT_TRUE(read.value().headings.empty());
  EXPECT_EQ(read.value().title, u"书");
  EXPECT_EQ(read.value().author, u"某人");
}

// A zip whose central directory says `entry` inflates to `size` bytes.
std::string WithStatedSize(std::string zip, std::string_view entry, std::uint32_t size) {
  // Walks every central directory header (signature PK\x01\x02). An entry whose name matches
  // exactly gets its stated uncompressed size replaced, while its local header and data are left
  // as they were.
  for (std::size_t at = zip.find("PK\x01\x02"); at != std::string::npos; at = zip.find("PK\x01\x02", at + 4)) {
    const auto le16 = [&](std::size_t i) {
      // Reads a little-endian 16-bit field; at offset 28 of the header this is the file name's
      // length, and the name itself starts at offset 46.
      return static_cast<std::size_t>(static_cast<std::uint8_t>(zip[i]) | static_cast<std::uint8_t>(zip[i + 1]) << 8);
    };
    if (zip.compare(at + 46, le16(at + 28), entry) != 0) continue;
    // Offset 24 holds the uncompressed size, written here low byte first.
    for (int i = 0; i < 4; ++i) zip[at + 24 + static_cast<std::size_t>(i)] = static_cast<char>(size >> (8 * i));
  }
  return zip;
}

// Every refusal: the kind, and the document it names.
TEST(ReadEpub, Refusals) {
  const std::string one = R"(<item id="a" href="a.xhtml" media-type="application/xhtml+xml"/>)";
  const std::string page = Page("<p>正文。</p>");
  // encrypted() fills the two %s markers in order: first the algorithm, then the URI of the
  // encrypted entry.
  const std::string encryption = R"(<encryption xmlns="urn:oasis:names:tc:opendocument:xmlns:container"
xmlns:enc="http://www.w3.org/2001/04/xmlenc#"><enc:EncryptedData><enc:EncryptionMethod Algorithm="%s"/>
<enc:CipherData><enc:CipherReference URI="%s"/></enc:CipherData></enc:EncryptedData></encryption>)";
  auto encrypted = [&](std::string algorithm, std::string uri) {
    std::string e = encryption;
    e.replace(e.find("%s"), 2, algorithm);
    e.replace(e.find("%s"), 2, uri);
    return e;
  };
  // One paragraph followed by 3 << 20 = 3145728 spaces; this entry is expected to be refused as
  // oversized from what it inflates to.
  const std::string bomb = Page("<p>正文。</p>" + std::string(3 << 20, ' '));
  // Each case breaks one thing. The "no package named" zip also lacks a mimetype, and the last
  // case's empty reason matches any reason.
  struct Case {
    const char* what;
    std::string bytes;
    FormatProblem kind;
    const char* reason;  // how the reason begins
  } cases[] = {
      {"no zip", "<html><body>not a zip</body></html>", FormatProblem::kNotEpub, "not a zip archive"},
      {"no container", MakeZip({{"mimetype", "application/epub+zip"}, {"a.xhtml", page}}), FormatProblem::kNotEpub,
       "no META-INF/container.xml"},
      {"an OpenDocument",
       MakeZip({{"mimetype", "application/vnd.oasis.opendocument.text"},
                {"META-INF/container.xml", std::string(kContainer)}}),
       FormatProblem::kNotEpub, "mimetype is application/vnd.oasis.opendocument.text"},
      {"no package named", MakeZip({{"META-INF/container.xml", "<container><rootfiles/></container>"}}),
       FormatProblem::kNotEpub, "META-INF/container.xml: names no package document"},
      {"no package", Epub({}), FormatProblem::kMissingDocument, "OEBPS/content.opf: not in the archive"},
      {"package not XML", Epub({{"OEBPS/content.opf", ""}}), FormatProblem::kBrokenDocument, "OEBPS/content.opf: "},
      {"empty spine", Epub({{"OEBPS/content.opf", Opf(one, "")}, {"OEBPS/a.xhtml", page}}), FormatProblem::kNoSpine,
       "OEBPS/content.opf: the spine lists no document"},
      {"spine names no item", Epub({{"OEBPS/content.opf", Opf(one, R"(<itemref idref="b"/>)")}}),
       FormatProblem::kMissingDocument, "the spine names b, which the manifest lacks"},
      {"document missing", Epub({{"OEBPS/content.opf", Opf(one, R"(<itemref idref="a"/>)")}}),
       FormatProblem::kMissingDocument, "OEBPS/a.xhtml: in the spine, not in the archive"},
      {"DRM",
       Epub({{"OEBPS/content.opf", Opf(one, R"(<itemref idref="a"/>)")},
             {"OEBPS/a.xhtml", page},
             {"META-INF/encryption.xml", encrypted("http://www.w3.org/2001/04/xmlenc#aes128-cbc", "OEBPS/a.xhtml")}}),
       FormatProblem::kEncrypted, "OEBPS/a.xhtml: encrypted"},
      {"a name that climbs out",
       Epub({{"OEBPS/content.opf", Opf(one, R"(<itemref idref="a"/>)")},
             {"OEBPS/a.xhtml", page},
             {"../../evil.xhtml", page}}),
       FormatProblem::kUnsafeName, "../../evil.xhtml: a name that climbs out"},
      {"a reference that climbs out",
       Epub({{"OEBPS/content.opf", Opf(R"(<item id="a" href="../../a.xhtml" media-type="application/xhtml+xml"/>)",
                                       R"(<itemref idref="a"/>)")}}),
       FormatProblem::kUnsafeName, "../../a.xhtml: a reference that climbs out"},
      {"a zip bomb", Epub({{"OEBPS/content.opf", Opf(one, R"(<itemref idref="a"/>)")}, {"OEBPS/a.xhtml", bomb}}),
       FormatProblem::kOversized, "OEBPS/a.xhtml: inflates "},
      {"past the bound",
       WithStatedSize(Epub({{"OEBPS/content.opf", Opf(one, R"(<itemref idref="a"/>)")}, {"OEBPS/a.xhtml", page}}),
                      "OEBPS/a.xhtml", 0x7FFFFFFF),
       FormatProblem::kOversized, "OEBPS/a.xhtml: inflates to 2147483647 bytes"},
      {"damaged",
       WithStatedSize(Epub({{"OEBPS/content.opf", Opf(one, R"(<itemref idref="a"/>)")}, {"OEBPS/a.xhtml", page}}),
                      "OEBPS/a.xhtml", 10),
       FormatProblem::kBrokenDocument, "OEBPS/a.xhtml: damaged in the archive"},
      {"broken beyond recovery",
       Epub({{"OEBPS/content.opf", Opf(one, R"(<itemref idref="a"/>)")}, {"OEBPS/a.xhtml", ""}}),
       FormatProblem::kBrokenDocument, "OEBPS/a.xhtml: not well-formed"},
      {"not text",
       Epub({{"OEBPS/content.opf", Opf(one, R"(<itemref idref="a"/>)")},
             {"OEBPS/a.xhtml", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}}),
       FormatProblem::kUndecodable, "OEBPS/a.xhtml: tried"},
      {"no text",
       Epub({{"OEBPS/content.opf", Opf(one, R"(<itemref idref="a"/>)")},
             {"OEBPS/a.xhtml", Page("<p> </p><img src=\"a.png\"/>")}}),
       FormatProblem::kEmpty, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FormatResult<FormattedBook> read = ReadEpub(c.bytes, "book.epub");
    ASSERT_FALSE(read.ok());
    EXPECT_EQ(read.problem(), c.kind) << read.status().ToString();
    // The status always names the EPUB file it was given; the inner document that failed is named
    // at the start of the reason instead.
    EXPECT_EQ(read.status().path(), "book.epub");
    EXPECT_TRUE(read.status().reason().starts_with(c.reason)) << read.status().reason();
  }

  // Fonts obfuscated as EPUB allows are no obstacle.
  const std::string fonts = Epub({
      {"OEBPS/content.opf",
       Opf(one + R"(<item id="f" href="f.otf" media-type="font/otf"/>)", R"(<itemref idref="a"/>)")},
      {"OEBPS/a.xhtml", page},
      {"OEBPS/f.otf", "font"},
      {"META-INF/encryption.xml", encrypted("http://www.idpf.org/2008/embedding", "OEBPS/f.otf")},
  });
  FormatResult<FormattedBook> read = ReadEpub(fonts, "book.epub");
  ASSERT_TRUE(read.ok()) << read.status().ToString();
  EXPECT_EQ(read.value().text, u"正文。");
}

}  // namespace
}  // namespace shuxia
