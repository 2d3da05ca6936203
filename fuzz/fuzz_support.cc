/*
 * Test helpers: an Env whose files live in a std::map, a writer of zip archives of stored entries
 * laid out byte by byte, and checkers that read archives back. RawZip writes little-endian fields
 * with Put. JarProblem reads those fields with Get, but first hands the archive to Entries, which
 * reads every entry through libzip. JavaReader reads big-endian numbers and modified UTF-8 from a
 * cursor that moves past each value it takes.
 */
#include "fuzz_support.h"

#include <zip.h>

#include <cerrno>
#include <set>

namespace shuxia::fuzz {
namespace {

// Appends the low `width` bytes, least significant first: Put(s, 0x04034b50, 4) appends 50 4B 03
// 04, and a 2-byte field of 65536 is written as 0.
void Put(std::string* out, std::uint32_t value, int width) {
  for (int i = 0; i < width; ++i) out->push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Inverse of Put. It reads b[at] to b[at + width - 1] without checking, so callers bound those
// positions first.
std::uint32_t Get(std::string_view b, std::size_t at, int width) {
  std::uint32_t v = 0;
  for (int i = width - 1; i >= 0; --i) v = v << 8 | static_cast<std::uint8_t>(b[at + static_cast<std::size_t>(i)]);
  return v;
}

// The CRC-32 that zip stores, computed one bit at a time.
std::uint32_t Crc32(std::string_view data) {
  std::uint32_t crc = 0xFFFFFFFFu;
  for (char c : data) {
    crc ^= static_cast<std::uint8_t>(c);
    for (int k = 0; k < 8; ++k) crc = crc & 1 ? (crc >> 1) ^ 0xEDB88320u : crc >> 1;
  }
  return ~crc;
}

}  // namespace

// `contents` is empty after either failure. The limit is exclusive: with limit 10, a 10-byte file
// is refused as too large.
Status MemoryEnv::ReadFile(const std::filesystem::path& path, std::uint64_t limit, std::string* contents) {
  contents->clear();
  auto it = files.find(path);
  if (it == files.end()) return Status::FromErrno(ErrorKind::kRead, path, ENOENT);
  if (it->second.size() >= limit) return Status::Error(ErrorKind::kTooLarge, path, "too large");
  *contents = it->second;
  return Status();
}

Status MemoryEnv::WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes) {
  files[path] = std::string(bytes);
  return Status();
}

// Directories are not recorded, so TypeOf never reports one.
Status MemoryEnv::CreateDirectory(const std::filesystem::path&, bool* already_exists) {
  *already_exists = false;
  return Status();
}

EntryType MemoryEnv::TypeOf(const std::filesystem::path& path) {
  return files.count(path) ? EntryType::kRegular : EntryType::kNone;
}

Status MemoryEnv::RemoveFile(const std::filesystem::path& path) {
  files.erase(path);
  return Status();
}

Status MemoryEnv::FileSize(const std::filesystem::path& path, std::uint64_t* size) {
  auto it = files.find(path);
  *size = it == files.end() ? 0 : it->second.size();
  return it == files.end() ? Status::FromErrno(ErrorKind::kRead, path, ENOENT) : Status();
}

// Local headers, names and data go into `zip`, while each central record, holding its local
// header's offset, collects in `central`; the central directory, the optional locator and the end
// record follow. Both size fields hold the data's length whatever `method` is. `wrong_crc` flips
// the CRC's lowest bit in both headers, so the headers agree with each other but not with the
// data.
std::string RawZip(const std::vector<RawEntry>& entries, bool zip64_locator, std::string_view comment) {
  std::string zip;
  std::string central;
  for (const RawEntry& e : entries) {
    const auto offset = static_cast<std::uint32_t>(zip.size());
    const std::uint32_t crc = Crc32(e.data) ^ (e.wrong_crc ? 1u : 0u);
    const auto size = static_cast<std::uint32_t>(e.data.size());
    const auto name_length = static_cast<std::uint32_t>(e.name.size());
    Put(&zip, 0x04034b50, 4);
    Put(&zip, 20, 2);
    Put(&zip, e.flags, 2);
    Put(&zip, e.method, 2);
    Put(&zip, 0, 4);  // time and date
    Put(&zip, crc, 4);
    Put(&zip, size, 4);
    Put(&zip, size, 4);
    Put(&zip, name_length, 2);
    Put(&zip, 0, 2);
    zip += e.name;
    zip += e.data;
    Put(&central, 0x02014b50, 4);
    Put(&central, 20, 2);
    Put(&central, 20, 2);
    Put(&central, e.flags, 2);
    Put(&central, e.method, 2);
    Put(&central, 0, 4);
    Put(&central, crc, 4);
    Put(&central, size, 4);
    Put(&central, size, 4);
    Put(&central, name_length, 2);
    Put(&central, 0, 2);  // extra
    Put(&central, 0, 2);  // comment
    Put(&central, 0, 2);  // disk
    Put(&central, 0, 2);  // internal attributes
    Put(&central, 0, 4);  // external attributes
    Put(&central, offset, 4);
    central += e.name;
  }
  const auto central_offset = static_cast<std::uint32_t>(zip.size());
  zip += central;
  if (zip64_locator) {
    Put(&zip, 0x07064b50, 4);
    Put(&zip, 0, 4);
    // The offset field gets the current length, which is 8 bytes into the locator itself; no zip64
    // end record is written.
    Put(&zip, static_cast<std::uint32_t>(zip.size()), 4);
    Put(&zip, 0, 4);
    Put(&zip, 1, 4);
  }
  const auto count = static_cast<std::uint32_t>(entries.size());
  Put(&zip, 0x06054b50, 4);
  Put(&zip, 0, 2);
  Put(&zip, 0, 2);
  Put(&zip, count, 2);
  Put(&zip, count, 2);
  Put(&zip, static_cast<std::uint32_t>(central.size()), 4);
  Put(&zip, central_offset, 4);
  Put(&zip, static_cast<std::uint32_t>(comment.size()), 2);
  zip += comment;
  return zip;
}

// The buffer source does not free `zip`'s bytes, so `zip` must outlive it. A source that fails to
// open is still ours to free; once opened, zip_discard frees it. `ok` becomes true only when every
// entry was stated, opened and read to its end; entries read before a failure are still returned.
std::vector<std::pair<std::string, std::string>> Entries(const std::string& zip, bool* ok, int flags) {
  std::vector<std::pair<std::string, std::string>> entries;
  *ok = false;
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* src = zip_source_buffer_create(zip.data(), zip.size(), 0, &error);
  if (!src) return entries;
  zip_t* za = zip_open_from_source(src, ZIP_RDONLY | flags, &error);
  zip_error_fini(&error);
  if (!za) {
    zip_source_free(src);
    return entries;
  }
  bool good = true;
  for (zip_int64_t i = 0; good && i < zip_get_num_entries(za, 0); ++i) {
    auto index = static_cast<zip_uint64_t>(i);
    zip_stat_t st;
    zip_file_t* file = nullptr;
    if (zip_stat_index(za, index, 0, &st) != 0 || !(file = zip_fopen_index(za, index, 0))) {
      good = false;
      break;
    }
    std::string data;
    char buffer[65536];
    zip_int64_t n;
    while ((n = zip_fread(file, buffer, sizeof buffer)) > 0) data.append(buffer, static_cast<std::size_t>(n));
    // zip_fread returns 0 at the entry's end and a negative value on error.
    if (n < 0) good = false;
    zip_fclose(file);
    entries.emplace_back(st.name ? st.name : "", std::move(data));
  }
  zip_discard(za);
  *ok = good;
  return entries;
}

std::string JarProblem(const std::string& jar, const std::vector<std::string>& ours) {
  bool ok = false;
  auto entries = Entries(jar, &ok, 0);
  if (!ok) return "libzip cannot read every entry back";
  std::set<std::string> names;
  for (const auto& [name, data] : entries) {
    if (!names.insert(name).second) return "two entries named " + name;
  }
  // Only both signatures together count, and they are found anywhere in the archive, entry data
  // included.
  if (jar.find(std::string_view("PK\x06\x06", 4)) != std::string::npos &&
      jar.find(std::string_view("PK\x06\x07", 4)) != std::string::npos) {
    return "zip64 end records";
  }

  // Walk the central directory from the end record and look at the local header of each entry we wrote.
  // The end record is the last signature whose comment reaches exactly to the end of the archive.
  std::size_t eocd = jar.size() >= 22 ? jar.size() - 22 : std::string::npos;
  // Example: a 100-byte archive with a 5-byte comment is searched from 78 down to 73, where 73 +
  // 22 + 5 reaches 100. A scan that reaches 0 stops there, and the next check catches the miss.
  while (eocd != std::string::npos && eocd != 0 &&
         (Get(jar, eocd, 4) != 0x06054b50 || eocd + 22 + Get(jar, eocd + 20, 2) != jar.size())) {
    --eocd;
  }
  if (eocd == std::string::npos || Get(jar, eocd, 4) != 0x06054b50) return "no end record";
  // Readers that search from the back stop at the last signature they meet.
  if (jar.find(std::string_view("PK\x05\x06", 4), eocd + 4) != std::string::npos) {
    return "an end record inside the archive comment";
  }
  // In the end record, the central directory offset is at +16 and the total entry count at +10.
  std::size_t at = Get(jar, eocd + 16, 4);
  const std::uint32_t count = Get(jar, eocd + 10, 2);
  for (std::uint32_t i = 0; i < count; ++i) {
    if (at + 46 > jar.size() || Get(jar, at, 4) != 0x02014b50) return "broken central directory";
    const std::uint32_t crc = Get(jar, at + 16, 4);
    const std::uint32_t compressed = Get(jar, at + 20, 4);
    const std::uint32_t size = Get(jar, at + 24, 4);
    const std::size_t name_length = Get(jar, at + 28, 2);
    const std::size_t local = Get(jar, at + 42, 4);
    if (at + 46 + name_length > jar.size()) return "broken central directory";
    const std::size_t at_entry = at;
    const std::string name = jar.substr(at + 46, name_length);
    // Skips the name, extra field and comment before any `continue`, so the next pass starts at
    // the next record.
    at += 46 + name_length + Get(jar, at + 30, 2) + Get(jar, at + 32, 2);
    // Local header fields: flags at +6, method +8, CRC +14, sizes +18 and +22, extra length +28,
    // name from +30.
    if (local + 30 > jar.size() || Get(jar, local, 4) != 0x04034b50) return "no local header for " + name;
    if (Get(jar, local + 8, 2) != Get(jar, at_entry + 10, 2) || jar.compare(local + 30, name_length, name) != 0) {
      return name + ": local header names another entry or method";
    }
    // Entries not in `ours` only need a matching name and method.
    bool is_ours = false;
    for (const auto& o : ours) is_ours = is_ours || o == name;
    if (!is_ours) continue;
    if (Get(jar, local + 6, 2) & 8) return name + " has a data descriptor";
    if (Get(jar, local + 8, 2) != 8) return name + " is not deflated";
    if (Get(jar, local + 14, 4) != crc || Get(jar, local + 18, 4) != compressed || Get(jar, local + 22, 4) != size) {
      return name + ": local header disagrees with the central directory";
    }
    if (Get(jar, local + 28, 2) != 0) return name + " has an extra field";
  }
  return {};
}

// Big-endian, like DataInputStream: bytes 01 02 with width 2 give 0x0102. With too few bytes left
// it returns false without moving `at`.
bool JavaReader::Unsigned(int width, std::uint32_t* value) {
  if (at + static_cast<std::size_t>(width) > bytes.size()) return false;
  *value = 0;
  for (int i = 0; i < width; ++i) *value = *value << 8 | static_cast<std::uint8_t>(bytes[at++]);
  return true;
}

// Reads a 2-byte length, then the one-, two- and three-byte forms: C3 A9 gives (0x03 << 6) | 0x29
// = U+00E9. Any other form, or one crossing the end, returns false with `at` left inside the
// string.
bool JavaReader::Utf(std::u16string* text) {
  std::uint32_t length = 0;
  if (!Unsigned(2, &length) || at + length > bytes.size()) return false;
  const std::size_t end = at + length;
  text->clear();
  while (at < end) {
    const auto b = static_cast<std::uint8_t>(bytes[at]);
    auto next = [&](std::size_t i) { return static_cast<std::uint8_t>(bytes[at + i]); };
    if (b < 0x80) {
      text->push_back(b);
      at += 1;
    } else if ((b & 0xE0) == 0xC0 && at + 2 <= end && (next(1) & 0xC0) == 0x80) {
      text->push_back(static_cast<char16_t>((b & 0x1F) << 6 | (next(1) & 0x3F)));
      at += 2;
    } else if ((b & 0xF0) == 0xE0 && at + 3 <= end && (next(1) & 0xC0) == 0x80 && (next(2) & 0xC0) == 0x80) {
      text->push_back(static_cast<char16_t>((b & 0x0F) << 12 | (next(1) & 0x3F) << 6 | (next(2) & 0x3F)));
      at += 3;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace shuxia::fuzz
