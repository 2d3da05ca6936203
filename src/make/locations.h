// Where the program's files are. A portable copy keeps the template y.dat beside its
// executable and makes its work directories there; an installed copy finds y.dat in the data folder that the
// install rules put beside the executables' folder (../share/shuxia from bin/).
#pragma once

#include <filesystem>

#include "base/env.h"
#include "base/status.h"

namespace shuxia {

struct TemplateLocation {
  std::filesystem::path directory;  // holds y.dat: the application directory of every Make
  bool portable = true;             // y.dat lies beside the executable
};

// The installed data folder relative to the executables' folder, as the install rules lay them out.
std::filesystem::path InstalledDataDirectory(const std::filesystem::path& executable_directory);

// Looks for a regular file y.dat beside the executable, then in InstalledDataDirectory. When neither holds one,
// the installed folder is named if it exists (an installation that lost its template) and the executable's own
// folder otherwise, so that the Make reports the missing template where the user should look.
TemplateLocation FindTemplate(const std::filesystem::path& executable_directory, Env& env);

}  // namespace shuxia
