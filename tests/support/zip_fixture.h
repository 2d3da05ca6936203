// Small zip archives for tests, and a reader of the raw local headers that phones' installers look at.
#pragma once

#include <cstdint>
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

}  // namespace shuxia::testing
