// The application descriptor (.jad) that goes beside a jar for installs over the air: the phone reads it first,
// shows the MIDlet's name, vendor and size, then fetches the jar from MIDlet-Jar-URL and refuses it unless its
// size is MIDlet-Jar-Size exactly and the attributes both carry agree.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace shuxia {

// `jar_file_name` (UTF-8) as a URL relative to the descriptor: every byte but A–Z, a–z, 0–9 and "-._~"
// percent-encoded, so a blank or a Chinese character cannot end or break the address.
std::string JarUrl(std::string_view jar_file_name);

// The descriptor's bytes (UTF-8): the MIDlet-* and MicroEdition-* attributes of `manifest` (a jar manifest, lines
// ending CR LF or LF, continuation lines starting with a blank) in its order, then MIDlet-Jar-URL and
// MIDlet-Jar-Size; one attribute a line, each line ending CR LF.
std::string JadBytes(std::string_view manifest, std::string_view jar_url, std::uint64_t jar_size);

}  // namespace shuxia
