#include "make/make.h"

#include <algorithm>
#include <exception>
#include <new>
#include <optional>
#include <thread>

#include "base/threads.h"
#include "make/locations.h"
#include "make/names.h"
#include "packaging/chapter_list.h"
#include "packaging/jad.h"
#include "packaging/jar.h"
#include "packaging/volume.h"
#include "packaging/volume_cuts.h"
#include "packaging/volume_files.h"
#include "text/book.h"
#include "text/chapters.h"
#include "text/convert.h"
#include "text/initials.h"
#include "packaging/part_text.h"
#include "text/reflow.h"
#include "text/tidy.h"

namespace shuxia {

static_assert(kBookBytesLimit == kMaxBookBytes);

namespace {

namespace fs = std::filesystem;

// What the user is told, in the window's words and in English.
const Bilingual kMade = {"生成成功", "made"};
const Bilingual kNoTitle = {"请输入书名", "the title is empty"};
const Bilingual kNoAuthor = {"请输入作者", "the author is empty"};
const Bilingual kNoBook = {"请选择TXT文件", "choose a TXT book"};
const Bilingual kNotAnsiText = {"请把TXT转换为ANSI格式", "convert the book to ANSI (GBK) text"};
const Bilingual kEmpty = {"TXT文件是空的", "the book is empty"};
const Bilingual kCannotDecode = {"无法解码TXT文件", "cannot decode the book"};
const Bilingual kNoSuchFile = {"找不到文件", "no such file"};
const Bilingual kNotRegular = {"不是普通文件", "not a regular file"};
const Bilingual kUnreadable = {"无法读取TXT文件", "cannot read the book"};
const Bilingual kTooLarge = {"TXT文件太大（须小于2 GiB）", "the book is too large (it must be under 2 GiB)"};
const Bilingual kBadTemplate = {"无法使用模板文件y.dat", "cannot use the template y.dat"};
const Bilingual kCannotCreate = {"无法创建目录", "cannot create the directory"};
const Bilingual kCannotWrite = {"无法写入文件", "cannot write the file"};
const Bilingual kTooLongText = {"书名、作者或制作者太长", "the title, author or maker is too long"};
const Bilingual kOutOfMemory = {"内存不足", "out of memory"};
const Bilingual kFailed = {"制作失败", "the Make failed"};
const Bilingual kJarTooSmall = {"JAR大小的限制太小", "the jar size limit is too small"};
const Bilingual kTooManyVolumes = {"分卷太多（最多65535卷）", "too many volumes (at most 65535)"};

MakeOutcome Warn(OutcomeKind kind, Bilingual said) {
  MakeOutcome outcome;
  outcome.kind = kind;
  outcome.style = MessageStyle::kWarning;
  outcome.message = said.zh;
  outcome.headline = std::move(said);
  return outcome;
}

// "<what>：<path>（<reason>）"
MakeOutcome Fail(OutcomeKind kind, const Bilingual& said, const Status& error) {
  MakeOutcome outcome = Warn(kind, said);
  if (!error.path().empty()) outcome.message += "：" + error.path().string();
  if (!error.reason().empty()) outcome.message += "（" + error.reason() + "）";
  outcome.error = error;
  return outcome;
}

// The outcome for a failure while the volumes were being made.
MakeOutcome FailVolumes(const Status& error) {
  switch (error.kind()) {
    case ErrorKind::kTooLong: return Fail(OutcomeKind::kTooLong, kTooLongText, error);
    case ErrorKind::kBadFormat: return Fail(OutcomeKind::kTemplateUnusable, kBadTemplate, error);
    case ErrorKind::kTooSmall:
      return Fail(OutcomeKind::kBadVolumeSize, kJarTooSmall, error);
    case ErrorKind::kTooMany:
      return Fail(OutcomeKind::kBadVolumeSize, kTooManyVolumes, error);
    default: return Fail(OutcomeKind::kOutputFailed, kCannotWrite, error);
  }
}

// The outcome for a book that was not loaded.
MakeOutcome FailBook(const Status& status) {
  switch (status.kind()) {
    case ErrorKind::kWrongEncoding: return Warn(OutcomeKind::kNotAnsi, kNotAnsiText);
    case ErrorKind::kEmpty: return Warn(OutcomeKind::kEmptyBook, kEmpty);
    case ErrorKind::kUndecodable: return Fail(OutcomeKind::kUndecodable, kCannotDecode, status);
    case ErrorKind::kTooLarge: return Fail(OutcomeKind::kSourceTooLarge, kTooLarge, status);
    default: return Fail(OutcomeKind::kSourceUnreadable, kUnreadable, status);
  }
}

bool IsHidden(const fs::path& path) {
  std::string name = path.filename().string();
  return !name.empty() && name[0] == '.';
}

// Why the book at `request.filename` is no book to make, by the window's rule or, for a book named explicitly,
// the command line's; nullopt when it may be read.
std::optional<MakeOutcome> SourceProblem(const MakeRequest& request, Env& env) {
  if (request.book_bytes) return std::nullopt;
  if (request.filename.empty()) return Warn(OutcomeKind::kMissingSource, kNoBook);
  const EntryType type = env.TypeOf(request.filename);
  if (!request.book_named_explicitly) {
    if (type != EntryType::kRegular || IsHidden(request.filename)) return Warn(OutcomeKind::kMissingSource, kNoBook);
    return std::nullopt;
  }
  if (type == EntryType::kNone) {
    return Fail(OutcomeKind::kNoSuchBook, kNoSuchFile, Status::Error(ErrorKind::kRead, request.filename, ""));
  }
  if (type != EntryType::kRegular) {
    return Fail(OutcomeKind::kNotRegularBook, kNotRegular,
                Status::Error(ErrorKind::kNotRegularFile, request.filename, ""));
  }
  return std::nullopt;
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

// How many headings the chapter lists of the volumes `cuts` leave out for want of room.
std::size_t ChaptersLeftOut(std::u16string_view text, const std::vector<Heading>& headings,
                            std::span<const VolumeCut> cuts) {
  // A volume lists its own headings and at most one carried over from before it: all from the book.
  if (headings.size() <= kMaxVolumeChapters) return 0;
  std::size_t left_out = 0;
  for (const VolumeCut& cut : cuts) {
    const std::size_t count = VolumeChapterCount(text, headings, cut.start, cut.length);
    left_out += count > kMaxVolumeChapters ? count - kMaxVolumeChapters : 0;
  }
  return left_out;
}

// Volumes of `en` characters, as makejar cuts them.
std::vector<VolumeCut> EvenCuts(std::size_t length, std::size_t en) {
  std::vector<VolumeCut> cuts;
  for (std::size_t start = 0; start < length || cuts.empty(); start += en) {
    cuts.push_back({std::min(start, length), std::min(en, length - std::min(start, length))});
  }
  return cuts;
}

// Writes a .jad beside each jar: the jar's manifest attributes, its name and its size as written. `numbered`:
// the jars are the volumes of a split book, 1 to n. On failure removes the descriptors it wrote.
Result<std::vector<fs::path>> WriteJads(const std::vector<fs::path>& jars, const VolumeBook& book, bool numbered,
                                        Env& env) {
  std::vector<fs::path> jads;
  Status status;
  for (std::size_t i = 0; i < jars.size() && status.ok(); ++i) {
    std::uint64_t size = 0;
    status = env.FileSize(jars[i], &size);
    if (!status.ok()) break;
    const std::u16string suffix = numbered ? VolumeSuffix(static_cast<int>(i) + 1) : std::u16string();
    fs::path jad = jars[i];
    jad.replace_extension(".jad");
    status = env.WriteFileAtomically(
        jad, JadBytes(VolumeManifestBytes(book.an + suffix), JarUrl(jars[i].filename().string()), size));
    if (status.ok()) jads.push_back(jad);
  }
  if (!status.ok()) {
    for (const fs::path& jad : jads) (void)env.RemoveFile(jad);
    return status;
  }
  return jads;
}

// Takes away the jars and descriptors of a Make that stops half way by an exception (memory ran out).
class RemovedUnlessFinished {
 public:
  RemovedUnlessFinished(const MakeOutcome& outcome, Env& env) : outcome_(outcome), env_(env) {}
  RemovedUnlessFinished(const RemovedUnlessFinished&) = delete;
  RemovedUnlessFinished& operator=(const RemovedUnlessFinished&) = delete;
  ~RemovedUnlessFinished() {
    if (finished_) return;
    try {
      for (const fs::path& jar : outcome_.jars) (void)env_.RemoveFile(jar);
      for (const fs::path& jad : outcome_.jads) (void)env_.RemoveFile(jad);
    } catch (...) {  // nothing more can be done here
    }
  }
  void Finished() { finished_ = true; }

 private:
  const MakeOutcome& outcome_;
  Env& env_;
  bool finished_ = false;
};

// Reads the book into the work directory `book.pathlood`, applies the text options and makes the volumes (and
// their descriptors).
MakeOutcome MakeInWorkDirectory(const MakeRequest& request, const MakeOptions& options, VolumeBook book,
                                const JarTemplate& y_dat, const TextConverter* converter, Env& env) {
  const auto encoding = static_cast<Encoding>(request.encoding);
  const unsigned threads = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());
  Book source = request.book_bytes ? DecodeBook(*request.book_bytes, encoding, request.filename, threads)
                                   : LoadBook(request.filename, encoding, env, threads);
  if (!source.status.ok()) return FailBook(source.status);

  MakeOutcome outcome;
  RemovedUnlessFinished removed_unless_finished(outcome, env);
  outcome.encoding = static_cast<BookEncoding>(source.encoding);
  std::u16string text = std::move(source.text);
  if (converter) text = converter->Convert(text);
  if (request.reflow) {
    Reflowed reflowed = Reflow(text);
    text = std::move(reflowed.text);
    outcome.lines_joined = reflowed.lines_joined;
  }
  if (request.tidy) {
    Tidied tidied = Tidy(text);
    text = std::move(tidied.text);
    outcome.lines_trimmed = tidied.lines_trimmed;
    outcome.blank_lines_removed = tidied.blank_lines_removed;
    outcome.paragraphs_indented = tidied.paragraphs_indented;
  }
  MakejarOptions volume_options;
  volume_options.threads = threads;
  volume_options.progress = options.progress;
  volume_options.max_jar_bytes = request.max_jar_bytes;
  const bool plain = request.characters_per_volume == 0 && request.max_jar_bytes == 0 && !request.chapter_cuts;
  CutRules rules;
  rules.characters = request.characters_per_volume > 0 ? static_cast<std::size_t>(request.characters_per_volume)
                     : request.size != SizeOption::kDefault
                         ? static_cast<std::size_t>(options.part_sizes[static_cast<std::size_t>(request.size) - 1])
                         : 0;
  rules.max_jar_bytes = request.max_jar_bytes;
  rules.chapter_cuts = request.chapter_cuts;
  rules.single_allowed = rules.characters == 0;
  const bool single = rules.characters == 0 && rules.max_jar_bytes == 0;

  // The single volume's text deflates on every core (in pieces when it is large) while this thread finds the
  // headings that the volume's chapter list needs. How many pieces depends on the text alone, never on the
  // machine, so that a book makes the same jar everywhere (on one core, in the page, on many).
  std::string part_text_bytes;
  std::optional<Result<DeflatedData>> part_text;
  if (single) {
    part_text_bytes = PartTextBytes(text);
    OnThreads(2, [&](unsigned share) {
      if (share == 0) {
        book.headings = FindHeadings(text);
      } else {
        part_text = DeflateInPieces(part_text_bytes, book.level, kSingleVolumePieces, volume_options.threads);
      }
    });
    std::string().swap(part_text_bytes);  // deflated: not needed while the jar is assembled
  } else {
    book.headings = FindHeadings(text);
  }

  std::vector<VolumeCut> cuts;  // the numbered volumes; empty for the single volume
  if (single) {
    if (!part_text->ok()) return FailVolumes(part_text->status());
    Result<fs::path> jar = BuildSingleVolume(text, source.size_in_bytes, book, y_dat, part_text->value(), 0, env);
    if (!jar.ok()) return FailVolumes(jar.status());
    outcome.jars.push_back(jar.value());
    if (options.progress) options.progress(1, 1);
  } else if (plain) {
    cuts = EvenCuts(text.size(), rules.characters);
    auto l = static_cast<std::int64_t>(text.size());
    const auto en = static_cast<std::int32_t>(rules.characters);
    Result<std::vector<fs::path>> jars = makejar(text, l, en, book, y_dat, env, volume_options);
    if (!jars.ok()) return FailVolumes(jars.status());
    outcome.jars = jars.value();
  } else {
    Result<CutPlan> plan = PlanVolumes(text, source.size_in_bytes, book, y_dat, rules, volume_options.threads);
    if (!plan.ok()) return FailVolumes(plan.status());
    outcome.volumes_before_headings = plan.value().before_headings;
    outcome.volumes_at_line_breaks = plan.value().at_line_breaks;
    if (plan.value().single) {
      Result<fs::path> jar = BuildSingleVolume(text, source.size_in_bytes, book, y_dat, plan.value().part_texts[0],
                                               request.max_jar_bytes, env);
      if (!jar.ok()) return FailVolumes(jar.status());
      outcome.jars.push_back(jar.value());
      if (options.progress) options.progress(1, 1);
    } else {
      cuts = std::move(plan.value().cuts);
      Result<std::vector<fs::path>> jars =
          BuildVolumes(text, book, y_dat, cuts, plan.value().part_texts, env, volume_options);
      if (!jars.ok()) return FailVolumes(jars.status());
      outcome.jars = jars.value();
    }
  }

  if (request.jad) {
    Result<std::vector<fs::path>> jads = WriteJads(outcome.jars, book, !cuts.empty(), env);
    if (!jads.ok()) {
      // All or nothing: jars without the descriptors that were asked for are no finished book.
      for (const fs::path& jar : outcome.jars) (void)env.RemoveFile(jar);
      return FailVolumes(jads.status());
    }
    outcome.jads = jads.value();
  }
  outcome.kind = OutcomeKind::kMade;
  outcome.style = MessageStyle::kInformation;
  outcome.message = kMade.zh;
  outcome.headline = kMade;
  outcome.chapters = book.headings.size();
  if (cuts.empty()) cuts.push_back({0, text.size()});
  outcome.chapters_left_out = ChaptersLeftOut(text, book.headings, cuts);
  removed_unless_finished.Finished();
  return outcome;
}

// "s2t, t2s, …"
std::string ConversionList() {
  std::string list;
  for (std::string_view name : KnownConversions()) list.append(list.empty() ? "" : ", ").append(name);
  return list;
}

MakeOutcome MakeVolumes(const MakeRequest& request, const MakeOptions& options) {
  Env& env = options.env ? *options.env : Env::Default();

  if (request.bookname.empty()) return Warn(OutcomeKind::kMissingTitle, kNoTitle);
  if (request.author.empty()) return Warn(OutcomeKind::kMissingAuthor, kNoAuthor);
  if (std::optional<MakeOutcome> problem = SourceProblem(request, env)) return *problem;

  // The conversion comes first: the title it gives names the work directory and the jars.
  std::optional<TextConverter> converter;
  std::u16string bookname = request.bookname;
  std::u16string author = request.author;
  std::u16string maker = request.maker.empty() ? u"匿名" : request.maker;
  if (!request.convert.empty()) {
    if (!IsConversionName(request.convert)) {
      return Warn(OutcomeKind::kBadConversion,
                  {"未知的转换：" + request.convert + "（可用：" + ConversionList() + "）",
                   "unknown conversion: " + request.convert + " (known: " + ConversionList() + ")"});
    }
    Result<TextConverter> made = TextConverter::Create(request.convert);
    if (!made.ok()) {
      return Fail(OutcomeKind::kBadConversion,
                  {"无法载入转换 " + request.convert, "cannot load the conversion " + request.convert}, made.status());
    }
    converter = std::move(made.value());
    bookname = converter->Convert(bookname);
    author = converter->Convert(author);
    maker = converter->Convert(maker);
  }
  if (request.characters_per_volume != 0 && (request.characters_per_volume < kMinCharactersPerVolume ||
                                             request.characters_per_volume > kMaxCharactersPerVolume)) {
    const std::string n = std::to_string(request.characters_per_volume);
    return Warn(OutcomeKind::kBadVolumeSize,
                {"每卷字数须为1000到10000000：" + n, "characters per volume must be 1000 to 10000000: " + n});
  }
  if (Bilingual problem = TitleProblem(bookname); !problem.empty()) {
    return Warn(OutcomeKind::kBadTitle, std::move(problem));
  }

  if (request.level < kMinDeflateLevel || request.level > kMaxDeflateLevel) {
    const std::string level = std::to_string(request.level);
    return Warn(OutcomeKind::kBadLevel,
                {"压缩级别须为1到12：" + level, "the compression level must be 1 to 12: " + level});
  }

  const std::u16string initials = GetTextFirstLetter(bookname);
  VolumeBook book;
  book.an = request.chinese_file_names ? bookname : initials;
  if (book.an.empty()) book.an = u"book";
  book.bn = FileStem(initials);
  book.bookname = bookname;
  book.author = author;
  book.maker = maker;
  book.level = request.level;

  // A broken installation is reported before anything is created.
  Result<JarTemplate> y_dat = JarTemplate::Load(request.application_directory / "y.dat", env);
  if (!y_dat.ok()) return Fail(OutcomeKind::kTemplateUnusable, kBadTemplate, y_dat.status());

  if (request.create_output_root) {
    if (Status status = CreateDirectories(request.output_root, env); !status.ok()) {
      return Fail(OutcomeKind::kOutputFailed, kCannotCreate, status);
    }
  }
  Result<fs::path> work_directory = CreateWorkDirectory(request.output_root, bookname, env);
  if (!work_directory.ok()) return Fail(OutcomeKind::kOutputFailed, kCannotCreate, work_directory.status());
  book.pathlood = work_directory.value();

  // The work directory exists before the book is read. A Make that fails leaves no jar in it; it takes the
  // directory away again while it is empty, so that a refused book leaves nothing behind.
  MakeOutcome outcome;
  try {
    outcome = MakeInWorkDirectory(request, options, book, y_dat.value(), converter ? &*converter : nullptr, env);
  } catch (...) {
    (void)env.RemoveEmptyDirectory(book.pathlood);  // memory ran out: reported by Make, nothing left behind
    throw;
  }
  outcome.work_directory = book.pathlood;
  if (!outcome.ok() && env.RemoveEmptyDirectory(book.pathlood).ok()) outcome.work_directory.clear();
  return outcome;
}

}  // namespace

std::span<const std::string_view> KnownConversions() { return ConversionNames(); }

std::string MessageWithFolder(const MakeOutcome& outcome) {
  if (!outcome.ok()) return outcome.message;
  return outcome.message + "\n\nJAR电子书在：" + outcome.work_directory.string();
}

MakeOutcome Make(const MakeRequest& request, const MakeOptions& options) {
  try {
    return MakeVolumes(request, options);
  } catch (const std::bad_alloc&) {
    return Fail(OutcomeKind::kOutputFailed, kOutOfMemory,
                Status::Error(ErrorKind::kRead, request.filename, "out of memory"));
  } catch (const std::exception& e) {
    return Fail(OutcomeKind::kOutputFailed, kFailed, Status::Error(ErrorKind::kWrite, {}, e.what()));
  }
}

}  // namespace shuxia
