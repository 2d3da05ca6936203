/*
 * Assembles one volume's jar from the template and the book's shared values, and names and writes
 * it. AssembleVolume slices the text, builds the descriptor, manifest, chapter list, volume link
 * and glyph entries, and hands them to AssembleJar in a fixed order. VolumeJar adds the jar's path
 * to failures and checks the size limit. BuildVolume makes a deflater at the book's level and
 * writes the jar through env.
 */
#include "packaging/volume.h"

#include "packaging/chapter_list.h"
#include "packaging/glyph_entry.h"
#include "packaging/part_text.h"
#include "packaging/volume_files.h"

namespace shuxia {

std::u16string VolumeSuffix(int number) {
  if (number == 0) return {};
  std::u16string digits;
  // Digits are put in front from the lowest: 12 gives "2", then "1" before it, so the suffix is
  // "_part_12".
  for (int n = number; n > 0; n /= 10) digits.insert(digits.begin(), static_cast<char16_t>(u'0' + n % 10));
  return u"_part_" + digits;
}

std::u16string VolumeJarName(std::u16string_view bn, int number) {
  std::u16string name(bn);
  return name.append(VolumeSuffix(number)).append(u".jar");
}

Result<std::string> AssembleVolume(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book,
                                   const VolumeSelector& volume, const JarTemplate& y_dat, Deflater& deflater,
                                   const DeflatedData* part_text_deflated) {
  const std::u16string suffix = VolumeSuffix(volume.number);
  const std::u16string_view slice = SliceText(text, volume.s, volume.e);
  // A part text deflated already is not made again: its size is all that is needed of it.
  const std::string part_text = part_text_deflated ? std::string() : PartTextBytes(slice);
  const std::uint64_t part_text_size = part_text_deflated ? part_text_deflated->size : part_text.size();
  // The single volume's descriptor carries the book's source size, a numbered one the size of its
  // part text; without a deflated part text, 1000 units give PartTextSize(1000) = 2006 bytes.
  const std::uint64_t text_size = volume.number == 0 ? source_size : part_text_size;
  Result<std::string> descriptor = VolumeDescriptorBytes(book.bookname + suffix, text_size, book.author, book.maker);
  if (!descriptor.ok()) return descriptor.status();
  const std::string manifest = VolumeManifestBytes(book.an + suffix);

  // SliceText returns a view into `text`, so the pointer difference is the slice's offset: for s =
  // 501 it is 500, and 0 for the whole text.
  const auto start = static_cast<std::size_t>(slice.data() - text.data());
  const std::vector<Chapter> chapters = VolumeChapters(text, book.headings, start, slice.size());
  const std::string chapter_list = chapters.empty() ? std::string() : ChapterListBytes(chapters);

  const bool numbered = volume.number != 0;
  // The single volume counts as last and links as volume 1 of 1, so it names no next jar.
  const bool last = !numbered || volume.number == volume.count;
  const std::u16string next = last ? std::u16string() : VolumeJarName(book.bn, volume.number + 1);
  Result<std::string> link = VolumeLinkBytes(numbered ? volume.number : 1, numbered ? volume.count : 1, next);
  if (!link.ok()) return link.status();
  // The volume's own words beside its text: what 信息 and the closing line show.
  const GlyphEntries glyphs =
      book.fonts.empty()
          ? GlyphEntries{}
          : BuildGlyphEntries(slice, book.bookname + suffix + book.author + book.maker + next, book.fonts);

  // The manifest first: it replaces the template's own in place, which is where old installers look for it.
  std::vector<JarEntry> entries = {
      {"META-INF/MANIFEST.MF", manifest},
      {"0", descriptor.value()},
      {"1", part_text, part_text_deflated},
  };
  if (!chapters.empty()) entries.push_back({"2", chapter_list});
  entries.push_back({"3", link.value()});
  for (const auto& [name, bytes] : glyphs.entries) entries.push_back({name, bytes});
  return AssembleJar(y_dat, entries, deflater);
}

Result<std::string> VolumeJar(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book,
                              const VolumeSelector& volume, const JarTemplate& y_dat, Deflater& deflater,
                              const DeflatedData* part_text, std::uint64_t max_jar_bytes) {
  const std::filesystem::path jar_path = book.pathlood / VolumeJarName(book.bn, volume.number);
  Result<std::string> jar = AssembleVolume(text, source_size, book, volume, y_dat, deflater, part_text);
  if (!jar.ok()) {
    const Status& failure = jar.status();
    // A failure that names no path gets the jar's path, so messages say which volume failed; one
    // with a path of its own keeps it.
    return failure.path().empty() ? Status::Error(failure.kind(), jar_path, failure.reason()) : failure;
  }
  // Only an assembled jar can be measured, so the limit is checked after assembly, with 0, as
  // BuildVolume passes, meaning no check.
  if (max_jar_bytes != 0 && jar.value().size() > max_jar_bytes) {
    return Status::Error(
        ErrorKind::kTooSmall, jar_path,
        std::to_string(jar.value().size()) + " bytes, over the limit of " + std::to_string(max_jar_bytes));
  }
  return jar;
}

namespace {

// The volume's jar written under its name.
Result<std::filesystem::path> WriteVolume(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book,
                                          const VolumeSelector& volume, const JarTemplate& y_dat, Deflater& deflater,
                                          const DeflatedData* part_text, std::uint64_t max_jar_bytes, Env& env) {
  Result<std::string> jar = VolumeJar(text, source_size, book, volume, y_dat, deflater, part_text, max_jar_bytes);
  if (!jar.ok()) return jar.status();
  const std::filesystem::path jar_path = book.pathlood / VolumeJarName(book.bn, volume.number);
  // Written only after VolumeJar succeeded, so a failed or oversized jar never reaches the disk.
  Status written = env.WriteFileAtomically(jar_path, jar.value());
  if (!written.ok()) return written;
  return jar_path;
}

}  // namespace

Result<std::filesystem::path> BuildVolume(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book,
                                          const VolumeSelector& volume, const JarTemplate& y_dat, Env& env) {
  Result<Deflater> deflater = Deflater::Create(book.level);
  if (!deflater.ok()) return deflater.status();
  // Passes no deflated part text and no size limit: the volume is assembled once, straight from
  // the text.
  return WriteVolume(text, source_size, book, volume, y_dat, deflater.value(), nullptr, 0, env);
}

}  // namespace shuxia
