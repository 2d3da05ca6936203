// EPUB and HTML books through the Make operation: the chapters the book names as the volumes' chapter lists, at
// their headings whatever the text options did to the text; title and author from the book where the fields are
// empty; refusals that leave nothing behind.
#include <gtest/gtest.h>

#include "base/utf.h"
#include "make/make.h"
#include "packaging/chapter_list.h"
#include "support/iconv.h"
#include "support/temp_dir.h"
#include "support/zip_fixture.h"

namespace shuxia {
namespace {

namespace fs = std::filesystem;
using testing::DecodePartText;
using testing::EntryOf;
using testing::ListDir;
using testing::ReadBytes;
using testing::WriteBytes;

// A chapter list `2` read back as the reader reads it.
std::vector<Chapter> ReadChapterList(const std::string& bytes) {
  std::vector<Chapter> chapters;
  std::size_t at = 0;
  auto u = [&](int width) {
    std::uint32_t v = 0;
    for (int i = 0; i < width && at < bytes.size(); ++i) v = v << 8 | static_cast<std::uint8_t>(bytes[at++]);
    return v;
  };
  const std::uint32_t count = u(2);
  for (std::uint32_t i = 0; i < count && at < bytes.size(); ++i) {
    Chapter chapter;
    chapter.position = static_cast<std::int32_t>(u(4));
    const std::uint32_t length = u(2);
    chapter.title = Utf8ToText(bytes.substr(at, length));  // no NUL nor a character past U+FFFF in these titles
    at += length;
    chapters.push_back(chapter);
  }
  return chapters;
}

// The line of `text` that begins at `position`.
std::u16string LineAt(std::u16string_view text, std::size_t position) {
  const std::size_t end = text.find(u"\r\n", position);
  return std::u16string(
      text.substr(position, end == std::u16string_view::npos ? std::u16string_view::npos : end - position));
}

std::vector<std::u16string> ExpectedHeadings() {
  std::vector<std::u16string> headings;
  const std::string expected = ReadBytes(std::string(SHUXIA_FORMATS_BOOKS) + "/expected.txt");
  for (std::size_t at = 0; at < expected.size();) {
    std::size_t end = expected.find('\n', at);
    if (end == std::string::npos) end = expected.size();
    if (expected.compare(at, 2, "H ") == 0) headings.push_back(Utf8ToText(expected.substr(at + 2, end - at - 2)));
    at = end + 1;
  }
  return headings;
}

class FormattedBooksTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(app_);
    fs::create_directory(out_);
    WriteBytes(app_ / "y.dat", testing::MakeTemplate());
    request_.output_root = out_;
    request_.application_directory = app_;
  }

  testing::TempDir dir_;
  fs::path app_ = dir_ / "app";
  fs::path out_ = dir_ / "out";
  MakeRequest request_;
  MakeOptions options_;
};

// pandoc's EPUB of the test books: its table of contents is each volume's chapter list, every chapter at the line
// of its heading, alone and with every text option (conversion, reflow, tidy) and volumes of 1000 characters.
TEST_F(FormattedBooksTest, ChaptersFromTheTableOfContents) {
  const std::vector<std::u16string> headings = ExpectedHeadings();
  request_.filename = std::string(SHUXIA_FORMATS_BOOKS) + "/pandoc3.epub";
  request_.author = u"某";
  for (bool options : {false, true}) {
    SCOPED_TRACE(options ? "with every option" : "plain");
    request_.bookname = options ? u"唐诗二" : u"唐诗一";
    if (options) {
      request_.convert = "s2t";
      request_.reflow = request_.tidy = request_.chapter_cuts = true;
      request_.characters_per_volume = 1000;
    }
    const MakeOutcome outcome = Make(request_, options_);
    ASSERT_TRUE(outcome.ok()) << outcome.message;
    EXPECT_EQ(outcome.format, BookFormat::kEpub);
    EXPECT_TRUE(outcome.chapters_named);
    EXPECT_EQ(outcome.chapters, headings.size());
    EXPECT_EQ(outcome.encoding, BookEncoding::kUtf8);
    // Every chapter listed, in order, each at a line that is its heading (in traditional characters with s2t).
    std::vector<std::u16string> listed;
    for (const fs::path& jar : outcome.jars) {
      const std::u16string text = DecodePartText(EntryOf(jar, "1"));
      for (const Chapter& chapter : ReadChapterList(EntryOf(jar, "2"))) {
        if (chapter.title.ends_with(kContinuedMark)) continue;
        ASSERT_LT(static_cast<std::size_t>(chapter.position), text.size());
        EXPECT_TRUE(chapter.position == 0 || text[static_cast<std::size_t>(chapter.position) - 1] == u'\n');
        EXPECT_EQ(LineAt(text, static_cast<std::size_t>(chapter.position)), chapter.title);
        listed.push_back(chapter.title);
      }
    }
    ASSERT_EQ(listed.size(), headings.size());
    EXPECT_EQ(listed[3], options ? u"送別" : u"送别");
    EXPECT_EQ(outcome.jars.size() > 2, options);  // split by 1000 characters
  }
}

// Fields left empty take the book's own title and author; fields given win.
TEST_F(FormattedBooksTest, TitleAndAuthorFromTheBook) {
  request_.filename = std::string(SHUXIA_FORMATS_BOOKS) + "/docbook.epub";
  MakeOutcome outcome = Make(request_, options_);
  ASSERT_TRUE(outcome.ok()) << outcome.message;
  EXPECT_EQ(outcome.bookname, u"唐诗与散文");
  EXPECT_EQ(outcome.author, u"蘅塘退士");
  EXPECT_TRUE(outcome.bookname_from_book && outcome.author_from_book);
  EXPECT_EQ(outcome.work_directory, out_ / "唐诗与散文");
  EXPECT_NE(EntryOf(outcome.jars[0], "0").find("蘅塘退士"), std::string::npos);

  request_.bookname = u"我的书";
  request_.author = u"我";
  outcome = Make(request_, options_);
  ASSERT_TRUE(outcome.ok()) << outcome.message;
  EXPECT_EQ(outcome.work_directory, out_ / "我的书");
  EXPECT_FALSE(outcome.bookname_from_book || outcome.author_from_book);
  EXPECT_EQ(EntryOf(outcome.jars[0], "0").find("蘅塘退士"), std::string::npos);
}

// A page in GBK: its headings are the chapters, its <title> the title; a page without heading elements is left to
// the heading finder, a book without a title of any kind is refused as the window refuses it.
TEST_F(FormattedBooksTest, HtmlPages) {
  request_.filename = dir_ / "水浒.htm";
  request_.author = u"施耐庵";
  WriteBytes(request_.filename,
             testing::Iconv("<html><head><meta charset=gb2312><title>水浒传</title></head><body><h1>引首</h1>"
                            "<p>话说大宋仁宗天子在位。</p><h2>第一回</h2><p>张天师祈禳瘟疫。</p></body></html>",
                            "UTF-8", "GBK"));
  MakeOutcome outcome = Make(request_, options_);
  ASSERT_TRUE(outcome.ok()) << outcome.message;
  EXPECT_EQ(outcome.format, BookFormat::kHtml);
  EXPECT_EQ(outcome.encoding, BookEncoding::kGbk);
  EXPECT_EQ(outcome.bookname, u"水浒传");
  EXPECT_EQ(DecodePartText(EntryOf(outcome.jars[0], "1")),
            u"引首\r\n话说大宋仁宗天子在位。\r\n第一回\r\n张天师祈禳瘟疫。");
  EXPECT_EQ(EntryOf(outcome.jars[0], "2"), ChapterListBytes(std::vector<Chapter>{{0, u"引首"}, {17, u"第一回"}}));

  WriteBytes(request_.filename, "<p>\xB5\xDA\xD2\xBB\xD5\xC2</p><p>\xD5\xFD\xCE\xC4</p>");  // 第一章, 正文 in GBK
  EXPECT_EQ(Make(request_, options_).kind, OutcomeKind::kMissingTitle);                     // no field, no <title>
  request_.bookname = u"水浒";
  outcome = Make(request_, options_);
  ASSERT_TRUE(outcome.ok()) << outcome.message;
  EXPECT_FALSE(outcome.chapters_named);
  EXPECT_EQ(EntryOf(outcome.jars[0], "2"), ChapterListBytes(std::vector<Chapter>{{0, u"第一章"}}));
}

// Refused books leave nothing behind, and each is told in its own words.
TEST_F(FormattedBooksTest, RefusalsLeaveNothing) {
  request_.bookname = u"书";
  request_.author = u"某";
  struct Case {
    const char* name;
    std::string bytes;
    OutcomeKind kind;
    const char* headline;
  } cases[] = {
      {"a.epub", "PK not really", OutcomeKind::kNotEpub, "不是EPUB电子书"},
      {"b.epub",
       testing::MakeZip(
           {{"mimetype", "application/epub+zip"},
            {"META-INF/container.xml", "<container><rootfiles><rootfile full-path=\"p.opf\"/></rootfiles></container>"},
            {"p.opf", "<package><manifest/><spine/></package>"}}),
       OutcomeKind::kBrokenBook, "EPUB中没有可读的文档"},
      {"c.html", "<html><body><p> </p></body></html>", OutcomeKind::kEmptyBook, "书中没有文字"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    request_.filename = dir_ / c.name;
    WriteBytes(request_.filename, c.bytes);
    const MakeOutcome outcome = Make(request_, options_);
    EXPECT_EQ(outcome.kind, c.kind);
    EXPECT_EQ(outcome.headline.zh, c.headline);
    EXPECT_TRUE(outcome.message.starts_with(c.headline));
    EXPECT_EQ(ListDir(out_), "");
  }
}

}  // namespace
}  // namespace shuxia
