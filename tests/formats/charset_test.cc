#include "formats/charset.h"

#include <gtest/gtest.h>

#include "support/iconv.h"

namespace shuxia {
namespace {

using testing::Iconv;

TEST(Charset, WhatADocumentDeclares) {
  struct Case {
    std::string bytes;
    bool meta;
    std::optional<Encoding> declared;
  } cases[] = {
      {"\xEF\xBB\xBF<html>", true, Encoding::kUtf8},
      {"\xFF\xFE<\0h\0", true, Encoding::kUtf16Le},
      {"\xFE\xFF\0<\0h", true, Encoding::kUtf16Be},
      {"<?xml version=\"1.0\" encoding=\"GB2312\"?><html>", false, Encoding::kGbk},
      {"<?xml version='1.0' encoding='big5' ?>", false, Encoding::kBig5},
      {"<?xml version=\"1.0\"?><html>", false, std::nullopt},
      {"<html><head><meta charset=\"gbk\"></head>", true, Encoding::kGbk},
      {"<html><head><meta charset=\"gbk\"></head>", false, std::nullopt},
      {"<HTML><HEAD><META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=Big5\">", true, Encoding::kBig5},
      {"<meta name=\"x\" content=\"y\"><meta charset=utf-8>", true, Encoding::kUtf8},
      {"<meta charset=\"gb18030\"/>", true, Encoding::kGb18030},
      {"<meta charset=\"windows-1252\">", true, std::nullopt},  // no encoding of books
      {"<html><body>no declaration</body></html>", true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(DeclaredEncoding(c.bytes, c.meta), c.declared);
  }
  // Past the bytes looked at, a meta element is not seen.
  EXPECT_EQ(DeclaredEncoding(std::string(kCharsetScanBytes, ' ') + "<meta charset=gbk>", true), std::nullopt);
  EXPECT_EQ(EncodingFromLabel(" UTF-16 "), Encoding::kUtf16Le);
  EXPECT_EQ(EncodingFromLabel("x-user-defined"), std::nullopt);
}

// A document is read in what it declares when that decodes it cleanly, else as told from its bytes; UTF-8 that
// says it is something else is UTF-8.
TEST(Charset, DecodesByTheDeclarationOrTheBytes) {
  const std::string utf8 = "<p>落霞与孤鹜齐飞，秋水共长天一色。</p>";
  const std::string gbk = Iconv(utf8, "UTF-8", "GBK");
  const std::string traditional = "<p>落霞與孤鶩齊飛，秋水共長天一色。</p>";
  const std::string big5 = Iconv(traditional, "UTF-8", "BIG5");
  struct Case {
    std::string bytes;
    Encoding forced;
    Encoding encoding;
    std::string text = "";  // when not utf8
  } cases[] = {
      {"<meta charset=\"gbk\">" + gbk, Encoding::kAuto, Encoding::kGbk},
      {gbk, Encoding::kAuto, Encoding::kGbk},                               // undeclared: told from the bytes
      {"<meta charset=\"utf-8\">" + gbk, Encoding::kAuto, Encoding::kGbk},  // declared wrongly  // declared wrongly
      {"<meta charset=\"gbk\">" + utf8, Encoding::kAuto, Encoding::kUtf8},  // saved again as UTF-8
      {"\xEF\xBB\xBF" + utf8, Encoding::kAuto, Encoding::kUtf8},
      {Iconv(utf8, "UTF-8", "UTF-16LE"), Encoding::kAuto, Encoding::kUtf16Le},
      {big5, Encoding::kBig5, Encoding::kBig5, traditional},
  };
  for (const Case& c : cases) {
    FormatResult<DocumentUtf8> document = DecodeDocument(c.bytes, c.forced, Encoding::kAuto, true, "page.html");
    ASSERT_TRUE(document.ok()) << document.status().ToString();
    EXPECT_EQ(document.value().encoding, c.encoding);
    EXPECT_TRUE(document.value().utf8.ends_with(c.text.empty() ? utf8 : c.text)) << document.value().utf8;
  }
  // Asked for an encoding that does not decode it: refused, saying what was tried.
  FormatResult<DocumentUtf8> forced = DecodeDocument(gbk, Encoding::kUtf8, Encoding::kAuto, true, "page.html");
  ASSERT_FALSE(forced.ok());
  EXPECT_EQ(forced.problem(), FormatProblem::kUndecodable);
  EXPECT_EQ(forced.status().reason(), "tried UTF-8 (bad byte at offset 3)");
  // No text in any encoding: NULs and control bytes.
  FormatResult<DocumentUtf8> binary =
      DecodeDocument(std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), Encoding::kAuto, Encoding::kUtf8, true, "x");
  ASSERT_FALSE(binary.ok());
  EXPECT_EQ(binary.problem(), FormatProblem::kUndecodable);
}

}  // namespace
}  // namespace shuxia
