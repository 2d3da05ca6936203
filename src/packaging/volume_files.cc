/*
 * Builds the two side files of a volume, the descriptor `0` and the manifest, first as percent-hex
 * text and then as bytes or files. The Hex functions assemble the text, the Bytes functions decode
 * it with MustDecode, and the Write functions hand it to WritePercentHexFile. The descriptor's hex
 * lacks a leading 0x00: VolumeDescriptorBytes prepends it itself and WriteVolumeDescriptor asks
 * WritePercentHexFile for it, so both give the same bytes.
 */
#include "packaging/volume_files.h"

#include <cassert>

#include "packaging/percent_hex.h"

namespace shuxia {
namespace {

// Digits are pushed on the front, so 305 gives "5", then "05", then "305"; the do-while makes zero
// come out as "0" rather than empty.
std::u16string Decimal(std::uint64_t n) {
  std::u16string digits;
  do {
    digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
    n /= 10;
  } while (n != 0);
  return digits;
}

// The hex comes from this file's own builders, so a decoding failure is only asserted; without
// asserts the result is returned unchecked.
std::string MustDecode(std::string_view hex) {
  std::string bytes;
  bool ok = PercentHexToBytes(hex, &bytes);
  assert(ok);
  (void)ok;
  return bytes;
}

}  // namespace

Result<std::string> VolumeDescriptorHex(std::u16string_view title, std::uint64_t text_size,
                                        std::u16string_view author, std::u16string_view maker) {
  const std::u16string title_string = u"书名：" + std::u16string(title);
  const std::u16string info_string = u"1," + Decimal(text_size) + u"," + std::u16string(title);
  const std::u16string author_string = u"作者：" + std::u16string(author);
  const std::u16string maker_string = u"制作：" + std::u16string(maker);

  // Fixed runs and length-prefixed strings, in the order the reader reads them: "0", the title, "1", the
  // info, "", the title again, the author, the maker, the end mark.
  std::string hex = "%01%30";
  Status too_long;
  // Only the first failing string's status is kept; the later strings are still tried, and the
  // partly built hex is thrown away when that status is returned.
  auto add_string = [&](std::u16string_view s) {
    Result<std::string> prefixed = z2code(s);
    if (!prefixed.ok() && too_long.ok()) too_long = prefixed.status();
    if (prefixed.ok()) hex += prefixed.value();
  };
  add_string(title_string);
  hex += "%00%01%31";
  add_string(info_string);
  hex += "%00%00";
  add_string(title_string);
  add_string(author_string);
  add_string(maker_string);
  add_string(u"====^-^====");
  if (!too_long.ok()) return too_long;
  return hex;
}

std::string VolumeManifestHex(std::u16string_view midlet_name) {
  std::u16string name(midlet_name);
  for (char16_t& c : name) {
    if (c == u',') c = u'，';
    // Every control character and DEL becomes a blank, not only line breaks.
    if (c < 0x20 || c == 0x7F) c = u' ';
  }
  // Appended line by line: GCC 12 at -O3 warns falsely (-Wrestrict) on a literal + a temporary std::u16string.
  std::u16string text =
      u"Manifest-Version: 1.0\r\n"
      u"MicroEdition-Configuration: CLDC-1.0\r\n"
      u"MIDlet-Version: 1.06\r\n"
      u"Created-By: 1.4.2 (Sun Microsystems Inc.)\r\n";
  text.append(u"MIDlet-Vendor: ").append(kVendorName).append(u"\r\n");
  text.append(u"MicroEdition-Profile: MIDP-1.0\r\n");
  text.append(u"MIDlet-1: ").append(name).append(u", , TomeView\r\n");
  text.append(u"MIDlet-Name: ").append(name).append(u"\r\n");
  text.append(u"MIDlet-Info-URL: ").append(kWebAddress);
  return vbGB2UTF(text);
}

Result<std::string> VolumeDescriptorBytes(std::u16string_view title, std::uint64_t text_size,
                                          std::u16string_view author, std::u16string_view maker) {
  Result<std::string> hex = VolumeDescriptorHex(title, text_size, author, maker);
  if (!hex.ok()) return hex.status();
  // Appended, not '\0' + a temporary: GCC 12 at -O3 warns falsely (-Wrestrict) on that.
  std::string bytes(1, '\0');
  return bytes.append(MustDecode(hex.value()));
}

std::string VolumeManifestBytes(std::u16string_view midlet_name) {
  return MustDecode(VolumeManifestHex(midlet_name));
}

Status WriteVolumeDescriptor(const std::filesystem::path& directory, std::u16string_view title,
                             std::uint64_t text_size, std::u16string_view author, std::u16string_view maker,
                             Env& env) {
  const std::filesystem::path path = directory / "0";
  Result<std::string> hex = VolumeDescriptorHex(title, text_size, author, maker);
  // The error is remade so that it names the file being written.
  if (!hex.ok()) return Status::Error(ErrorKind::kTooLong, path, hex.status().reason());
  return WritePercentHexFile(path, hex.value(), /*leading_zero=*/true, env);
}

Status WriteVolumeManifest(const std::filesystem::path& directory, std::u16string_view midlet_name, Env& env) {
  // The manifest, unlike the descriptor, is written without a leading 0x00.
  return WritePercentHexFile(directory / "MANIFEST.MF", VolumeManifestHex(midlet_name), /*leading_zero=*/false,
                             env);
}

}  // namespace shuxia
