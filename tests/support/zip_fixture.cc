/*
 * Builds zip archives in memory with libzip and reads them back two ways: ReadEntries decompresses
 * through libzip, while ReadLocalHeaders walks the raw local headers at the zip format's fixed
 * offsets. EntryOf and DecodePartText build on these to pull one jar entry and turn a part text
 * back into UTF-16.
 */
#include "support/zip_fixture.h"

#include <zip.h>

#include <cstring>

#include "support/temp_dir.h"

namespace shuxia::testing {
namespace {

std::uint32_t Le(const std::string& b, std::size_t at, int width) {
  std::uint32_t v = 0;
  // The highest-addressed byte is shifted in first, so 50 4B 03 04 reads as 0x04034B50, the local
  // header signature.
  for (int i = width - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

}  // namespace

std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  // Keeping the source stops zip_close from freeing it, so the finished archive can still be read
  // back from it.
  zip_source_keep(buffer);
  zip_t* za = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
  for (const auto& [name, data] : entries) {
    zip_source_t* s = zip_source_buffer(za, data.data(), data.size(), 0);
    zip_int64_t i = zip_file_add(za, name.c_str(), s, 0);
    zip_set_file_compression(za, static_cast<zip_uint64_t>(i), ZIP_CM_DEFLATE, 9);
    // A fixed level and modification time keep the archive from depending on when the test runs.
    zip_file_set_mtime(za, static_cast<zip_uint64_t>(i), 1262304000, 0);
  }
  zip_close(za);
  zip_stat_t st;
  zip_source_stat(buffer, &st);
  std::string bytes(static_cast<std::size_t>(st.size), '\0');
  zip_source_open(buffer);
  zip_source_read(buffer, bytes.data(), bytes.size());
  zip_source_close(buffer);
  zip_source_free(buffer);
  return bytes;
}

std::string MakeTemplate() {
  return MakeZip({
      {"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\nMIDlet-1: Template, , TomeView\r\n"},
      {"TomeView.class", std::string("\xCA\xFE\xBA\xBE", 4) + std::string(300, 'x')},
      {"Page.class", std::string("\xCA\xFE\xBA\xBE", 4) + std::string(200, 'y')},
  });
}

std::vector<LocalHeader> ReadLocalHeaders(const std::string& zip) {
  std::vector<LocalHeader> headers;
  std::size_t at = 0;
  // The walk stops at the first place without the signature, such as the central directory, or
  // when fewer than the 30 fixed header bytes remain.
  while (at + 30 <= zip.size() && Le(zip, at, 4) == 0x04034b50) {
    LocalHeader h;
    h.flags = static_cast<std::uint16_t>(Le(zip, at + 6, 2));
    h.method = static_cast<std::uint16_t>(Le(zip, at + 8, 2));
    h.crc = Le(zip, at + 14, 4);
    h.compressed_size = Le(zip, at + 18, 4);
    h.size = Le(zip, at + 22, 4);
    auto name_length = Le(zip, at + 26, 2);
    h.extra_length = static_cast<std::uint16_t>(Le(zip, at + 28, 2));
    h.name = zip.substr(at + 30, name_length);
    // The next header starts after the 30 fixed bytes, the name, the extra field and the
    // compressed data.
    at += 30 + name_length + h.extra_length + h.compressed_size;
    headers.push_back(h);
  }
  return headers;
}

std::vector<std::pair<std::string, std::string>> ReadEntries(const std::string& zip) {
  std::vector<std::pair<std::string, std::string>> entries;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(zip.data(), zip.size(), 0, &error);
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!za) {
    // A failed open leaves the source with the caller, so it is freed here.
    zip_source_free(src);
    return entries;
  }
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, static_cast<zip_uint64_t>(i), 0, &st);
    std::string data(static_cast<std::size_t>(st.size), '\0');
    zip_file_t* f = zip_fopen_index(za, static_cast<zip_uint64_t>(i), 0);
    zip_int64_t n = f ? zip_fread(f, data.data(), data.size()) : -1;
    if (f) zip_fclose(f);
    // A short or failed read of any entry makes the whole result empty.
    if (n != static_cast<zip_int64_t>(st.size)) return {};
    entries.emplace_back(st.name, data);
  }
  zip_discard(za);
  return entries;
}

std::string EntryOf(const std::filesystem::path& path, const std::string& name) {
  for (auto& [n, data] : ReadEntries(ReadBytes(path))) {
    if (n == name) return data;
  }
  return "<missing>";
}

std::u16string DecodePartText(const std::string& bytes) {
  std::u16string text;
  // Starts past the two-byte mark and stops before the last four bytes; for FF FE 61 00 0D 00 0A
  // 00 only i = 2 passes, giving "a".
  for (std::size_t i = 2; i + 4 < bytes.size(); i += 2) {
    text.push_back(static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) |
                                         static_cast<std::uint8_t>(bytes[i + 1]) << 8));
  }
  return text;
}

}  // namespace shuxia::testing
