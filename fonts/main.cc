// shuxia-fontconv: makes one font file of ours at build time.
//   shuxia-fontconv --px PX --output FILE --source FONT [--index I] [--scale S] [--notice TEXT_FILE] [--source ...]
// Sources are taken in the order given: a character comes from the first that has it. --index, --scale and
// --notice apply to the --source before them. Prints one line on what was made; on failure a message naming the
// file and the reason, and exit status 1 (2 for a usage error). The output appears whole or not at all.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "base/env.h"
#include "convert.h"

namespace {

int Usage(const std::string& why) {
  std::fprintf(stderr,
               "shuxia-fontconv: %s\n"
               "usage: shuxia-fontconv --px PX --output FILE --source FONT [--index I] [--scale S] "
               "[--notice TEXT_FILE] [--source ...]\n",
               why.c_str());
  return 2;
}

// A whole number within min..255.
bool Number(const char* s, int min, int* value) {
  char* end = nullptr;
  const long v = std::strtol(s, &end, 10);
  if (end == s || *end != '\0' || v < min || v > 255) return false;
  *value = static_cast<int>(v);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace shuxia;
  int px = 0;
  std::string output;
  std::vector<FontSource> sources;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (i + 1 >= argc) return Usage(std::string(arg) + " needs a value");
    const char* value = argv[++i];
    if (arg == "--px") {
      if (!Number(value, 1, &px)) return Usage("--px takes a number of pixels");
    } else if (arg == "--output") {
      output = value;
    } else if (arg == "--source") {
      sources.push_back({value, 0, 1, {}});
    } else if (sources.empty()) {
      return Usage(std::string(arg) + " comes after a --source");
    } else if (arg == "--index") {
      if (!Number(value, 0, &sources.back().face_index)) return Usage("--index takes a face's number");
    } else if (arg == "--scale") {
      if (!Number(value, 1, &sources.back().scale)) return Usage("--scale takes a whole number");
    } else if (arg == "--notice") {
      std::string notice;
      if (Status s = Env::Default().ReadFile(value, 1 << 16, &notice); !s.ok()) {
        std::fprintf(stderr, "shuxia-fontconv: %s\n", s.ToString().c_str());
        return 1;
      }
      while (!notice.empty() && (notice.back() == '\n' || notice.back() == '\r')) notice.pop_back();
      sources.back().notice = notice;
    } else {
      return Usage("unknown option " + std::string(arg));
    }
  }
  if (px == 0 || output.empty() || sources.empty()) return Usage("--px, --output and a --source are needed");

  ConvertReport report;
  Result<FontFile> font = ConvertFont(px, sources, &report);
  if (!font.ok()) {
    const Status& s = font.status();
    if (s.kind() == ErrorKind::kBadFormat) {
      std::fprintf(stderr, "shuxia-fontconv: cannot use the font %s: %s\n", s.path().c_str(), s.reason().c_str());
    } else {
      std::fprintf(stderr, "shuxia-fontconv: %s\n", s.ToString().c_str());
    }
    return 1;
  }
  // The smallest deflate stream: it is made once, at build time.
  Result<Deflater> deflater = Deflater::Create(kMaxDeflateLevel);
  if (!deflater.ok()) {
    std::fprintf(stderr, "shuxia-fontconv: %s\n", deflater.status().ToString().c_str());
    return 1;
  }
  if (Status s = Env::Default().WriteFileAtomically(output, FontFileBytes(font.value(), deflater.value())); !s.ok()) {
    std::fprintf(stderr, "shuxia-fontconv: %s\n", s.ToString().c_str());
    return 1;
  }
  const FontFile& f = font.value();
  std::printf("%s: %zu glyphs of %d px in cells of %d x %d (baseline %d), %d cut to the cell; from each source:",
              output.c_str(), f.chars.size(), f.px, f.width, f.height, f.baseline, report.clipped);
  for (std::size_t i = 0; i < sources.size() && i < 8; ++i) std::printf(" %d", report.from_each[i]);
  std::printf("\n");
  return 0;
}
