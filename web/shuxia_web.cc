// The page's entry into the core. The worker (worker.js) hands it the page's fields and the path under which
// the chosen book is mounted (and, when font sizes are chosen, has written their font files beside the template,
// where the command line finds them); it fills a MakeRequest, runs the one Make of the core, and tells the worker the
// outcome: the message, the report of a book made, and each volume made (with its .jad), by the path and the name
// the core gave it. Options are judged by the core's own rules (make/options.h), before any book is read, also
// while they are being chosen.
#include <emscripten/emscripten.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "make/make.h"
#include "make/options.h"
#include "make/report.h"

// Calls into worker.js, which posts to the page.
EM_JS(void, ShuxiaReportProgress, (int done, int total), { Module.shuxiaProgress(done, total); });
EM_JS(void, ShuxiaReportOutcome,
      (int made, int warning, const char* message, const char* message_en, const char* work_directory), {
        Module.shuxiaOutcome(Boolean(made), Boolean(warning), UTF8ToString(message), UTF8ToString(message_en),
                             UTF8ToString(work_directory));
      });
EM_JS(void, ShuxiaReportVolume, (const char* path, const char* name, const char* jad_path, const char* jad_name),
      { Module.shuxiaVolume(UTF8ToString(path), UTF8ToString(name), UTF8ToString(jad_path), UTF8ToString(jad_name)); });
EM_JS(void, ShuxiaReportLine, (const char* zh, const char* en),
      { Module.shuxiaLine(UTF8ToString(zh), UTF8ToString(en)); });
EM_JS(void, ShuxiaReportConversion, (const char* name, const char* zh, const char* en, const char* brief),
      { Module.shuxiaConversion(UTF8ToString(name), UTF8ToString(zh), UTF8ToString(en), UTF8ToString(brief)); });
EM_JS(void, ShuxiaReportFontSize, (int px), { Module.shuxiaFontSize(px); });

namespace {

// Where the worker puts things in the module's file system.
constexpr const char* kApplicationDirectory = "/app";  // y.dat, embedded at build time; fonts/, as chosen
constexpr const char* kOutputRoot = "/out";            // work directories; the worker empties it after each Make

// Digits past this many are beyond every limit the core has: the number stays there, and the core refuses it.
constexpr std::uint64_t kLargestNumber = 999'999'999'999'999'999u;

// The page's digits ("" when the option is not set) as a number.
std::uint64_t Number(const char* digits) {
  std::uint64_t value = 0;
  for (const char* c = digits; *c >= '0' && *c <= '9'; ++c) {
    value = value <= kLargestNumber / 10 ? value * 10 + static_cast<std::uint64_t>(*c - '0') : kLargestNumber;
  }
  return value;
}

// The font sizes as the page lists them, "12,24": digits separated by commas, in the order chosen; "" for none.
std::vector<int> FontSizes(const char* list) {
  std::vector<int> sizes;
  for (const char* c = list; *c != '\0';) {
    const std::uint64_t px = Number(c);
    // A number no size has stays one that the core refuses.
    sizes.push_back(px > 999 ? 999 : static_cast<int>(px));
    while (*c != '\0' && *c != ',') ++c;
    if (*c == ',') ++c;
  }
  return sizes;
}

// The book options, as the page's section sets them. `characters` and `max_jar_kb` are digits (kilobytes of 1024
// bytes), "" when not set; `convert` is a conversion's name, "" for none; `fonts` the font sizes, as FontSizes
// reads them.
shuxia::MakeRequest OptionsRequest(const char16_t* title, const char16_t* author, const char16_t* maker,
                                   const char* characters, const char* max_jar_kb, const char* convert,
                                   const char* fonts) {
  shuxia::MakeRequest request;
  request.bookname = title;
  request.author = author;
  request.maker = maker;
  request.application_directory = kApplicationDirectory;
  request.characters_per_volume = Number(characters);
  const std::uint64_t kb = Number(max_jar_kb);
  request.max_jar_bytes = kb > kLargestNumber / 1024 ? kLargestNumber : kb * 1024;
  request.convert = convert;
  request.font_sizes = FontSizes(fonts);
  return request;
}

// The first refusal of the options that no book could change, as Make would give it.
std::optional<shuxia::MakeOutcome> OptionsRefused(const shuxia::MakeRequest& request) {
  if (std::optional<shuxia::MakeOutcome> problem = shuxia::OptionsProblem(request)) return problem;
  return shuxia::JarLimitProblem(request);
}

// What the message says, in English: the headline, then the value refused or the path and the reason, as the
// Chinese message has them.
std::string EnglishMessage(const shuxia::MakeOutcome& outcome) {
  std::string en = outcome.headline.en;
  if (!outcome.subject.empty()) en += ": " + outcome.subject;
  if (!outcome.error.path().empty()) en += ": " + outcome.error.path().string();
  if (!outcome.error.reason().empty()) en += " (" + outcome.error.reason() + ")";
  return en;
}

void Report(const shuxia::MakeOutcome& outcome) {
  ShuxiaReportOutcome(outcome.ok(), outcome.style == shuxia::MessageStyle::kWarning, outcome.message.c_str(),
                      EnglishMessage(outcome).c_str(), outcome.work_directory.c_str());
}

}  // namespace

// The conversions the page offers, in the core's words: each one's name, what it does in both languages, and
// its word in a summary of the options.
extern "C" EMSCRIPTEN_KEEPALIVE void ShuxiaConversions() {
  for (const shuxia::ConversionChoice& choice : shuxia::ConversionChoices()) {
    ShuxiaReportConversion(std::string(choice.name).c_str(), std::string(choice.zh).c_str(),
                           std::string(choice.en).c_str(), std::string(choice.brief).c_str());
  }
}

// The font sizes a volume can carry, in the order the page offers them.
extern "C" EMSCRIPTEN_KEEPALIVE void ShuxiaFontSizes() {
  for (int px : shuxia::kFontSizes) ShuxiaReportFontSize(px);
}

// The options being chosen, judged as 制作 would judge them: returns 1 and reports the refusal as an outcome when
// they would be refused, 0 when they are fine. The texts are as for ShuxiaMake.
extern "C" EMSCRIPTEN_KEEPALIVE int ShuxiaCheck(const char16_t* title, const char16_t* author, const char16_t* maker,
                                                const char* characters, const char* max_jar_kb, const char* convert,
                                                const char* fonts) {
  const std::optional<shuxia::MakeOutcome> refused =
      OptionsRefused(OptionsRequest(title, author, maker, characters, max_jar_kb, convert, fonts));
  if (refused) Report(*refused);
  return refused ? 1 : 0;
}

// One press of 制作. The texts are UTF-16 as the page's strings are (NUL-terminated); `book` is the path of the
// chosen book (UTF-8), empty when none was chosen; `size` is the option's index (0: 默认 … 4: 1500K); the options
// are as for OptionsRequest, and the flags 0 or 1.
extern "C" EMSCRIPTEN_KEEPALIVE void ShuxiaMake(const char16_t* title, const char16_t* author, const char16_t* maker,
                                                const char* book, int size, int chinese_file_names,
                                                const char* characters, const char* max_jar_kb, const char* convert,
                                                const char* fonts, int chapter_cuts, int reflow, int tidy, int jad) {
  shuxia::MakeRequest request = OptionsRequest(title, author, maker, characters, max_jar_kb, convert, fonts);
  request.filename = book;
  request.size = size >= 0 && size <= 4 ? static_cast<shuxia::SizeOption>(size) : shuxia::SizeOption::kDefault;
  request.chinese_file_names = chinese_file_names != 0;
  request.output_root = kOutputRoot;
  request.create_output_root = true;
  request.chapter_cuts = chapter_cuts != 0;
  request.reflow = reflow != 0;
  request.tidy = tidy != 0;
  request.jad = jad != 0;
  // Books in any encoding, as the command line takes them; the book was chosen by the user like a file named on
  // a command line, so a hidden file is a book too.
  request.encoding = shuxia::BookEncoding::kAuto;
  request.book_named_explicitly = !request.filename.empty();
  // An EPUB or a page without a title of its own is named after its file, as on the command line (the page fills
  // in a plain-text book's file name itself).
  if (shuxia::BookFormatOf(request.filename) != shuxia::BookFormat::kText) {
    request.default_bookname = request.filename.stem().u16string();
  }

  // Options that no book could change are refused first, as the command line refuses them, in Make's words.
  if (std::optional<shuxia::MakeOutcome> refused = OptionsRefused(request)) {
    Report(*refused);
    return;
  }

  shuxia::MakeOptions options;
  options.threads = 1;  // a worker has no threads of its own
  options.progress = [](int done, int total) { ShuxiaReportProgress(done, total); };

  const shuxia::MakeOutcome outcome = shuxia::Make(request, options);
  for (std::size_t i = 0; i < outcome.jars.size(); ++i) {
    const std::filesystem::path jad = i < outcome.jads.size() ? outcome.jads[i] : std::filesystem::path();
    ShuxiaReportVolume(outcome.jars[i].c_str(), outcome.jars[i].filename().c_str(), jad.c_str(),
                       jad.filename().c_str());
  }
  if (outcome.ok()) {
    for (const shuxia::Bilingual& line : shuxia::MadeReport(request, outcome)) {
      ShuxiaReportLine(line.zh.c_str(), line.en.c_str());
    }
  }
  Report(outcome);
}
