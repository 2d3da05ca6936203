// The Make operation: one press of 制作 (or one book on the command line) from a plain request to finished .jar
// volumes. The front ends copy their inputs into a MakeRequest, call Make and show the MakeOutcome; they decide
// nothing about success themselves.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "packaging/deflate.h"
#include "text/env.h"

namespace shuxia {

// The window's five option buttons, in order.
enum class SizeOption { kDefault, k200k, k500k, k800k, k1500k };

struct MakeRequest {
  std::u16string bookname;  // Text1, as typed: must not be empty
  std::u16string author;    // Text2, as typed: must not be empty
  std::u16string maker;     // Text3, as typed: empty becomes "匿名"
  std::filesystem::path filename;  // Text4: the book
  SizeOption size = SizeOption::kDefault;
  bool chinese_file_names = true;  // Check1: the MIDlet is named after the title, not its initials
  std::filesystem::path output_root;            // where the work directory is made
  std::filesystem::path application_directory;  // holds the template archive y.dat

  // Compression: how hard the entries made for each volume are deflated, 1 (fastest) to 12 (smallest).
  int level = kDefaultDeflateLevel;
};

// Which message the user sees. The first five are the window's own; the rest are failures we report.
enum class OutcomeKind {
  kMissingTitle,    // "请输入书名"
  kMissingAuthor,   // "请输入作者"
  kMissingSource,   // "请选择TXT文件"
  kNotAnsi,         // "请把TXT转换为ANSI格式"
  kMade,            // "生成成功"
  kBadTitle,        // the title cannot be a directory name; nothing was created
  kSourceUnreadable,
  kSourceTooLarge,
  kTemplateUnusable,
  kOutputFailed,    // the work directory or a jar could not be made
  kTooLong,         // a title, author or maker too long for the volume descriptor
  kBadLevel,        // a compression level outside 1..12; nothing was created
};

// Message box icons, by their classic style values.
enum class MessageStyle { kWarning = 48, kInformation = 64 };

struct MakeOutcome {
  OutcomeKind kind = OutcomeKind::kMade;
  MessageStyle style = MessageStyle::kInformation;
  std::string message;  // UTF-8, exactly what the user is shown (with path and reason for failures)
  std::filesystem::path work_directory;   // empty when none was created
  std::vector<std::filesystem::path> jars;  // the volumes made, in order; empty unless kind == kMade
  Status error;  // the underlying failure, for kSourceUnreadable and later kinds

  // Chapters, when kind == kMade: the headings found in the book, and how many of them a volume's chapter list
  // left out because it was full (it lists at most 65535).
  std::size_t chapters = 0;
  std::size_t chapters_left_out = 0;

  bool ok() const { return kind == OutcomeKind::kMade; }
};

// Characters per volume for 200k, 500k, 800K and 1500K.
inline constexpr std::array<std::int32_t, 4> kPartSizes = {170000, 476000, 780000, 1400000};

struct MakeOptions {
  Env* env = nullptr;  // null: the real file system
  std::array<std::int32_t, 4> part_sizes = kPartSizes;  // tests scale these down
  unsigned threads = 0;  // volumes built at once; 0: one per core
  // Called after each volume is finished, from the calling thread: (volumes done, volumes in all).
  std::function<void(int, int)> progress;
};

// Runs the whole road: validation, names, the work directory, the volumes. Never throws.
MakeOutcome Make(const MakeRequest& request, const MakeOptions& options = {});

}  // namespace shuxia
