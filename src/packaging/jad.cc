/*
 * Builds the .jad descriptor from a jar's manifest. Attributes splits the manifest into ordered
 * name-value pairs with continuation lines joined. JadBytes keeps only the MIDlet-* and
 * MicroEdition-* pairs and appends the jar's own URL and size. JarUrl makes that URL from the file
 * name.
 */
#include "packaging/jad.h"

#include <utility>
#include <vector>

namespace shuxia {
namespace {

// The manifest's attributes, in order, continuation lines joined.
std::vector<std::pair<std::string, std::string>> Attributes(std::string_view manifest) {
  std::vector<std::pair<std::string, std::string>> attributes;
  while (!manifest.empty()) {
    std::size_t end = manifest.find('\n');
    std::string_view line = manifest.substr(0, end);
    // Removes the line and its LF; the last line, with no LF, takes the rest of the manifest.
    manifest.remove_prefix(end == std::string_view::npos ? manifest.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty()) continue;
    // A continuation line loses its leading blank and joins the previous value; one that comes
    // before any attribute is dropped.
    if (line.front() == ' ') {
      if (!attributes.empty()) attributes.back().second += line.substr(1);
      continue;
    }
    const std::size_t colon = line.find(':');
    // A line with no colon is not an attribute and is skipped.
    if (colon == std::string_view::npos) continue;
    std::string_view value = line.substr(colon + 1);
    // Only the single blank after the colon belongs to the syntax; any further blanks stay in the
    // value.
    if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
    attributes.emplace_back(std::string(line.substr(0, colon)), std::string(value));
  }
  return attributes;
}

}  // namespace

std::string JarUrl(std::string_view jar_file_name) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string url;
  for (char c : jar_file_name) {
    const auto b = static_cast<unsigned char>(c);
    const bool unreserved = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' ||
                            b == '.' || b == '_' || b == '~';
    if (unreserved) {
      url.push_back(c);
    } else {
      // Each byte becomes two uppercase hex digits: a blank becomes "%20", and a UTF-8 lead byte
      // 0xE4 becomes "%E4".
      url += '%';
      url += kHex[b >> 4];
      url += kHex[b & 0xF];
    }
  }
  return url;
}

std::string JadBytes(std::string_view manifest, std::string_view jar_url, std::uint64_t jar_size) {
  std::string jad;
  for (const auto& [name, value] : Attributes(manifest)) {
    // Skipping the manifest's own values leaves exactly one of each, the ones appended last.
    if (name == "MIDlet-Jar-URL" || name == "MIDlet-Jar-Size") continue;  // this jar's own, below
    if (name.starts_with("MIDlet-") || name.starts_with("MicroEdition-")) jad += name + ": " + value + "\r\n";
  }
  jad += "MIDlet-Jar-URL: " + std::string(jar_url) + "\r\n";
  jad += "MIDlet-Jar-Size: " + std::to_string(jar_size) + "\r\n";
  return jad;
}

}  // namespace shuxia
