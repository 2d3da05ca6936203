// EPUB and HTML books on the command line: --author is needed only for plain text, the report says where the
// title, the author and the chapters came from, and a refusal names the document at fault.
#include <gtest/gtest.h>

#include "cli/cli_fixture.h"
#include "support/iconv.h"
#include "support/zip_fixture.h"

namespace shuxia::testing {
namespace {

namespace fs = std::filesystem;

TEST_F(CliTest, EpubBooks) {
  const std::string epub = std::string(SHUXIA_FORMATS_BOOKS) + "/pandoc3.epub";
  CliRun run = Run({epub});
  ASSERT_EQ(run.exit_code, kExitMade) << run.err;
  EXPECT_EQ(run.err, epub + ": EPUB，编码 UTF-8 / EPUB, encoding UTF-8\n" + epub +
                         ": 书名取自书中：唐诗与散文 / the title from the book: 唐诗与散文\n" + epub +
                         ": 作者取自书中：蘅塘退士 / the author from the book: 蘅塘退士\n" + epub +
                         ": 书中目录有 14 个章节 / 14 chapters from the book's table of contents\n");
  EXPECT_EQ(Lines(run.out),
            (std::vector<std::string>{(out_ / "唐诗与散文").string(), (out_ / "唐诗与散文" / "tsysw.jar").string()}));

  // --title and --author win; without a title of its own a book is named after its file.
  run = Run({epub, "--title", "诗", "--author", "我", "--size", "200k"});
  ASSERT_EQ(run.exit_code, kExitMade) << run.err;
  EXPECT_EQ(run.err.find("取自书中"), std::string::npos);
  const std::string page = WriteBook("网页.html", Iconv("<p>第一章</p><p>正文</p>", "UTF-8", "GBK"));
  run = Run({page, "--author", "我"});
  ASSERT_EQ(run.exit_code, kExitMade) << run.err;
  EXPECT_EQ(run.err, page + ": HTML，编码 GBK / HTML, encoding GBK\n" + page + ": 找到 1 个章节 / 1 chapter found\n");
  EXPECT_TRUE(fs::is_directory(out_ / "网页"));
  // A page that names no author needs --author, as the window needs 作者.
  run = Run({page});
  EXPECT_EQ(run.exit_code, kExitFailed);
  EXPECT_EQ(run.err, page + ": 请输入作者 / the author is empty\n");
}

// A refusal says what is wrong with the book and names the document at fault; nothing is made.
TEST_F(CliTest, EpubRefusals) {
  const std::string container = R"(<container><rootfiles><rootfile full-path="OEBPS/p.opf"/></rootfiles></container>)";
  const std::string opf =
      R"(<package><manifest><item id="a" href="a.xhtml" media-type="application/xhtml+xml"/></manifest>)"
      R"(<spine><itemref idref="a"/></spine></package>)";
  const std::string drm = WriteBook(
      "drm.epub",
      MakeZip({{"mimetype", "application/epub+zip"},
               {"META-INF/container.xml", container},
               {"META-INF/encryption.xml",
                R"(<encryption><EncryptedData><CipherData><CipherReference URI="OEBPS/a.xhtml"/></CipherData>)"
                R"(</EncryptedData></encryption>)"},
               {"OEBPS/p.opf", opf},
               {"OEBPS/a.xhtml", std::string("\x8F\x11\xA0", 3)}}));
  CliRun run = Run({drm, "--author", "x"});
  EXPECT_EQ(run.exit_code, kExitFailed);
  EXPECT_EQ(run.err, drm + ": EPUB受DRM保护，无法读取 / the EPUB is protected by DRM and cannot be read: " + drm +
                         " (OEBPS/a.xhtml: encrypted (META-INF/encryption.xml))\n");
  EXPECT_EQ(Tree(out_), std::vector<std::string>{});

  const std::string broken = WriteBook("broken.epub", MakeZip({{"mimetype", "application/epub+zip"},
                                                               {"META-INF/container.xml", container},
                                                               {"OEBPS/p.opf", opf},
                                                               {"OEBPS/a.xhtml", ""}}));
  run = Run({broken});
  EXPECT_EQ(run.exit_code, kExitFailed);
  EXPECT_TRUE(run.err.starts_with(broken + ": 文档已损坏，无法读取 / a document of the book is broken beyond repair: " +
                                  broken + " (OEBPS/a.xhtml: not well-formed"))
      << run.err;
  EXPECT_EQ(Tree(out_), std::vector<std::string>{});
}

}  // namespace
}  // namespace shuxia::testing
