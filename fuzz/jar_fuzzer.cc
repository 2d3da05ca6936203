// An arbitrary template archive through the jar writer: either a clear error (before any volume is built) or a
// jar that every reader accepts, holding our four entries exactly and every template entry untouched.
// With SHUXIA_FUZZ_JAR_SAMPLES set to a folder, each jar made is also written there, so that `unzip -t` can
// check them after a run (scripts/fuzz.sh does).
#include <zip.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "fuzz_support.h"
#include "packaging/jar.h"

using namespace shuxia;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  Result<JarTemplate> y_dat = JarTemplate::FromBytes(bytes, "y.dat");
  if (!y_dat.ok()) {
    FUZZ_CHECK(!y_dat.status().reason().empty(), "an error without a reason");
    FUZZ_CHECK(y_dat.status().path() == "y.dat", "the error names %s", y_dat.status().path().c_str());
    return 0;
  }
  bool template_ok = false;
  const auto template_entries = fuzz::Entries(bytes, &template_ok, ZIP_CHECKCONS);
  FUZZ_CHECK(template_ok, "a template was accepted that libzip cannot read back");

  const std::string manifest = "Manifest-Version: 1.0\r\nMIDlet-1: Fuzz, , TomeView\r\n";
  const std::string descriptor(
      "\0\0\x04"
      "Fuzz",
      7);
  const std::string part_text(
      "\xFF\xFE"
      "a\0b\0\r\0\n\0",
      10);
  const std::string link("\0\1\0\1\0\0", 6);
  const JarEntry entries[] = {{"META-INF/MANIFEST.MF", manifest}, {"0", descriptor}, {"1", part_text}, {"3", link}};
  Result<std::string> jar = AssembleJar(y_dat.value(), entries);
  if (!jar.ok()) {
    // Once a template is accepted, assembling from it is expected to work; report what did not.
    FUZZ_CHECK(false, "accepted template, assembly failed: %s", jar.status().ToString().c_str());
  }

  const std::string problem = fuzz::JarProblem(jar.value(), {"META-INF/MANIFEST.MF", "0", "1", "3"});
  FUZZ_CHECK(problem.empty(), "%s", problem.c_str());
  bool jar_ok = false;
  const auto jar_entries = fuzz::Entries(jar.value(), &jar_ok, 0);
  std::size_t ours = 0;
  for (const auto& [name, content] : jar_entries) {
    const std::string* expected = name == "META-INF/MANIFEST.MF" ? &manifest
                                  : name == "0"                  ? &descriptor
                                  : name == "1"                  ? &part_text
                                  : name == "3"                  ? &link
                                                                 : nullptr;
    if (!expected) continue;
    FUZZ_CHECK(content == *expected, "entry %s differs", name.c_str());
    ++ours;
  }
  FUZZ_CHECK(ours == 4, "%zu of our entries", ours);
  for (const auto& [name, content] : template_entries) {
    if (name == "META-INF/MANIFEST.MF" || name == "0" || name == "1" || name == "3") continue;
    bool kept = false;
    for (const auto& [n, c] : jar_entries) kept = kept || (n == name && c == content);
    FUZZ_CHECK(kept, "template entry %s lost or changed", name.c_str());
  }
  std::size_t replaced = 0;
  for (const auto& [name, content] : template_entries) {
    replaced += name == "META-INF/MANIFEST.MF" || name == "0" || name == "1" || name == "3";
  }
  FUZZ_CHECK(jar_entries.size() == template_entries.size() + 4 - replaced, "%zu entries from %zu", jar_entries.size(),
             template_entries.size());

  if (const char* samples = std::getenv("SHUXIA_FUZZ_JAR_SAMPLES")) {
    const std::size_t hash = std::hash<std::string>{}(bytes);
    std::ofstream(std::string(samples) + "/" + std::to_string(hash) + ".jar", std::ios::binary) << jar.value();
  }
  return 0;
}
