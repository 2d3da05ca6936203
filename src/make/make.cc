#include "make/make.h"

#include <algorithm>
#include <exception>
#include <new>
#include <thread>

#include "make/names.h"
#include "packaging/chapter_list.h"
#include "packaging/jar.h"
#include "packaging/volume.h"
#include "text/book.h"
#include "text/chapters.h"
#include "text/code_page.h"
#include "text/initials.h"

namespace shuxia {
namespace {

namespace fs = std::filesystem;

MakeOutcome Warn(OutcomeKind kind, std::string message) {
  MakeOutcome outcome;
  outcome.kind = kind;
  outcome.style = MessageStyle::kWarning;
  outcome.message = std::move(message);
  return outcome;
}

// "<what>：<path>（<reason>）"
MakeOutcome Fail(OutcomeKind kind, std::string_view what, const Status& error) {
  std::string message(what);
  if (!error.path().empty()) message += "：" + error.path().string();
  if (!error.reason().empty()) message += "（" + error.reason() + "）";
  MakeOutcome outcome = Warn(kind, std::move(message));
  outcome.error = error;
  return outcome;
}

// The outcome for a failure while the volumes were being made.
MakeOutcome FailVolumes(const Status& error) {
  switch (error.kind()) {
    case ErrorKind::kTooLong: return Fail(OutcomeKind::kTooLong, "书名、作者或制作者太长", error);
    case ErrorKind::kTemplate: return Fail(OutcomeKind::kTemplateUnusable, "无法使用模板文件y.dat", error);
    default: return Fail(OutcomeKind::kOutputFailed, "无法写入文件", error);
  }
}

bool IsHidden(const fs::path& path) {
  std::string name = path.filename().string();
  return !name.empty() && name[0] == '.';
}

// The work directory: the title under the output root, with the counter's digits appended to the candidate as
// it grows (Book, Book1, Book12, …) while an entry of that name exists. Creating is the test: it cannot race
// with another Make, and each try makes the name longer, so the loop ends.
Result<fs::path> CreateWorkDirectory(const fs::path& output_root, const std::u16string& title, Env& env) {
  std::u16string candidate = title;
  for (int counter = 1;; ++counter) {
    fs::path path = output_root / candidate;
    bool already_exists = false;
    Status status = env.CreateDirectory(path, &already_exists);
    if (!status.ok()) return status;
    if (!already_exists) return path;
    for (char c : std::to_string(counter)) candidate.push_back(static_cast<char16_t>(c));
  }
}

// How many headings the volumes' chapter lists leave out for want of room.
std::size_t ChaptersLeftOut(std::u16string_view text, const std::vector<Heading>& headings, SizeOption size,
                            const std::array<std::int32_t, 4>& part_sizes) {
  // A volume lists its own headings and at most one carried over from before it: all from the book.
  if (headings.size() <= kMaxVolumeChapters) return 0;
  const std::size_t part = size == SizeOption::kDefault
                               ? text.size()
                               : static_cast<std::size_t>(part_sizes[static_cast<std::size_t>(size) - 1]);
  std::size_t left_out = 0;
  for (std::size_t start = 0; start < text.size(); start += part) {
    const std::size_t count = VolumeChapterCount(text, headings, start, std::min(part, text.size() - start));
    left_out += count > kMaxVolumeChapters ? count - kMaxVolumeChapters : 0;
  }
  return left_out;
}

MakeOutcome MakeVolumes(const MakeRequest& request, const MakeOptions& options) {
  Env& env = options.env ? *options.env : Env::Default();

  if (request.bookname.empty()) return Warn(OutcomeKind::kMissingTitle, "请输入书名");
  if (request.author.empty()) return Warn(OutcomeKind::kMissingAuthor, "请输入作者");
  const std::u16string maker = request.maker.empty() ? u"匿名" : request.maker;
  if (request.filename.empty() || env.TypeOf(request.filename) != EntryType::kRegular ||
      IsHidden(request.filename)) {
    return Warn(OutcomeKind::kMissingSource, "请选择TXT文件");
  }
  if (std::string problem = TitleProblem(request.bookname); !problem.empty()) {
    return Warn(OutcomeKind::kBadTitle, std::move(problem));
  }

  if (request.level < kMinDeflateLevel || request.level > kMaxDeflateLevel) {
    return Warn(OutcomeKind::kBadLevel, "压缩级别须为1到12：" + std::to_string(request.level));
  }

  const std::u16string initials = GetTextFirstLetter(request.bookname);
  VolumeBook book;
  book.an = request.chinese_file_names ? request.bookname : initials;
  if (book.an.empty()) book.an = u"book";
  book.bn = FileStem(initials);
  book.bookname = request.bookname;
  book.author = request.author;
  book.maker = maker;
  book.level = request.level;

  // A broken installation is reported before anything is created.
  Result<JarTemplate> y_dat = JarTemplate::Load(request.application_directory / "y.dat", env);
  if (!y_dat.ok()) return Fail(OutcomeKind::kTemplateUnusable, "无法使用模板文件y.dat", y_dat.status());

  Result<fs::path> work_directory = CreateWorkDirectory(request.output_root, request.bookname, env);
  if (!work_directory.ok()) return Fail(OutcomeKind::kOutputFailed, "无法创建目录", work_directory.status());
  book.pathlood = work_directory.value();

  // The work directory exists before the book is read: a refused book leaves it behind, empty.
  MakeOutcome outcome;
  Book source = InputFileText(request.filename, env);
  switch (source.status.kind()) {
    case ErrorKind::kNone: break;
    case ErrorKind::kByteOrderMark: outcome = Warn(OutcomeKind::kNotAnsi, "请把TXT转换为ANSI格式"); break;
    case ErrorKind::kTooLarge:
      outcome = Fail(OutcomeKind::kSourceTooLarge, "TXT文件太大（须小于2 GiB）", source.status);
      break;
    default: outcome = Fail(OutcomeKind::kSourceUnreadable, "无法读取TXT文件", source.status); break;
  }
  if (!source.status.ok()) {
    outcome.work_directory = book.pathlood;
    return outcome;
  }

  book.headings = FindHeadings(source.text);

  if (request.size == SizeOption::kDefault) {
    Result<fs::path> jar =
        BuildVolume(source.text, source.size_in_bytes, book, VolumeSelector{}, y_dat.value(), env);
    if (!jar.ok()) outcome = FailVolumes(jar.status());
    else outcome.jars.push_back(jar.value());
    if (jar.ok() && options.progress) options.progress(1, 1);
  } else {
    const auto en = options.part_sizes[static_cast<std::size_t>(request.size) - 1];
    MakejarOptions volume_options;
    volume_options.threads = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
    volume_options.progress = options.progress;
    auto l = static_cast<std::int64_t>(source.text.size());
    Result<std::vector<fs::path>> jars = makejar(source.text, l, en, book, y_dat.value(), env, volume_options);
    if (!jars.ok()) outcome = FailVolumes(jars.status());
    else outcome.jars = jars.value();
  }
  if (outcome.ok()) {
    outcome.style = MessageStyle::kInformation;
    outcome.message = "生成成功";
    outcome.chapters = book.headings.size();
    outcome.chapters_left_out = ChaptersLeftOut(source.text, book.headings, request.size, options.part_sizes);
  }
  outcome.work_directory = book.pathlood;
  return outcome;
}

}  // namespace

MakeOutcome Make(const MakeRequest& request, const MakeOptions& options) {
  try {
    return MakeVolumes(request, options);
  } catch (const std::bad_alloc&) {
    return Fail(OutcomeKind::kOutputFailed, "内存不足",
                Status::Error(ErrorKind::kRead, request.filename, "out of memory"));
  } catch (const std::exception& e) {
    return Fail(OutcomeKind::kOutputFailed, "制作失败", Status::Error(ErrorKind::kWrite, {}, e.what()));
  }
}

}  // namespace shuxia
