// The command line: `shuxia-cli BOOK.txt... --author A [...]` runs one Make per book and prints where the jars
// are. The executable's main only fills a CliContext and calls RunCli, so tests run the whole command in-process.
#pragma once

#include <filesystem>
#include <iosfwd>
#include <span>
#include <string>

#include "make/make.h"

namespace shuxia {

inline constexpr int kExitMade = 0;    // every book was made
inline constexpr int kExitFailed = 1;  // a book was refused or failed; the others were still made
inline constexpr int kExitUsage = 2;   // the command line itself is wrong; nothing was made

struct CliContext {
  std::filesystem::path application_directory;  // holds the template y.dat
  std::filesystem::path default_output_root;    // where work directories go without --output-dir
  bool is_terminal = false;                     // `err` is a terminal: show the progress line
  int standard_input = -1;                      // the file descriptor the book "-" is read from
  MakeOptions make;                             // for every Make; its progress callback is the CLI's own
};

// Parses `args` (the arguments after the program's name, UTF-8), makes each book and returns the exit code.
// Prints the work directory and each jar (and .jad) to `out`, one path a line; what was learnt about each book
// made, usage errors, refusals and failures to `err`, each line "WHO: 中文 / English". Never throws.
int RunCli(std::span<const std::string> args, const CliContext& context, std::ostream& out, std::ostream& err);

}  // namespace shuxia
