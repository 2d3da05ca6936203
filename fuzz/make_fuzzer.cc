// The Make operation with arbitrary titles, authors, makers and books (from a file or from memory, in any
// encoding, with or without .jad files) on the real file system: nothing is created outside the output root, at
// most one work directory directly inside it and only after a success, only complete .jar files (and a .jad
// beside each when asked) in it, every name within the file system's limits, and an outcome that agrees with
// what is on disk.
#include <fuzzer/FuzzedDataProvider.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/utf.h"
#include "fuzz_support.h"
#include "make/make.h"

using namespace shuxia;
namespace fs = std::filesystem;

namespace {

// Pairs bytes little-endian into units; an odd last byte is dropped, so 41 00 42 gives u"A".
std::u16string Utf16(const std::string& bytes) {
  std::u16string text;
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text.push_back(
        static_cast<char16_t>(static_cast<std::uint8_t>(bytes[i]) | static_cast<std::uint8_t>(bytes[i + 1]) << 8));
  }
  return text;
}

// The error_code form gives an empty list for a missing folder instead of throwing.
std::vector<std::string> Names(const fs::path& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(dir, ec)) names.push_back(entry.path().filename().string());
  return names;
}

// A folder holding the application directory with its template, the book and the output root, made once.
struct Scene {
  fs::path base, app, out, book;
  // mkdtemp fills in the XXXXXX with a unique suffix and creates the folder; if it cannot, the
  // whole run aborts. The template written is a stored zip of a manifest and one class entry.
  Scene() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp ? tmp : "/tmp") + "/shuxia-make-fuzz-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    base = pattern;
    app = base / "app";
    out = base / "out";
    book = base / "book.txt";
    fs::create_directory(app);
    fs::create_directory(out);
    (void)Env::Default().WriteFileAtomically(
        app / "y.dat", fuzz::RawZip({{"META-INF/MANIFEST.MF", "Manifest-Version: 1.0\r\n"}, {"A.class", "x"}}));
  }
  // Runs at program exit, since `scene` is a static inside the fuzz function.
  ~Scene() {
    std::error_code ec;
    fs::remove_all(base, ec);
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Built on the first input only. Each input removes just the work directory it made, so app, out
  // and book.txt persist from one input to the next.
  static Scene scene;
  FuzzedDataProvider provider(data, size);
  const bool utf16 = provider.ConsumeBool();
  // Each call takes up to 600 bytes, so the order of the calls below fixes how an input's bytes
  // map to fields.
  auto text = [&] {
    std::string bytes = provider.ConsumeRandomLengthString(600);
    return utf16 ? Utf16(bytes) : Utf8ToText(bytes);
  };
  MakeRequest request;
  request.bookname = text();
  request.author = text();
  request.maker = text();
  request.size = static_cast<SizeOption>(provider.ConsumeIntegralInRange(0, 4));
  request.chinese_file_names = provider.ConsumeBool();
  request.filename = scene.book;
  request.output_root = scene.out;
  request.application_directory = scene.app;
  request.encoding = static_cast<BookEncoding>(provider.ConsumeIntegralInRange(0, 6));
  request.jad = provider.ConsumeBool();
  request.book_named_explicitly = provider.ConsumeBool();
  const bool from_memory = provider.ConsumeBool();
  // The text and volume options: each flag a bit, and a jar size that may be too small for the book.
  const auto flags = provider.ConsumeIntegral<std::uint8_t>();
  // Example: flags 0x0D sets reflow and chapter cuts and takes a jar cap of 100 to 4000 bytes from
  // the next input bytes; tidy stays off.
  request.reflow = flags & 1;
  request.tidy = flags & 2;
  request.chapter_cuts = flags & 4;
  if (flags & 8) request.max_jar_bytes = provider.ConsumeIntegralInRange<std::uint64_t>(100, 4000);
  // At most 40 bytes. The file is written even when the book comes from memory, so the base folder
  // always holds book.txt when it is counted below.
  const std::string book = provider.ConsumeRemainingBytesAsString().substr(0, 40);
  (void)Env::Default().WriteFileAtomically(scene.book, book);
  if (from_memory) {
    request.book_bytes = book;
    request.filename.clear();
  }

  MakeOptions options;
  options.part_sizes = {3, 5, 7, 11};
  options.threads = 1;
  const MakeOutcome outcome = Make(request, options);

  // The message must be non-empty and come through a UTF-8 round trip unchanged.
  FUZZ_CHECK(!outcome.message.empty(), "no message");
  FUZZ_CHECK(TextToUtf8(Utf8ToText(outcome.message)) == outcome.message, "message is not UTF-8");
  // Nothing beside the output root changed.
  std::vector<std::string> base = Names(scene.base);
  // The three entries are app, out and book.txt.
  FUZZ_CHECK(base.size() == 3, "%zu entries beside the output root", base.size());
  FUZZ_CHECK(Names(scene.app) == std::vector<std::string>{"y.dat"}, "the application directory changed");

  const std::vector<std::string> made = Names(scene.out);
  // Earlier inputs' work directories are removed below, so a second entry here means this Make
  // made more than one.
  FUZZ_CHECK(made.size() <= 1, "%zu entries in the output root", made.size());
  if (!made.empty()) {
    const fs::path work = scene.out / made[0];
    FUZZ_CHECK(outcome.work_directory == work, "outcome names %s, made %s", outcome.work_directory.c_str(),
               work.c_str());
    // symlink_status does not follow links, so a link to a directory fails this check.
    FUZZ_CHECK(fs::is_directory(fs::symlink_status(work)), "%s is not a directory", work.c_str());
    FUZZ_CHECK(made[0].size() <= 255, "a name of %zu bytes", made[0].size());
    std::vector<std::string> jars;
    std::size_t jads = 0;
    // Names must end in .jar or .jad, with at least one character before the extension.
    for (const std::string& name : Names(work)) {
      FUZZ_CHECK(name.size() <= 255 && name.size() > 4 && (name.ends_with(".jar") || name.ends_with(".jad")),
                 "%s in the work directory", name.c_str());
      if (name.ends_with(".jar")) jars.push_back(name);
      if (name.ends_with(".jad")) ++jads;
    }
    // Checked after the listing: any work directory left at all implies success.
    FUZZ_CHECK(outcome.ok(), "a failed Make left its work directory: %s", outcome.message.c_str());
    FUZZ_CHECK(jars.size() == outcome.jars.size(), "%zu jars on disk, %zu reported", jars.size(), outcome.jars.size());
    FUZZ_CHECK(jads == (request.jad ? jars.size() : 0), "%zu .jad files for %zu jars", jads, jars.size());
    FUZZ_CHECK(outcome.jads.size() == jads, "%zu .jad files reported, %zu on disk", outcome.jads.size(), jads);
    for (const fs::path& jar : outcome.jars) {
      FUZZ_CHECK(jar.parent_path() == work, "%s", jar.c_str());
      std::uint64_t jar_size = 0;
      FUZZ_CHECK(Env::Default().FileSize(jar, &jar_size).ok(), "no jar %s", jar.c_str());
      // A max_jar_bytes of 0, kept when flag 8 is clear, means no cap.
      FUZZ_CHECK(request.max_jar_bytes == 0 || jar_size <= request.max_jar_bytes, "%s: %llu bytes over %llu",
                 jar.c_str(), static_cast<unsigned long long>(jar_size),
                 static_cast<unsigned long long>(request.max_jar_bytes));
    }
    // Each volume's link `3`, read by DataInputStream's rules: its number, the count, the next volume's jar.
    for (std::size_t i = 0; i < outcome.jars.size(); ++i) {
      std::string jar_bytes;
      FUZZ_CHECK(Env::Default().ReadFile(outcome.jars[i], 1 << 30, &jar_bytes).ok(), "cannot read a jar");
      bool readable = false;
      std::string link;
      // `readable` is not checked. A jar without entry 3 leaves `link` empty, which fails the read
      // below.
      for (auto& [name, content] : fuzz::Entries(jar_bytes, &readable, 0)) {
        if (name == "3") link = content;
      }
      fuzz::JavaReader reader{link};
      std::uint32_t number = 0, count = 0;
      std::u16string next;
      // Example: of three jars, the second's entry 3 is 00 02 00 03, then the third jar's file
      // name as a UTF string, and nothing after; the last volume names an empty string.
      FUZZ_CHECK(reader.Unsigned(2, &number) && reader.Unsigned(2, &count) && reader.Utf(&next) && reader.AtEnd(),
                 "%s: entry 3 does not read back", outcome.jars[i].c_str());
      FUZZ_CHECK(number == i + 1 && count == outcome.jars.size(), "%s: volume %u of %u", outcome.jars[i].c_str(),
                 number, count);
      const std::u16string expected =
          i + 1 < outcome.jars.size() ? Utf8ToText(outcome.jars[i + 1].filename().string()) : std::u16string();
      FUZZ_CHECK(next == expected, "%s: entry 3 names another next volume", outcome.jars[i].c_str());
    }
    for (const fs::path& jad : outcome.jads) {
      std::uint64_t jar_size = 0;
      // Each .jad sits beside the jar with the same stem, and its last line must give that jar's
      // size.
      FUZZ_CHECK(Env::Default().FileSize(fs::path(jad).replace_extension(".jar"), &jar_size).ok(), "no jar");
      std::string descriptor;
      FUZZ_CHECK(Env::Default().ReadFile(jad, 1 << 20, &descriptor).ok(), "cannot read %s", jad.c_str());
      FUZZ_CHECK(descriptor.ends_with("MIDlet-Jar-Size: " + std::to_string(jar_size) + "\r\n"),
                 "%s does not give its jar's size", jad.c_str());
    }
    std::error_code ec;
    // Leaves the output root empty for the next input.
    fs::remove_all(work, ec);
  } else {
    // No work directory means failure, and the outcome must name none.
    FUZZ_CHECK(!outcome.ok(), "success without a work directory");
    FUZZ_CHECK(outcome.work_directory.empty(), "outcome names %s, nothing made", outcome.work_directory.c_str());
  }
  return 0;
}
