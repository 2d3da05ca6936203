#include "make/make.h"

#include <algorithm>
#include <exception>
#include <new>
#include <optional>
#include <thread>
#include <variant>

#include "base/threads.h"
#include "base/written_files.h"
#include "formats/epub.h"
#include "formats/html.h"
#include "make/locations.h"
#include "make/messages.h"
#include "make/names.h"
#include "make/options.h"
#include "packaging/chapter_list.h"
#include "packaging/font_file.h"
#include "packaging/glyph_entry.h"
#include "packaging/jad.h"
#include "packaging/jar.h"
#include "packaging/part_text.h"
#include "packaging/volume.h"
#include "packaging/volume_cuts.h"
#include "packaging/volume_files.h"
#include "packaging/volumes.h"
#include "text/book.h"
#include "text/chapters.h"
#include "text/convert.h"
#include "text/initials.h"
#include "text/marks.h"
#include "text/reflow.h"
#include "text/tidy.h"

namespace shuxia {

namespace {

namespace fs = std::filesystem;

// The font files of the sizes asked, from fonts/ beside the template, in the order asked.
Result<std::vector<FontFile>> LoadFonts(const MakeRequest& request, Env& env) {
  std::vector<FontFile> fonts;
  for (int px : request.font_sizes) {
    Result<FontFile> font =
        LoadFontFile(request.application_directory / "fonts" / (std::to_string(px) + "px.font"), env);
    if (!font.ok()) return font.status();
    fonts.push_back(std::move(font.value()));
  }
  return fonts;
}

// The outcome for a failure while the volumes were being made.
MakeOutcome FailVolumes(const Status& error) {
  switch (error.kind()) {
    case ErrorKind::kTooLong:
      return Failure(OutcomeKind::kTooLong, kTooLongText, error);
    case ErrorKind::kBadFormat:
      return Failure(OutcomeKind::kTemplateUnusable, kBadTemplate, error);
    case ErrorKind::kTooSmall:
      return Failure(OutcomeKind::kBadVolumeSize, kJarTooSmall, error);
    case ErrorKind::kTooMany:
      return Failure(OutcomeKind::kBadVolumeSize, kTooManyVolumes, error);
    case ErrorKind::kOutOfMemory:
      return Failure(OutcomeKind::kOutOfMemory, kOutOfMemory, error);
    default:
      return Failure(OutcomeKind::kOutputFailed, kCannotWrite, error);
  }
}

// The outcome for a book that was not loaded.
MakeOutcome FailBook(const Status& status) {
  switch (status.kind()) {
    case ErrorKind::kWrongEncoding:
      return Warning(OutcomeKind::kNotAnsi, kNotAnsiText);
    case ErrorKind::kEmpty:
      return Warning(OutcomeKind::kEmptyBook, kEmpty);
    case ErrorKind::kUndecodable:
      return Failure(OutcomeKind::kUndecodable, kCannotDecode, status);
    case ErrorKind::kTooLarge:
      return Failure(OutcomeKind::kSourceTooLarge, kTooLarge, status);
    case ErrorKind::kOutOfMemory:
      return Failure(OutcomeKind::kOutOfMemory, kOutOfMemory, status);
    default:
      return Failure(OutcomeKind::kSourceUnreadable, kUnreadable, status);
  }
}

// The outcome for an EPUB or HTML book that was refused.
MakeOutcome FailFormat(const FormatRefusal& refusal) {
  const Status& status = refusal.status;
  switch (refusal.problem) {
    case FormatProblem::kTooLarge:
      return Failure(OutcomeKind::kSourceTooLarge, kBookTooLarge, status);
    case FormatProblem::kNotEpub:
      return Failure(OutcomeKind::kNotEpub, kNotEpubText, status);
    case FormatProblem::kEncrypted:
      return Failure(OutcomeKind::kEncryptedBook, kEncryptedText, status);
    case FormatProblem::kNoSpine:
      return Failure(OutcomeKind::kBrokenBook, kNoSpineText, status);
    case FormatProblem::kMissingDocument:
      return Failure(OutcomeKind::kBrokenBook, kMissingDocumentText, status);
    case FormatProblem::kOversized:
      return Failure(OutcomeKind::kBrokenBook, kOversizedText, status);
    case FormatProblem::kUnsafeName:
      return Failure(OutcomeKind::kBrokenBook, kUnsafeNameText, status);
    case FormatProblem::kUndecodable:
      return Failure(OutcomeKind::kUndecodable, kUndecodableDocumentText, status);
    case FormatProblem::kEmpty:
      return Failure(OutcomeKind::kEmptyBook, kNoTextText, status);
    default:
      return Failure(OutcomeKind::kBrokenBook, kBrokenDocumentText, status);
  }
}

// Reads an EPUB or HTML book: the bytes the front end gave, or the file.
std::variant<FormattedBook, MakeOutcome> ReadFormattedBook(const MakeRequest& request, BookFormat format, Env& env,
                                                           unsigned threads) {
  std::string read;
  if (!request.book_bytes) {
    if (Status status = env.ReadFile(request.filename, kMaxBookBytes, &read); !status.ok()) {
      if (status.kind() == ErrorKind::kTooLarge) return Failure(OutcomeKind::kSourceTooLarge, kBookTooLarge, status);
      if (status.kind() == ErrorKind::kOutOfMemory) return Failure(OutcomeKind::kOutOfMemory, kOutOfMemory, status);
      return Failure(OutcomeKind::kSourceUnreadable, kBookUnreadable, status);
    }
  }
  const std::string_view bytes = request.book_bytes ? std::string_view(*request.book_bytes) : std::string_view(read);
  // The encoding named for a plain-text book (the window's GBK, the command line's auto) is no HTML page's.
  const Encoding forced =
      request.encoding == Encoding::kGbk || request.encoding == Encoding::kAuto ? Encoding::kAuto : request.encoding;
  FormatResult<FormattedBook> book = format == BookFormat::kEpub ? ReadEpub(bytes, request.filename, threads)
                                                                 : ReadHtml(bytes, request.filename, forced);
  if (!book.ok()) return FailFormat(book.refusal());
  return std::move(book.value());
}

bool IsHidden(const fs::path& path) {
  std::string name = path.filename().string();
  return !name.empty() && name[0] == '.';
}

// Why the book at `request.filename` is no book to make, by the window's rule or, for a book named explicitly,
// the command line's; nullopt when it may be read.
std::optional<MakeOutcome> SourceProblem(const MakeRequest& request, Env& env) {
  if (request.book_bytes) return std::nullopt;
  if (request.filename.empty()) return Warning(OutcomeKind::kMissingSource, kNoBook);
  const EntryType type = env.TypeOf(request.filename);
  if (!request.book_named_explicitly) {
    if (type != EntryType::kRegular || IsHidden(request.filename)) return Warning(OutcomeKind::kMissingSource, kNoBook);
    return std::nullopt;
  }
  if (type == EntryType::kNone) {
    return Failure(OutcomeKind::kNoSuchBook, kNoSuchFile, Status::Error(ErrorKind::kRead, request.filename, ""));
  }
  if (type != EntryType::kRegular) {
    return Failure(OutcomeKind::kNotRegularBook, kNotRegular,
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

// Writes a .jad beside each jar: the jar's manifest attributes, its name and its size as written. `numbered`:
// the jars are the volumes of a split book, 1 to n. Each descriptor written is recorded in `written`.
Result<std::vector<fs::path>> WriteJads(const std::vector<fs::path>& jars, const VolumeBook& book, bool numbered,
                                        Env& env, WrittenFiles& written) {
  std::vector<fs::path> jads;
  for (std::size_t i = 0; i < jars.size(); ++i) {
    std::uint64_t size = 0;
    if (Status status = env.FileSize(jars[i], &size); !status.ok()) return status;
    const std::u16string suffix = numbered ? VolumeSuffix(static_cast<int>(i) + 1) : std::u16string();
    fs::path jad = jars[i];
    jad.replace_extension(".jad");
    Status status = env.WriteFileAtomically(
        jad, JadBytes(VolumeManifestBytes(book.an + suffix), JarUrl(jars[i].filename().string()), size));
    if (!status.ok()) return status;
    written.AddFile(jad);
    jads.push_back(jad);
  }
  return jads;
}

// The text options, in their order: conversion, reflow, tidy. What each did goes into the outcome. The chapters
// a book names (`headings`, possibly none) move with their text: their positions are carried through each option
// as marks, and their titles converted.
std::u16string ApplyTextOptions(std::u16string text, const MakeRequest& request, const TextConverter* converter,
                                std::vector<Heading>* headings, MakeOutcome* outcome) {
  std::vector<std::size_t> marks;
  for (const Heading& heading : *headings) marks.push_back(heading.line_start);
  if (converter) text = converter->Convert(text, marks);
  if (request.reflow) {
    Reflowed reflowed = Reflow(text, marks);
    text = std::move(reflowed.text);
    outcome->lines_joined = reflowed.lines_joined;
  }
  if (request.tidy) {
    Tidied tidied = Tidy(text, marks);
    text = std::move(tidied.text);
    outcome->lines_trimmed = tidied.lines_trimmed;
    outcome->blank_lines_removed = tidied.blank_lines_removed;
    outcome->paragraphs_indented = tidied.paragraphs_indented;
  }
  if (!headings->empty() && (converter || request.reflow || request.tidy)) {
    // Marks that met (a blank line removed between two) make one chapter again.
    std::vector<NamedChapter> chapters;
    for (std::size_t i = 0; i < headings->size(); ++i) {
      Heading& heading = (*headings)[i];
      chapters.push_back({marks[i], converter ? converter->Convert(heading.title) : std::move(heading.title)});
    }
    *headings = NamedHeadings(std::move(chapters), text);
  }
  return text;
}

// The request's limits as cut rules: characters by --chars or by the size option, a byte limit, chapter cuts.
CutRules CutRulesOf(const MakeRequest& request, const MakeOptions& options) {
  CutRules rules;
  if (request.characters_per_volume > 0) {
    rules.characters = static_cast<std::size_t>(request.characters_per_volume);
  } else if (request.size != SizeOption::kDefault) {
    rules.characters = static_cast<std::size_t>(options.part_sizes[static_cast<std::size_t>(request.size) - 1]);
  }
  rules.max_jar_bytes = request.max_jar_bytes;
  rules.chapter_cuts = request.chapter_cuts;
  return rules;
}

// Reads the book into the work directory `book.pathlood` (an EPUB or HTML book is `formatted`, read already),
// applies the text options, plans the volumes and makes them (and their descriptors), recording every file in
// `written`.
MakeOutcome MakeInWorkDirectory(const MakeRequest& request, const MakeOptions& options, VolumeBook book,
                                const JarTemplate& y_dat, const TextConverter* converter, FormattedBook* formatted,
                                unsigned threads, Env& env, WrittenFiles& written) {
  MakeOutcome outcome;
  std::u16string source_text;
  std::uint64_t source_size = 0;
  std::vector<Heading> named;  // the chapters the book names, if it does
  if (formatted) {
    source_text = std::move(formatted->text);
    named = std::move(formatted->headings);
    outcome.encoding = formatted->encoding;
  } else {
    Book source = request.book_bytes ? DecodeBook(*request.book_bytes, request.encoding, request.filename, threads)
                                     : LoadBook(request.filename, request.encoding, env, threads);
    if (!source.status.ok()) return FailBook(source.status);
    source_text = std::move(source.text);
    source_size = source.size_in_bytes;
    outcome.encoding = source.encoding;
  }
  const std::u16string text = ApplyTextOptions(std::move(source_text), request, converter, &named, &outcome);
  // The single volume's descriptor carries the book's size: a plain-text book's file; an EPUB or a page, whose
  // file is mostly markup or a zip of it, the size of its text as the part text holds it.
  if (formatted) source_size = PartTextSize(text.size());
  outcome.chapters_named = !named.empty();

  // A plan that needs no headings is made while they are found (and the characters the font lacks are counted):
  // the single volume's text deflates meanwhile. Chapters the book names are its headings; the heading finder
  // looks for them in a book that names none.
  const CutRules rules = CutRulesOf(request, options);
  std::optional<Result<CutPlan>> planned;
  auto count_missing = [&] {
    if (!book.fonts.empty()) {
      outcome.glyphs_missing = MissingGlyphs(text, book.bookname + book.author + book.maker, book.fonts);
    }
  };
  if (rules.NeedsHeadings()) {
    book.headings = outcome.chapters_named ? std::move(named) : FindHeadings(text);
    count_missing();
    planned.emplace(PlanVolumes(text, source_size, book, y_dat, rules, threads));
  } else {
    std::vector<Heading> headings;
    OnThreads(2, [&](unsigned share) {
      if (share == 0) {
        headings = outcome.chapters_named ? std::move(named) : FindHeadings(text);
        count_missing();
      } else {
        planned.emplace(PlanVolumes(text, source_size, book, y_dat, rules, threads));
      }
    });
    book.headings = std::move(headings);
  }
  if (!planned->ok()) return FailVolumes(planned->status());
  const CutPlan& plan = planned->value();

  MakejarOptions volume_options;
  volume_options.threads = threads;
  volume_options.progress = options.progress;
  volume_options.max_jar_bytes = request.max_jar_bytes;
  Result<std::vector<fs::path>> jars = BuildVolumes(text, source_size, book, y_dat, plan, env, volume_options, written);
  if (!jars.ok()) return FailVolumes(jars.status());
  outcome.jars = std::move(jars.value());
  if (request.jad) {
    Result<std::vector<fs::path>> jads = WriteJads(outcome.jars, book, !plan.single, env, written);
    if (!jads.ok()) return FailVolumes(jads.status());  // jars without the descriptors asked for are no book
    outcome.jads = std::move(jads.value());
  }

  outcome.kind = OutcomeKind::kMade;
  outcome.style = MessageStyle::kInformation;
  outcome.message = kMade.zh;
  outcome.headline = kMade;
  outcome.chapters = book.headings.size();
  outcome.chapters_left_out = ChaptersLeftOut(text, book.headings, plan.cuts);
  outcome.volumes_before_headings = plan.before_headings;
  outcome.volumes_at_line_breaks = plan.at_line_breaks;
  return outcome;
}

MakeOutcome MakeVolumes(const MakeRequest& request, const MakeOptions& options) {
  Env& env = options.env ? *options.env : Env::Default();
  const unsigned threads = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());

  // A plain-text book is checked in the window's order: title, author, book. An EPUB or HTML book is read first,
  // before anything is created: its own title and author stand in for fields left empty.
  const BookFormat format = request.filename.empty() ? BookFormat::kText : BookFormatOf(request.filename);
  std::optional<FormattedBook> formatted;
  std::u16string bookname = request.bookname;
  std::u16string author = request.author;
  bool bookname_from_book = false, author_from_book = false;
  if (format == BookFormat::kText) {
    if (bookname.empty()) bookname = request.default_bookname;
    if (bookname.empty()) return Warning(OutcomeKind::kMissingTitle, kNoTitle);
    if (author.empty()) return Warning(OutcomeKind::kMissingAuthor, kNoAuthor);
    if (std::optional<MakeOutcome> problem = SourceProblem(request, env)) return *problem;
    if (std::optional<MakeOutcome> problem = OptionsProblem(request)) return *problem;
  } else {
    if (std::optional<MakeOutcome> problem = SourceProblem(request, env)) return *problem;
    if (std::optional<MakeOutcome> problem = OptionsProblem(request)) return *problem;
    std::variant<FormattedBook, MakeOutcome> read = ReadFormattedBook(request, format, env, threads);
    if (MakeOutcome* refused = std::get_if<MakeOutcome>(&read)) return std::move(*refused);
    formatted = std::move(std::get<FormattedBook>(read));
    if (bookname.empty() && !formatted->title.empty()) {
      bookname = formatted->title;
      bookname_from_book = true;
    }
    if (bookname.empty()) bookname = request.default_bookname;
    if (author.empty() && !formatted->author.empty()) {
      author = formatted->author;
      author_from_book = true;
    }
    if (bookname.empty()) return Warning(OutcomeKind::kMissingTitle, kNoTitle);
    if (author.empty()) return Warning(OutcomeKind::kMissingAuthor, kNoAuthor);
  }

  // The conversion comes first: the title it gives names the work directory and the jars.
  std::optional<TextConverter> converter;
  std::u16string maker = request.maker.empty() ? u"匿名" : request.maker;
  if (!request.convert.empty()) {
    Result<TextConverter> made = TextConverter::Create(request.convert);
    if (!made.ok()) {
      return Failure(OutcomeKind::kBadConversion,
                     {"无法载入转换 " + request.convert, "cannot load the conversion " + request.convert},
                     made.status());
    }
    converter = std::move(made.value());
    bookname = converter->Convert(bookname);
    author = converter->Convert(author);
    maker = converter->Convert(maker);
  }
  if (Bilingual problem = TitleProblem(bookname); !problem.empty()) {
    return Warning(OutcomeKind::kBadTitle, std::move(problem));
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
  if (!y_dat.ok()) return Failure(OutcomeKind::kTemplateUnusable, kBadTemplate, y_dat.status());
  Result<std::vector<FontFile>> fonts = LoadFonts(request, env);
  if (!fonts.ok()) return Failure(OutcomeKind::kFontUnusable, kBadFont, fonts.status());
  for (const FontFile& font : fonts.value()) book.fonts.push_back(&font);

  if (request.create_output_root) {
    if (Status status = CreateDirectories(request.output_root, env); !status.ok()) {
      return Failure(OutcomeKind::kOutputFailed, kCannotCreate, status);
    }
  }
  Result<fs::path> work_directory = CreateWorkDirectory(request.output_root, bookname, env);
  if (!work_directory.ok()) return Failure(OutcomeKind::kOutputFailed, kCannotCreate, work_directory.status());
  book.pathlood = work_directory.value();

  // The work directory exists before the book is read. All or nothing: a Make that fails, or is stopped by an
  // exception (memory ran out), takes away every file it wrote, and the directory while it is empty, so that a
  // refused book leaves nothing behind.
  WrittenFiles written(env);
  written.AddDirectory(book.pathlood);
  MakeOutcome outcome = MakeInWorkDirectory(request, options, book, y_dat.value(), converter ? &*converter : nullptr,
                                            formatted ? &*formatted : nullptr, threads, env, written);
  outcome.format = format;
  outcome.bookname = book.bookname;
  outcome.author = book.author;
  outcome.bookname_from_book = bookname_from_book;
  outcome.author_from_book = author_from_book;
  outcome.work_directory = book.pathlood;
  if (outcome.ok()) {
    written.Keep();
  } else {
    written.Discard();
    if (env.TypeOf(book.pathlood) == EntryType::kNone) outcome.work_directory.clear();
  }
  return outcome;
}

}  // namespace

MakeOutcome Make(const MakeRequest& request, const MakeOptions& options) {
  try {
    return MakeVolumes(request, options);
  } catch (const std::bad_alloc&) {
    return Warning(OutcomeKind::kOutOfMemory, kOutOfMemory);
  } catch (const std::exception& e) {
    return Failure(OutcomeKind::kOutputFailed, kFailed, Status::Error(ErrorKind::kWrite, {}, e.what()));
  }
}

}  // namespace shuxia
