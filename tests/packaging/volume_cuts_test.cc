/*
 * Tests how a book's text is cut into volumes. ChapterCutEnd picks where one volume ends, moving
 * the end back to a heading or a line break near it, and PlanVolumes splits a whole book into cuts
 * whose assembled jars fit a byte limit, a character limit or both, with part texts already
 * deflated. The PlanTest fixture holds a book record and a template; its helpers rebuild volumes
 * with AssembleVolume to check the plan's jars against the limit and against the fewest volumes an
 * exact search finds. Limits too small and books needing too many volumes must be refused with
 * their own error kinds.
 */
#include "packaging/volume_cuts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/utf.h"
#include "packaging/jar_size_cuts.h"
#include "packaging/part_text.h"
#include "support/temp_dir.h"
#include "support/zip_fixture.h"

namespace shuxia {
namespace {

using testing::ReadBytes;

// Lines of text with a heading line about every `every` characters.
std::u16string ChapteredText(std::size_t length, std::size_t every) {
  std::u16string text;
  for (int chapter = 1; text.size() < length; ++chapter) {
    text += u"第" + Utf8ToText(std::to_string(chapter)) + u"章\n";
    // Body lines of 14 characters are added until at least `every` more characters follow the
    // heading, and chapters go on until `length` is reached, so the text can run a little past it.
    const std::size_t end = text.size() + every;
    while (text.size() < end) text += u"这是正文，写得不长也不短。\n";
  }
  return text;
}

TEST(ChapterCutEnd, BeforeAHeadingInTheLastFifthElseAtALineBreakInTheLastTwentieth) {
  // Headings' lines at 0, 40 and 93; line breaks at 20, 39, 58, 76, 92, 110, 130.
  std::u16string text;
  auto line = [&](std::u16string_view s) { text += s, text += u"\n"; };
  line(u"第1章 起头的一章写得长一些");  // 0..14, break at 14
  while (text.size() < 39) line(u"正文正文正文正文正文正文正文正文");
  const std::size_t second = text.size();
  line(u"第2章 承");
  while (text.size() < 92) line(u"正文正文正文正文正文正文正文正文");
  const std::size_t third = text.size();
  line(u"第3章 转");
  while (text.size() < 150) line(u"正文正文正文正文正文正文正文正文");
  // One heading is expected for each 第N章 line.
  const std::vector<Heading> headings = FindHeadings(text);
  ASSERT_EQ(headings.size(), 3u);

  // The last fifth and last twentieth are measured from the range's length: with start 0 and end
  // third + 10 the last fifth begins near 82, so the heading at third is taken. An end exactly at
  // a heading or at the end of the book stays as it is, and a heading at the range's own start is
  // not a cut.
  struct Case {
    const char* name;
    std::size_t start, end, cut;
    CutKind kind;
  } const cases[] = {
      {"a heading in the last fifth", 0, third + 10, third, CutKind::kBeforeHeading},
      {"the heading just before the end", 0, third + 1, third, CutKind::kBeforeHeading},
      {"a heading that begins the next volume", 0, second, second, CutKind::kAsWas},
      {"at the end of the book", 60, text.size(), text.size(), CutKind::kAsWas},
      {"a heading too early: a line break near the end", second + 1, text.rfind(u'\n', third - 2) + 2, 0,
       CutKind::kAtLineBreak},
      {"no heading, no line break near the end", second + 1, second + 9, second + 9, CutKind::kAsWas},
      {"the volume's own first heading is not a cut", second, second + 3, second + 3, CutKind::kAsWas},
  };
  for (const Case& c : cases) {
    CutKind kind;
    // The kind tells how the end was chosen and is written through the pointer.
    const std::size_t cut = ChapterCutEnd(text, headings, c.start, c.end, &kind);
    EXPECT_EQ(kind, c.kind) << c.name;
    // A line-break cut is only checked to fall in the last twentieth, before the end and just
    // after a '\n'.
    if (c.kind == CutKind::kAtLineBreak) {
      EXPECT_TRUE(cut > c.end - (c.end - c.start) / 20 && cut < c.end && text[cut - 1] == u'\n') << c.name << cut;
    } else {
      EXPECT_EQ(cut, c.cut) << c.name;
    }
  }
}

class PlanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // book_ is filled anew before each test, pathlood set to the fresh temporary directory.
    book_.pathlood = dir_.path();
    book_.bn = u"ts";
    book_.an = u"唐诗";
    book_.bookname = u"唐诗";
    book_.author = u"佚名";
    book_.maker = u"匿名";
  }

  // About 50,000 characters of prose, varied: the fixture's paragraphs in turns, each numbered.
  static std::u16string Prose() {
    const std::u16string prose = Utf8ToText(ReadBytes(std::string(SHUXIA_TEST_DATA "/books/prose.utf8.txt")));
    std::u16string text;
    // Each round starts with a numbered heading and a CRLF, then takes 300-character slices of the
    // fixture from an offset that moves by 977 each round, each slice behind the number at * 7919
    // % 10007, so rounds differ in their start and their numbers.
    for (int round = 0; text.size() < 50000; ++round) {
      text += u"第" + Utf8ToText(std::to_string(round + 1)) + u"章 轮回\r\n";
      for (std::size_t at = static_cast<std::size_t>(round) * 977 % prose.size(); at < prose.size(); at += 300) {
        text += Utf8ToText(std::to_string(at * 7919 % 10007)) + prose.substr(at, 300);
      }
    }
    return text;
  }

  // The jar of volume [start, end) numbered `number`, as the planner sizes it.
  std::uint64_t JarBytes(std::u16string_view text, std::size_t start, std::size_t end, int number) {
    Deflater deflater = Deflater::Create(book_.level).value();
    // The start goes in counted from 1 and the length as a count; the last field is the volume's
    // own number when the range reaches the end of the text and kMaxVolumes otherwise.
    VolumeSelector volume{number, static_cast<std::int64_t>(start) + 1, static_cast<std::int64_t>(end - start),
                          end == text.size() ? number : kMaxVolumes};
    return AssembleVolume(text, 0, book_, volume, y_dat_, deflater).value().size();
  }

  // The fewest volumes of jars within `limit`: each as long as fits, found exactly.
  std::size_t FewestVolumes(std::u16string_view text, std::uint64_t limit) {
    std::size_t volumes = 0;
    for (std::size_t start = 0; start < text.size();) {
      ++volumes;
      // The search keeps [start, fits) fitting and [start, over) not; over begins one past the
      // text's end and is never built, so with 100 characters the first probe is 50, and the loop
      // ends with fits the longest end that fits.
      std::size_t fits = start, over = text.size() + 1;
      while (over - fits > 1) {
        const std::size_t mid = fits + (over - fits) / 2;
        (JarBytes(text, start, mid, static_cast<int>(volumes)) <= limit ? fits : over) = mid;
      }
      start = fits;
    }
    return volumes;
  }

  testing::TempDir dir_;
  VolumeBook book_;
  JarTemplate y_dat_ = JarTemplate::FromBytes(testing::MakeTemplate(), "y.dat").value();
};

// Every jar within the limit, the volumes' texts the whole book, at most one volume more than the fewest, and the
// same cuts and streams whatever the threads.
TEST_F(PlanTest, JarsWithinTheLimitAndFewVolumes) {
  const std::u16string text = Prose();
  book_.headings = FindHeadings(text);
  for (std::uint64_t limit : {6000u, 9000u, 15000u, 40000u}) {
    SCOPED_TRACE(limit);
    CutRules rules;
    rules.max_jar_bytes = limit;
    // The last argument is the thread count; three threads below must give the same cuts.
    Result<CutPlan> plan = PlanVolumes(text, 0, book_, y_dat_, rules, 1);
    ASSERT_TRUE(plan.ok()) << plan.status().ToString();
    const std::vector<VolumeCut>& cuts = plan.value().cuts;
    ASSERT_EQ(plan.value().part_texts.size(), cuts.size());
    std::size_t next = 0;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
      // Cuts must be contiguous: each starts where the last ended, and together they cover the
      // text.
      EXPECT_EQ(cuts[i].start, next);
      next += cuts[i].length;
      const int number = static_cast<int>(i + 1);
      Deflater deflater = Deflater::Create(book_.level).value();
      // Each volume is rebuilt with the plan's final volume count and must stay within the limit.
      VolumeSelector volume{number, static_cast<std::int64_t>(cuts[i].start) + 1,
                            static_cast<std::int64_t>(cuts[i].length), static_cast<int>(cuts.size())};
      const std::string jar = AssembleVolume(text, 0, book_, volume, y_dat_, deflater).value();
      EXPECT_LE(jar.size(), limit) << "volume " << number;
      // The plan's deflated part text must equal a fresh deflate of that slice at the book's
      // level.
      EXPECT_EQ(
          plan.value().part_texts[i].stream,
          deflater.Deflate(PartTextBytes(std::u16string_view(text).substr(cuts[i].start, cuts[i].length))).stream);
    }
    EXPECT_EQ(next, text.size());
    // The planner may use at most one volume more than the exact search.
    EXPECT_LE(cuts.size(), FewestVolumes(text, limit) + 1);

    Result<CutPlan> threaded = PlanVolumes(text, 0, book_, y_dat_, rules, 3);
    ASSERT_TRUE(threaded.ok());
    EXPECT_EQ(threaded.value().cuts, cuts);
  }
}

// A limit that cannot hold the template and a page is refused, naming the smallest that can; that one works.
TEST_F(PlanTest, ALimitTooSmallIsRefusedWithTheSmallestThatWorks) {
  const std::u16string text = Prose();
  book_.headings = FindHeadings(text);
  // SmallestJarLimit gives the smallest byte limit the planner accepts for this book.
  const std::uint64_t smallest = SmallestJarLimit(text, 0, book_, y_dat_);
  CutRules rules;
  rules.max_jar_bytes = smallest - 1;
  Result<CutPlan> refused = PlanVolumes(text, 0, book_, y_dat_, rules, 2);
  EXPECT_EQ(refused.status().kind(), ErrorKind::kTooSmall);
  // The refusal's reason must name that number.
  EXPECT_NE(refused.status().reason().find("at least " + std::to_string(smallest)), std::string::npos)
      << refused.status().reason();
  rules.max_jar_bytes = smallest;
  Result<CutPlan> plan = PlanVolumes(text, 0, book_, y_dat_, rules, 2);
  ASSERT_TRUE(plan.ok()) << plan.status().ToString();
  for (const VolumeCut& cut : plan.value().cuts) {
    if (cut.start + cut.length < text.size()) {
      // Every volume but the last holds at least kMinVolumeCharacters, even at the smallest limit.
      EXPECT_GE(cut.length, kMinVolumeCharacters);
    }
  }
}

// A character limit and a byte limit: each volume ends at whichever comes first; a book that fits whole is the
// single volume when no character limit is given.
TEST_F(PlanTest, WhicheverLimitComesFirstAndTheSingleVolume) {
  const std::u16string text = Prose();
  CutRules rules;
  rules.max_jar_bytes = 15000;
  rules.characters = 4000;
  Result<CutPlan> plan = PlanVolumes(text, 0, book_, y_dat_, rules, 2);
  ASSERT_TRUE(plan.ok());
  for (const VolumeCut& cut : plan.value().cuts) EXPECT_LE(cut.length, 4000u);
  // Here the character limit binds first, so the count is the length divided by 4000 and rounded
  // up: 50,000 characters would give 13.
  EXPECT_EQ(plan.value().cuts.size(), (text.size() + 3999) / 4000) << "4,000 characters fit 15,000 bytes";

  rules = CutRules{};
  // With fresh rules and a limit of 1 MiB, the whole book fits one jar and is planned as single.
  rules.max_jar_bytes = 1 << 20;
  plan = PlanVolumes(text, 0, book_, y_dat_, rules, 2);
  ASSERT_TRUE(plan.ok());
  EXPECT_TRUE(plan.value().single);
  ASSERT_EQ(plan.value().part_texts.size(), 1u);
}

// Chapter cuts: volumes end before the heading of their final fifth, none longer than its limit, and entry 2's
// carried-over chapter disappears where a volume begins at its heading.
TEST_F(PlanTest, ChapterCutsEndVolumesBeforeHeadings) {
  const std::u16string text = ChapteredText(30000, 500);
  book_.headings = FindHeadings(text);
  // Runs with a byte limit of 0 and of 9000, the character limit and chapter cuts fixed.
  for (std::uint64_t max_jar : {0u, 9000u}) {
    SCOPED_TRACE(max_jar);
    CutRules rules;
    rules.characters = 3000;
    rules.max_jar_bytes = max_jar;
    rules.chapter_cuts = true;
    Result<CutPlan> plan = PlanVolumes(text, 0, book_, y_dat_, rules, 2);
    ASSERT_TRUE(plan.ok()) << plan.status().ToString();
    std::size_t before_headings = 0;
    for (const VolumeCut& cut : plan.value().cuts) {
      EXPECT_LE(cut.length, 3000u);
      const std::size_t end = cut.start + cut.length;
      bool at_heading = end == text.size();
      // A cut ends before a heading when its end is some heading's line start; the end of the book
      // passes the check but is left out of the tally.
      for (const Heading& h : book_.headings) at_heading = at_heading || h.line_start == end;
      before_headings += at_heading && end != text.size();
    }
    // The test's own count bounds the plan's, and the plan must report every volume but the last
    // as ending before a heading.
    EXPECT_GE(before_headings, plan.value().before_headings);
    EXPECT_EQ(plan.value().before_headings, plan.value().cuts.size() - 1) << "all but the last end before a heading";
  }
}

TEST_F(PlanTest, TooManyVolumes) {
  const std::u16string text(70000, u'字');
  CutRules rules;
  // One character a volume would need 70,000 volumes, more than the planner allows.
  rules.characters = 1;
  EXPECT_EQ(PlanVolumes(text, 0, book_, y_dat_, rules, 1).status().kind(), ErrorKind::kTooMany);
}

}  // namespace
}  // namespace shuxia
