#include "formats/html.h"

#include <gtest/gtest.h>

#include "base/utf.h"
#include "support/iconv.h"
#include "support/temp_dir.h"

namespace shuxia {
namespace {

using testing::Iconv;
using testing::ReadBytes;

// The eight Tang poems of the test books, each under its title as a heading, as a page saved from the web.
struct Page {
  std::string utf8;
  std::u16string text;
  std::vector<std::u16string> titles;
};

Page TangPage(std::string_view head, const char* file) {
  const std::u16string book = Utf8ToText(ReadBytes(std::string(SHUXIA_TEST_DATA) + "/books/" + file));
  Page page;
  page.utf8 = "<!DOCTYPE html>\n<html><head>" + std::string(head) +
              "<title>唐詩八首</title><meta name=\"author\" content=\"佚名\"></head>\n<body>\n";
  // Poems apart by blank lines; in each, the first line the title, then the poet and the verse.
  std::vector<std::vector<std::u16string>> poems(1);
  std::size_t start = 0;
  while (start < book.size()) {
    std::size_t end = book.find(u'\n', start);
    if (end == std::u16string::npos) end = book.size();
    std::u16string line = book.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == u'\r') line.pop_back();
    if (line.empty()) {
      if (!poems.back().empty()) poems.emplace_back();
    } else {
      poems.back().push_back(line);
    }
  }
  if (poems.back().empty()) poems.pop_back();
  for (const std::vector<std::u16string>& poem : poems) {
    page.titles.push_back(poem[0]);
    page.utf8 += "<h2>" + TextToUtf8(poem[0]) + "</h2>\n<p>";
    for (std::size_t i = 1; i < poem.size(); ++i) page.utf8 += (i > 1 ? "<br>\n" : "") + TextToUtf8(poem[i]);
    page.utf8 += "\n</p>\n";
    for (const std::u16string& line : poem) page.text += (page.text.empty() ? u"" : u"\r\n") + line;
  }
  page.utf8 += "</body></html>\n";
  return page;
}

// A page in GBK, UTF-8 or Big5, declared or not: the same text, its headings as chapters, its title and author.
TEST(ReadHtml, PagesInEveryEncoding) {
  struct Case {
    const char* what;
    const char* head;
    const char* iconv;  // the page's encoding
    Encoding encoding;
    const char* text = "tang.utf8.txt";
  } cases[] = {
      {"GBK, declared", "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">", "GBK",
       Encoding::kGbk},
      {"GBK, undeclared", "", "GBK", Encoding::kGbk},
      {"UTF-8, declared", "<meta charset=\"utf-8\">", "UTF-8", Encoding::kUtf8},
      {"UTF-8, undeclared", "", "UTF-8", Encoding::kUtf8},
      {"Big5, declared", "<meta charset=\"big5\">", "BIG5", Encoding::kBig5, "tang-tw.utf8.txt"},
      {"Big5, undeclared", "", "BIG5", Encoding::kBig5, "tang-tw.utf8.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Page page = TangPage(c.head, c.text);
    FormatResult<FormattedBook> read = ReadHtml(Iconv(page.utf8, "UTF-8", c.iconv), "唐诗.html");
    ASSERT_TRUE(read.ok()) << read.status().ToString();
    const FormattedBook& book = read.value();
    EXPECT_EQ(book.encoding, c.encoding);
    EXPECT_EQ(book.text, page.text);
    EXPECT_EQ(book.title, std::u16string(u"唐詩八首"));
    EXPECT_EQ(book.author, u"佚名");
    ASSERT_EQ(book.headings.size(), page.titles.size());
    for (std::size_t i = 0; i < page.titles.size(); ++i) {
      EXPECT_EQ(book.headings[i].title, page.titles[i]);
      EXPECT_EQ(book.text.substr(book.headings[i].line_start, page.titles[i].size()), page.titles[i]);
    }
  }
}

// Traditional Chinese in Big5 without a declaration is told from its bytes, as a plain-text book's is.
TEST(ReadHtml, UndeclaredBig5) {
  const std::string big5 = ReadBytes(std::string(SHUXIA_TEST_DATA) + "/books/tang-tw.big5.txt");
  FormatResult<FormattedBook> read = ReadHtml("<html><body><pre>" + big5 + "</pre></body></html>", "tang.htm");
  ASSERT_TRUE(read.ok()) << read.status().ToString();
  EXPECT_EQ(read.value().encoding, Encoding::kBig5);
  EXPECT_TRUE(read.value().headings.empty());
  const std::u16string tang = Utf8ToText(ReadBytes(std::string(SHUXIA_TEST_DATA) + "/books/tang-tw.utf8.txt"));
  std::u16string lines = tang;  // the poems' lines end in LF, the poems in CR LF
  for (std::size_t at = 0; (at = lines.find(u'\n', at)) != std::u16string::npos; at += 2) {
    if (at == 0 || lines[at - 1] != u'\r') lines.insert(at, 1, u'\r');
  }
  EXPECT_EQ(read.value().text + u"\r\n", lines);
}

TEST(ReadHtml, Refusals) {
  FormatResult<FormattedBook> empty =
      ReadHtml("<html><head><title>空</title></head><body> <p>\u3000</p></body></html>", "empty.html");
  ASSERT_FALSE(empty.ok());
  EXPECT_EQ(empty.problem(), FormatProblem::kEmpty);
  FormatResult<FormattedBook> forced = ReadHtml(Iconv("<p>中文</p>", "UTF-8", "GBK"), "a.html", Encoding::kUtf8);
  ASSERT_FALSE(forced.ok());
  EXPECT_EQ(forced.problem(), FormatProblem::kUndecodable);
  EXPECT_EQ(forced.status().path(), "a.html");
  FormatResult<FormattedBook> nothing = ReadHtml("", "a.xhtml");
  ASSERT_FALSE(nothing.ok());
  EXPECT_EQ(nothing.problem(), FormatProblem::kBrokenDocument);
}

}  // namespace
}  // namespace shuxia
