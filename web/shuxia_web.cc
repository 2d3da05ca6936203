// The page's entry into the core. The worker (worker.js) hands it the page's fields and the path under which
// the chosen book is mounted; it fills a MakeRequest, runs the one Make of the core, and tells the worker the
// outcome: the message, and each volume made, by the path and the name the core gave it.
#include <emscripten/emscripten.h>

#include <string>

#include "make/make.h"

// Calls into worker.js, which posts to the page.
EM_JS(void, ShuxiaReportProgress, (int done, int total), { Module.shuxiaProgress(done, total); });
EM_JS(void, ShuxiaReportOutcome,
      (int made, int warning, const char* message, const char* zh, const char* en, const char* work_directory), {
        Module.shuxiaOutcome(Boolean(made), Boolean(warning), UTF8ToString(message), UTF8ToString(zh), UTF8ToString(en),
                             UTF8ToString(work_directory));
      });
EM_JS(void, ShuxiaReportVolume, (const char* path, const char* name),
      { Module.shuxiaVolume(UTF8ToString(path), UTF8ToString(name)); });

namespace {

// Where the worker puts things in the module's file system.
constexpr const char* kApplicationDirectory = "/app";  // y.dat, embedded at build time
constexpr const char* kOutputRoot = "/out";            // work directories; the worker empties it after each Make

}  // namespace

// One press of 制作. The texts are UTF-16 as the page's strings are (NUL-terminated); `book` is the path of the
// chosen book (UTF-8), empty when none was chosen; `size` is the option's index (0: 默认 … 4: 1500K).
extern "C" EMSCRIPTEN_KEEPALIVE void ShuxiaMake(const char16_t* title, const char16_t* author, const char16_t* maker,
                                                const char* book, int size, int chinese_file_names) {
  shuxia::MakeRequest request;
  request.bookname = title;
  request.author = author;
  request.maker = maker;
  request.filename = book;
  request.size = size >= 0 && size <= 4 ? static_cast<shuxia::SizeOption>(size) : shuxia::SizeOption::kDefault;
  request.chinese_file_names = chinese_file_names != 0;
  request.output_root = kOutputRoot;
  request.create_output_root = true;
  request.application_directory = kApplicationDirectory;
  // Books in any encoding, as the command line takes them; the book was chosen by the user like a file named on
  // a command line, so a hidden file is a book too.
  request.encoding = shuxia::BookEncoding::kAuto;
  request.book_named_explicitly = !request.filename.empty();
  // An EPUB or a page without a title of its own is named after its file, as on the command line (the page fills
  // in a plain-text book's file name itself).
  if (shuxia::BookFormatOf(request.filename) != shuxia::BookFormat::kText) {
    request.default_bookname = request.filename.stem().u16string();
  }

  shuxia::MakeOptions options;
  options.threads = 1;  // a worker has no threads of its own
  options.progress = [](int done, int total) { ShuxiaReportProgress(done, total); };

  const shuxia::MakeOutcome outcome = shuxia::Make(request, options);
  for (const auto& jar : outcome.jars) ShuxiaReportVolume(jar.c_str(), jar.filename().c_str());
  ShuxiaReportOutcome(outcome.ok(), outcome.style == shuxia::MessageStyle::kWarning, outcome.message.c_str(),
                      outcome.headline.zh.c_str(), outcome.headline.en.c_str(), outcome.work_directory.c_str());
}
