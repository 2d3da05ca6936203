// OpenCC's conversions without the OpenCC library, for the build that cannot link it (the page): its standard
// configurations and dictionaries exported at build time to plain tables (cmake/conversion_tables.cmake), applied
// by OpenCC's own rules, so that a text converts to the same bytes as with the library.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/env.h"
#include "base/status.h"

namespace shuxia {

// The files of one configuration NAME in a tables folder:
//   NAME.conversion  the configuration: its first line names the segmentation's dictionaries, each further line
//                    one step of the chain; names are separated by blanks, several on a line form a group
//   DICT.table       a dictionary, as `opencc_dict -t text` writes it: a phrase, a tab, what it becomes (the
//                    first of the blank-separated values counts) and a line break, one phrase a line
class ConversionTables {
 public:
  // Reads the configuration `name` and its dictionaries from `directory`. Fails with kRead naming the file that
  // cannot be read, or kBadFormat naming the file and the line that is not in the form above.
  static Result<ConversionTables> Load(const std::filesystem::path& directory, std::string_view name,
                                       Env& env = Env::Default());

  // `utf8` converted as OpenCC's converter converts it: cut into segments at the longest phrases of the
  // segmentation's dictionaries (characters between them forming segments of their own), then each segment
  // through each step of the chain, longest phrase first and a character at a time where no phrase begins.
  // Of a group, the longest phrase of any of its dictionaries counts, the first dictionary's on a tie.
  // REQUIRES: `utf8` is valid UTF-8 without NUL; the result then is too.
  std::string Convert(std::string_view utf8) const;

  // A group of dictionaries, each a map of phrases (and every beginning of a phrase) to what the phrase becomes.
  class Group;

 private:
  // The tables' bytes, which the groups' phrases point into; shared, so that a move keeps them where they are.
  std::vector<std::shared_ptr<const std::string>> files_;
  std::shared_ptr<const Group> segmentation_;
  std::vector<std::shared_ptr<const Group>> chain_;
};

}  // namespace shuxia
