// The two small files made for every volume besides its text: the volume descriptor `0` (nine length-prefixed
// UTF-8 strings the reader shows) and the manifest `META-INF/MANIFEST.MF` (which names the MIDlet on the phone).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/env.h"
#include "base/status.h"

namespace shuxia {

// The vendor on every manifest, and the web address of the project: one pair, used everywhere. The address is
// short on purpose: the window shows it whole in its small link label.
inline constexpr std::u16string_view kVendorName = u"Shuxia";
inline constexpr std::u16string_view kWebAddress = u"https://shuxia.test";

// The descriptor's bytes as percent-hex text, without its leading 0x00 (WritePercentHexFile adds it).
// Fails with kTooLong when a string does not fit its two-byte length.
Result<std::string> VolumeDescriptorHex(std::u16string_view title, std::uint64_t text_size,
                                        std::u16string_view author, std::u16string_view maker);

// The manifest's bytes as percent-hex text. A comma in the MIDlet name would split the MIDlet-1 value on the
// phone, and a line break would end the line: they are written as "，" and a blank.
std::string VolumeManifestHex(std::u16string_view midlet_name);

// The same, as bytes.
Result<std::string> VolumeDescriptorBytes(std::u16string_view title, std::uint64_t text_size,
                                          std::u16string_view author, std::u16string_view maker);
std::string VolumeManifestBytes(std::u16string_view midlet_name);

// Write `0` and `MANIFEST.MF` into `directory`, whole or not at all.
Status WriteVolumeDescriptor(const std::filesystem::path& directory, std::u16string_view title,
                             std::uint64_t text_size, std::u16string_view author, std::u16string_view maker,
                             Env& env = Env::Default());
Status WriteVolumeManifest(const std::filesystem::path& directory, std::u16string_view midlet_name,
                           Env& env = Env::Default());

}  // namespace shuxia
