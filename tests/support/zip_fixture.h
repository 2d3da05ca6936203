// Small zip archives for tests, and a reader of the raw local headers that phones' installers look at.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace shuxia::testing {

// A stored-or-deflated archive of (name, data) entries, in order.
std::string MakeZip(const std::vector<std::pair<std::string, std::string>>& entries);

// A template like y.dat: the manifest first, then two class files.
std::string MakeTemplate();

struct LocalHeader {
  std::string name;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint32_t compressed_size = 0;
  std::uint32_t size = 0;
  std::uint16_t extra_length = 0;
};

// The local headers in file order, read straight from the bytes.
std::vector<LocalHeader> ReadLocalHeaders(const std::string& zip);

// Every entry's (name, uncompressed data), in central directory order, read with libzip; empty on error.
std::vector<std::pair<std::string, std::string>> ReadEntries(const std::string& zip);

// The data of the entry `name` in the jar at `path`; "<missing>" when there is none.
std::string EntryOf(const std::filesystem::path& path, const std::string& name);

// The text of a part text file, without its FF FE mark and its closing CR LF.
std::u16string DecodePartText(const std::string& bytes);

}  // namespace shuxia::testing
