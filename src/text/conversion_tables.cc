#include "text/conversion_tables.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <unordered_map>
#include <utility>

namespace shuxia {
namespace {

// The configuration is a few lines; a dictionary is at most a few megabytes (OpenCC's largest, the phrases of
// simplified to traditional, is about one).
constexpr std::uint64_t kConfigurationBytesLimit = 64 * 1024;
constexpr std::uint64_t kTableBytesLimit = 64 * 1024 * 1024;

// The length of the UTF-8 character that begins with `lead`, as OpenCC steps through a text.
std::size_t CharLength(char lead) {
  const auto byte = static_cast<unsigned char>(lead);
  if (byte < 0x80) return 1;
  if ((byte & 0xE0) == 0xC0) return 2;
  if ((byte & 0xF0) == 0xE0) return 3;
  return 4;
}

// The next line of `text` from *at (without its line break), advancing *at past it.
std::string_view NextLine(std::string_view text, std::size_t* at) {
  const std::size_t end = std::min(text.find('\n', *at), text.size());
  std::string_view line = text.substr(*at, end - *at);
  *at = end + 1;
  return line;
}

// Names of dictionaries in a configuration: letters, digits and underscores, so that each names a file in the
// tables' folder and nothing else.
bool IsTableName(std::string_view name) {
  return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
  });
}

std::vector<std::string_view> Words(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t at = 0;
  while (at < line.size()) {
    const std::size_t end = std::min(line.find(' ', at), line.size());
    if (end > at) words.push_back(line.substr(at, end - at));
    at = end + 1;
  }
  return words;
}

// One dictionary: each phrase, and each beginning of a phrase cut at a character, so that the longest phrase at a
// place is found by reading on while what was read begins some phrase.
class Dictionary {
 public:
  // Reads a table (see the header) whose bytes stay alive as long as the dictionary. Fails with kBadFormat naming
  // `path` and the line.
  Status Read(std::string_view table, const std::filesystem::path& path) {
    std::size_t at = 0;
    for (std::size_t number = 1; at < table.size(); ++number) {
      const std::string_view line = NextLine(table, &at);
      if (line.empty()) continue;
      const std::size_t tab = line.find('\t');
      const std::string_view phrase = line.substr(0, std::min(tab, line.size()));
      const std::vector<std::string_view> values =
          tab == std::string_view::npos ? std::vector<std::string_view>() : Words(line.substr(tab + 1));
      const std::string_view becomes = values.empty() ? std::string_view() : values.front();
      if (phrase.empty() || becomes.empty()) {
        return Status::Error(ErrorKind::kBadFormat, path,
                             "line " + std::to_string(number) + " is not a phrase, a tab and what it becomes");
      }
      for (std::size_t length = 0; length < phrase.size();) {
        length = std::min(phrase.size(), length + CharLength(phrase[length]));
        Entry& entry = entries_[phrase.substr(0, length)];
        if (length == phrase.size() && !entry.phrase) entry = {becomes, true};
      }
    }
    return Status();
  }

  // The length in bytes of the longest phrase that `text` begins with, 0 when none begins it; *becomes is what
  // that phrase becomes.
  std::size_t LongestPhrase(std::string_view text, std::string_view* becomes) const {
    std::size_t longest = 0;
    for (std::size_t length = 0; length < text.size();) {
      length = std::min(text.size(), length + CharLength(text[length]));
      const auto found = entries_.find(text.substr(0, length));
      if (found == entries_.end()) break;
      if (found->second.phrase) {
        longest = length;
        *becomes = found->second.becomes;
      }
    }
    return longest;
  }

 private:
  struct Entry {
    std::string_view becomes;
    bool phrase = false;  // false: only the beginning of longer phrases
  };
  std::unordered_map<std::string_view, Entry> entries_;
};

}  // namespace

class ConversionTables::Group {
 public:
  explicit Group(std::vector<std::shared_ptr<const Dictionary>> dictionaries)
      : dictionaries_(std::move(dictionaries)) {}

  // As Dictionary::LongestPhrase, over the group: the longest of any dictionary's, the first one's on a tie.
  std::size_t LongestPhrase(std::string_view text, std::string_view* becomes) const {
    std::size_t longest = 0;
    for (const auto& dictionary : dictionaries_) {
      std::string_view its;
      const std::size_t length = dictionary->LongestPhrase(text, &its);
      if (length > longest) {
        longest = length;
        *becomes = its;
      }
    }
    return longest;
  }

  // One step of the chain over one segment.
  std::string Convert(std::string_view segment) const {
    std::string converted;
    converted.reserve(segment.size());
    for (std::size_t at = 0; at < segment.size();) {
      std::string_view becomes;
      std::size_t length = LongestPhrase(segment.substr(at), &becomes);
      if (length == 0) {
        length = std::min(segment.size() - at, CharLength(segment[at]));
        becomes = segment.substr(at, length);
      }
      converted += becomes;
      at += length;
    }
    return converted;
  }

 private:
  std::vector<std::shared_ptr<const Dictionary>> dictionaries_;
};

Result<ConversionTables> ConversionTables::Load(const std::filesystem::path& directory, std::string_view name,
                                                Env& env) {
  const std::filesystem::path configuration_path = directory / (std::string(name) + ".conversion");
  std::string configuration;
  if (Status read = env.ReadFile(configuration_path, kConfigurationBytesLimit, &configuration); !read.ok()) {
    return read;
  }

  ConversionTables tables;
  std::map<std::string, std::shared_ptr<const Dictionary>, std::less<>> dictionaries;  // each read once
  std::size_t at = 0;
  for (std::size_t number = 1; at < configuration.size(); ++number) {
    const std::string_view line = NextLine(configuration, &at);
    std::vector<std::shared_ptr<const Dictionary>> group;
    for (std::string_view table_name : Words(line)) {
      if (!IsTableName(table_name)) {
        return Status::Error(ErrorKind::kBadFormat, configuration_path,
                             "line " + std::to_string(number) + " names no table: " + std::string(table_name));
      }
      if (auto known = dictionaries.find(table_name); known != dictionaries.end()) {
        group.push_back(known->second);
        continue;
      }
      const std::filesystem::path table_path = directory / (std::string(table_name) + ".table");
      auto bytes = std::make_shared<std::string>();
      if (Status read = env.ReadFile(table_path, kTableBytesLimit, bytes.get()); !read.ok()) return read;
      auto dictionary = std::make_shared<Dictionary>();
      if (Status parsed = dictionary->Read(*bytes, table_path); !parsed.ok()) return parsed;
      tables.files_.push_back(std::move(bytes));
      dictionaries.emplace(std::string(table_name), dictionary);
      group.push_back(std::move(dictionary));
    }
    if (group.empty()) continue;
    auto made = std::make_shared<const Group>(std::move(group));
    if (!tables.segmentation_) {
      tables.segmentation_ = std::move(made);
    } else {
      tables.chain_.push_back(std::move(made));
    }
  }
  if (!tables.segmentation_ || tables.chain_.empty()) {
    return Status::Error(ErrorKind::kBadFormat, configuration_path, "no segmentation and steps");
  }
  return tables;
}

std::string ConversionTables::Convert(std::string_view utf8) const {
  // The segments: each phrase of the segmentation's dictionaries that begins where the one before ended, and the
  // runs of characters between them.
  std::vector<std::string> segments;
  std::size_t run = 0;
  for (std::size_t at = 0; at < utf8.size();) {
    std::string_view unused;
    const std::size_t length = segmentation_->LongestPhrase(utf8.substr(at), &unused);
    if (length == 0) {
      at += std::min(utf8.size() - at, CharLength(utf8[at]));
      continue;
    }
    if (at > run) segments.emplace_back(utf8.substr(run, at - run));
    segments.emplace_back(utf8.substr(at, length));
    at += length;
    run = at;
  }
  if (run < utf8.size()) segments.emplace_back(utf8.substr(run));

  for (const auto& step : chain_) {
    for (std::string& segment : segments) segment = step->Convert(segment);
  }
  std::string converted;
  for (const std::string& segment : segments) converted += segment;
  return converted;
}

}  // namespace shuxia
