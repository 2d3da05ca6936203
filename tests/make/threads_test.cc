// What the threads may and may not change: the volumes of a split are the same bytes with one thread and with
// several; the single volume of a large book, deflated in pieces on several threads, is one valid stream.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "base/utf.h"
#include "make/make.h"
#include "packaging/deflate.h"
#include "support/temp_dir.h"
#include "support/zip_fixture.h"
#include "packaging/part_text.h"

namespace shuxia {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::WriteBytes;

// A book of `characters` varied characters in lines, with a heading now and then: UTF-8.
std::string Book(std::size_t characters) {
  std::u16string text;
  for (unsigned x = 7; text.size() < characters;) {
    x = x * 1103515245u + 12345u;
    text += u"天地玄黄宇宙洪荒日月盈昃辰宿列张寒来暑往秋收冬藏闰余成岁律吕调阳"[(x >> 16) % 32];
    if ((x >> 9) % 29 == 0) text += u"\r\n";
    if ((x >> 7) % 1999 == 0) text += u"\r\n第" + Utf8ToText(std::to_string((x >> 20) % 100)) + u"章\r\n";
  }
  return TextToUtf8(text);
}

class ThreadsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directory(app_);
    WriteBytes(app_ / "y.dat", testing::MakeTemplate());
    request_.bookname = u"千字文";
    request_.author = u"周兴嗣";
    request_.encoding = BookEncoding::kUtf8;
    request_.application_directory = app_;
  }

  // The jars made with `threads` threads, name and bytes.
  std::vector<std::pair<std::string, std::string>> Jars(unsigned threads) {
    request_.output_root = dir_ / std::to_string(threads);
    request_.create_output_root = true;
    MakeOptions options;
    options.threads = threads;
    options.part_sizes = {4000, 9000, 20000, 40000};
    MakeOutcome outcome = Make(request_, options);
    EXPECT_TRUE(outcome.ok()) << outcome.message;
    std::vector<std::pair<std::string, std::string>> jars;
    for (const fs::path& jar : outcome.jars) jars.emplace_back(jar.filename().string(), ReadBytes(jar));
    return jars;
  }

  testing::TempDir dir_;
  fs::path app_ = dir_ / "app";
  MakeRequest request_;
};

TEST_F(ThreadsTest, ASplitIsTheSameBytesWithOneThreadAndWithSeveral) {
  request_.book_bytes = Book(60000);
  struct {
    const char* name;
    std::function<void(MakeRequest&)> options;
  } const cases[] = {
      {"200k", [](MakeRequest& r) { r.size = SizeOption::k200k; }},
      {"--chars, --chapter-cuts", [](MakeRequest& r) { r.characters_per_volume = 5000, r.chapter_cuts = true; }},
      {"--max-jar", [](MakeRequest& r) { r.max_jar_bytes = 12000; }},
      {"--max-jar, --size, --chapter-cuts",
       [](MakeRequest& r) { r.max_jar_bytes = 12000, r.size = SizeOption::k500k, r.chapter_cuts = true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const MakeRequest saved = request_;
    c.options(request_);
    const auto one = Jars(1);
    EXPECT_GT(one.size(), 3u);
    for (unsigned threads : {2u, 4u}) EXPECT_TRUE(Jars(threads) == one) << threads << " threads";
    request_ = saved;
  }
}

// Over two megabytes of part text: pieces deflated on threads of their own and joined into one stream, which
// libzip (through zlib) and unzip read back whole. The pieces depend on the text, not on the threads: the jar is
// the same with one thread as with several, as it is in the page, which has one.
TEST_F(ThreadsTest, ALargeSingleVolumeIsOneStreamFromPiecesWhateverTheThreads) {
  request_.book_bytes = Book(1100000);
  request_.level = 1;
  const auto one = Jars(1);
  const auto two = Jars(2);
  ASSERT_EQ(two.size(), 1u);
  EXPECT_TRUE(two == one);
  const std::string part_text = PartTextBytes(Utf8ToText(*request_.book_bytes));
  ASSERT_GT(part_text.size(), 2 * kMinPieceBytes);
  for (const auto& [name, entry] : testing::ReadEntries(two[0].second)) {
    if (name == "1") {
      EXPECT_TRUE(entry == part_text);
    }
  }
  EXPECT_EQ(std::system(("unzip -tqq '" + (dir_ / "2" / "千字文" / two[0].first).string() + "' >/dev/null").c_str()),
            0);
}

}  // namespace
}  // namespace shuxia
