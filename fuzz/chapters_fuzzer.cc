// Arbitrary text through the heading finder and the chapter lists of every volume of it, at a part size taken
// from the input: every heading is a line of the text that the finder accepts on its own, the lists' positions
// lie inside their volumes in text order, titles fit, and the bytes read back with DataInputStream's rules.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "packaging/chapter_list.h"
#include "text/chapters.h"
#include "text/lines.h"

using namespace shuxia;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t part = 1 + (std::size_t{data[0]} | std::size_t{data[1]} << 8) % 512;
  std::u16string text;
  for (std::size_t i = 2; i + 1 < size; i += 2) text.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));

  const std::vector<Heading> headings = FindHeadings(text);
  for (std::size_t i = 0; i < headings.size(); ++i) {
    const Heading& h = headings[i];
    FUZZ_CHECK(h.line_start <= h.title_start && h.title_start + h.title.size() <= text.size(), "heading %zu", i);
    FUZZ_CHECK(text.compare(h.title_start, h.title.size(), h.title) == 0, "heading %zu is not its text", i);
    FUZZ_CHECK(HeadingTitle(h.title) == std::u16string_view(h.title), "heading %zu is refused alone", i);
    FUZZ_CHECK(h.line_start == 0 || text[h.line_start - 1] == u'\n' || text[h.line_start - 1] == u'\r',
               "heading %zu does not begin a line", i);
    FUZZ_CHECK(i == 0 || headings[i - 1].title_start < h.line_start, "headings out of order at %zu", i);
  }

  for (std::size_t start = 0; start < text.size(); start += part) {
    const std::size_t length = std::min(part, text.size() - start);
    const std::vector<Chapter> chapters = VolumeChapters(text, headings, start, length);
    FUZZ_CHECK(chapters.size() == VolumeChapterCount(text, headings, start, length), "count at %zu", start);
    const std::string bytes = ChapterListBytes(chapters);
    fuzz::JavaReader reader{bytes};
    std::uint32_t count = 0;
    FUZZ_CHECK(reader.Unsigned(2, &count) && count == chapters.size(), "count read back at %zu", start);
    std::int64_t last = -1;
    for (const Chapter& chapter : chapters) {
      std::uint32_t position = 0;
      std::u16string title;
      FUZZ_CHECK(reader.Unsigned(4, &position) && reader.Utf(&title), "unreadable chapter at %zu", start);
      FUZZ_CHECK(position == static_cast<std::uint32_t>(chapter.position) && title == chapter.title,
                 "chapter read back differs at %zu", start);
      FUZZ_CHECK(chapter.position >= 0 && static_cast<std::size_t>(chapter.position) < std::max<std::size_t>(length, 1),
                 "position %d outside a volume of %zu", chapter.position, length);
      FUZZ_CHECK(chapter.position >= last, "positions out of order at %zu", start);
      FUZZ_CHECK(!chapter.title.empty() && FirstCharacters(chapter.title, kMaxChapterTitle) == chapter.title,
                 "title too long at %zu", start);
      last = chapter.position;
    }
    FUZZ_CHECK(reader.at == bytes.size(), "bytes left over at %zu", start);
  }
  return 0;
}
