// The window's output root: where its Make puts the work directories. A portable copy (y.dat beside the
// program) uses its own folder, as it always has; an installed copy, or a portable one in a folder it cannot
// write, uses 书匣 in the user's documents folder, made by the first Make that needs it.
#pragma once

#include <filesystem>

#include "base/env.h"

namespace shuxia {

// What the window knows of the places it works with.
struct Places {
  std::filesystem::path template_directory;   // holds y.dat: the Make's application directory
  bool portable = true;                       // y.dat lies beside the program
  std::filesystem::path documents_directory;  // the user's documents folder; empty when unknown
  std::filesystem::path settings_file;        // where the book options are remembered; empty: nowhere
};

struct OutputRoot {
  std::filesystem::path directory;
  bool create = false;  // may not exist yet: the Make creates it (and its missing parents)
};

// The folder under the documents folder that receives the work directories.
inline constexpr char16_t kDocumentsSubfolder[] = u"书匣";

// The output root for the next Make. Looks at the disk (a probe write into a portable copy's folder) through
// `env`; never fails. Without a documents folder it falls back to the template's folder, where the Make then
// reports what it cannot create.
OutputRoot ChooseOutputRoot(const Places& places, Env& env);

// The places of the running program: y.dat looked for from the executable's folder, and the documents folder
// the desktop names. REQUIRES: a QCoreApplication exists.
Places ProgramPlaces();

}  // namespace shuxia
