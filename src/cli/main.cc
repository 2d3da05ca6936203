// shuxia-cli: the command line's executable. Everything it does is RunCli's; this file only finds the
// template y.dat (beside the executable, else in the installed data folder), the current directory, standard
// input and whether standard error is a terminal.
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <system_error>
#include <vector>

#include "cli/cli.h"
#include "make/locations.h"

namespace {

namespace fs = std::filesystem;

// The directory that holds this executable.
fs::path ExecutableDirectory(const char* argv0) {
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec && argv0 != nullptr) exe = fs::absolute(fs::path(argv0), ec);
  return exe.parent_path();
}

}  // namespace

int main(int argc, char** argv) {
  try {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    shuxia::CliContext context;
    context.application_directory =
        shuxia::FindTemplate(ExecutableDirectory(argc > 0 ? argv[0] : nullptr), shuxia::Env::Default()).directory;
    std::error_code ec;
    context.default_output_root = fs::current_path(ec);
    if (ec) context.default_output_root = ".";
    context.is_terminal = isatty(STDERR_FILENO) == 1;
    context.standard_input = STDIN_FILENO;
    return shuxia::RunCli(args, context, std::cout, std::cerr);
  } catch (...) {
    return shuxia::kExitFailed;
  }
}
