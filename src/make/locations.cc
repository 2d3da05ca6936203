#include "make/locations.h"

// Set by the build from the install folders; this is the layout they give by default.
#ifndef SHUXIA_DATA_FROM_BIN
#define SHUXIA_DATA_FROM_BIN "../share/shuxia"
#endif

namespace shuxia {

namespace fs = std::filesystem;

fs::path InstalledDataDirectory(const fs::path& executable_directory) {
  return (executable_directory / SHUXIA_DATA_FROM_BIN).lexically_normal();
}

TemplateLocation FindTemplate(const fs::path& executable_directory, Env& env) {
  if (env.TypeOf(executable_directory / "y.dat") == EntryType::kRegular) return {executable_directory, true};
  const fs::path installed = InstalledDataDirectory(executable_directory);
  if (env.TypeOf(installed / "y.dat") == EntryType::kRegular || env.TypeOf(installed) == EntryType::kDirectory) {
    return {installed, false};
  }
  return {executable_directory, true};
}

}  // namespace shuxia
