#include "packaging/volume.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <mutex>
#include <optional>

#include "base/threads.h"
#include "packaging/chapter_list.h"
#include "packaging/volume_files.h"
#include "packaging/part_text.h"

namespace shuxia {

std::u16string VolumeSuffix(int number) {
  if (number == 0) return {};
  std::u16string digits;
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
  const std::uint64_t text_size = volume.number == 0 ? source_size : part_text_size;
  Result<std::string> descriptor = VolumeDescriptorBytes(book.bookname + suffix, text_size, book.author, book.maker);
  if (!descriptor.ok()) return descriptor.status();
  const std::string manifest = VolumeManifestBytes(book.an + suffix);

  const auto start = static_cast<std::size_t>(slice.data() - text.data());
  const std::vector<Chapter> chapters = VolumeChapters(text, book.headings, start, slice.size());
  const std::string chapter_list = chapters.empty() ? std::string() : ChapterListBytes(chapters);

  const bool numbered = volume.number != 0;
  const bool last = !numbered || volume.number == volume.count;
  Result<std::string> link = VolumeLinkBytes(numbered ? volume.number : 1, numbered ? volume.count : 1,
                                             last ? std::u16string() : VolumeJarName(book.bn, volume.number + 1));
  if (!link.ok()) return link.status();

  // The manifest first: it replaces the template's own in place, which is where old installers look for it.
  std::vector<JarEntry> entries = {
      {"META-INF/MANIFEST.MF", manifest},
      {"0", descriptor.value()},
      {"1", part_text, part_text_deflated},
  };
  if (!chapters.empty()) entries.push_back({"2", chapter_list});
  entries.push_back({"3", link.value()});
  return AssembleJar(y_dat, entries, deflater);
}

namespace {

// The bytes of the volume's jar (failures name the jar); `part_text` as for AssembleVolume.
Result<std::string> VolumeJar(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book,
                              const VolumeSelector& volume, const JarTemplate& y_dat, Deflater& deflater,
                              const DeflatedData* part_text, std::uint64_t max_jar_bytes) {
  const std::filesystem::path jar_path = book.pathlood / VolumeJarName(book.bn, volume.number);
  Result<std::string> jar = AssembleVolume(text, source_size, book, volume, y_dat, deflater, part_text);
  if (!jar.ok()) {
    const Status& failure = jar.status();
    return failure.path().empty() ? Status::Error(failure.kind(), jar_path, failure.reason()) : failure;
  }
  // The cuts were made to fit; this only keeps a fault of ours from reaching a phone that cannot take the jar.
  if (max_jar_bytes != 0 && jar.value().size() > max_jar_bytes) {
    return Status::Error(
        ErrorKind::kTooSmall, jar_path,
        std::to_string(jar.value().size()) + " bytes, over the limit of " + std::to_string(max_jar_bytes));
  }
  return jar;
}

// The volume's jar written under its name.
Result<std::filesystem::path> WriteVolume(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book,
                                          const VolumeSelector& volume, const JarTemplate& y_dat, Deflater& deflater,
                                          const DeflatedData* part_text, std::uint64_t max_jar_bytes, Env& env) {
  Result<std::string> jar = VolumeJar(text, source_size, book, volume, y_dat, deflater, part_text, max_jar_bytes);
  if (!jar.ok()) return jar.status();
  const std::filesystem::path jar_path = book.pathlood / VolumeJarName(book.bn, volume.number);
  Status written = env.WriteFileAtomically(jar_path, jar.value());
  if (!written.ok()) return written;
  return jar_path;
}

}  // namespace

Result<std::filesystem::path> BuildVolume(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book,
                                          const VolumeSelector& volume, const JarTemplate& y_dat, Env& env) {
  Result<Deflater> deflater = Deflater::Create(book.level);
  if (!deflater.ok()) return deflater.status();
  return WriteVolume(text, source_size, book, volume, y_dat, deflater.value(), nullptr, 0, env);
}

Result<std::filesystem::path> BuildSingleVolume(std::u16string_view text, std::uint64_t source_size,
                                                const VolumeBook& book, const JarTemplate& y_dat,
                                                const DeflatedData& part_text, std::uint64_t max_jar_bytes, Env& env) {
  Result<Deflater> deflater = Deflater::Create(book.level);
  if (!deflater.ok()) return deflater.status();
  return WriteVolume(text, source_size, book, VolumeSelector{}, y_dat, deflater.value(), &part_text, max_jar_bytes,
                     env);
}

Result<std::vector<std::filesystem::path>> makejar(std::u16string_view text, std::int64_t l, std::int32_t en,
                                                   const VolumeBook& book, const JarTemplate& y_dat, Env& env,
                                                   const MakejarOptions& options) {
  assert(en > 0 && l == static_cast<std::int64_t>(text.size()));
  const std::int64_t count = std::max<std::int64_t>(1, l / en + (l % en != 0));
  assert(count <= kMaxVolumes);
  std::vector<VolumeCut> cuts;
  cuts.reserve(static_cast<std::size_t>(count));
  for (std::int64_t i = 0; i < count; ++i) {
    const std::int64_t start = std::min(i * en, l);
    cuts.push_back({static_cast<std::size_t>(start), static_cast<std::size_t>(std::min<std::int64_t>(en, l - start))});
  }
  return BuildVolumes(text, book, y_dat, cuts, {}, env, options);
}

Result<std::vector<std::filesystem::path>> BuildVolumes(std::u16string_view text, const VolumeBook& book,
                                                        const JarTemplate& y_dat, std::span<const VolumeCut> cuts,
                                                        std::span<const DeflatedData> part_texts, Env& env,
                                                        const MakejarOptions& options) {
  assert(!cuts.empty() && cuts.size() <= static_cast<std::size_t>(kMaxVolumes));
  assert(part_texts.empty() || part_texts.size() == cuts.size());
  const int n = static_cast<int>(cuts.size());

  // Threads take volumes in order and assemble them; the jars are written strictly in volume order, by whichever
  // thread finds the next one ready, so that what a failing disk does (full in the third volume, the Nth write
  // refused) happens to the same jar whatever the number of threads. After a failure nothing more is written.
  std::vector<std::optional<Result<std::string>>> assembled(static_cast<std::size_t>(n));
  std::vector<std::optional<Result<std::filesystem::path>>> results(static_cast<std::size_t>(n));
  std::mutex mu;
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  int next_to_write = 0;  // guarded by mu
  bool writing = false;   // guarded by mu: a thread is writing jars

  // Writes the jars that are ready, in order, unless another thread is at it. REQUIRES: `lock` holds mu.
  auto write_ready = [&](std::unique_lock<std::mutex>& lock) {
    if (writing) return;
    writing = true;
    while (next_to_write < n && assembled[static_cast<std::size_t>(next_to_write)]) {
      const auto i = static_cast<std::size_t>(next_to_write++);
      Result<std::string> jar = std::move(*assembled[i]);
      assembled[i].reset();
      if (failed.load() && jar.ok()) {
        results[i] = Status::Error(ErrorKind::kWrite, {}, "not written after an earlier failure");
        continue;
      }
      lock.unlock();
      Result<std::filesystem::path> written = jar.status();
      if (jar.ok()) {
        const std::filesystem::path jar_path = book.pathlood / VolumeJarName(book.bn, static_cast<int>(i) + 1);
        Status status = env.WriteFileAtomically(jar_path, jar.value());
        written = status.ok() ? Result<std::filesystem::path>(jar_path) : Result<std::filesystem::path>(status);
      }
      lock.lock();
      if (!written.ok()) failed.store(true);
      results[i] = std::move(written);
    }
    writing = false;
  };

  // Assembles the next volume not yet taken with the thread's deflater, then writes what is ready; false when
  // none is left or one has failed.
  auto build_next = [&](Deflater& deflater) -> bool {
    if (failed.load()) return false;
    int i = next.fetch_add(1);
    if (i >= n) return false;
    const VolumeCut& cut = cuts[static_cast<std::size_t>(i)];
    VolumeSelector volume{i + 1, static_cast<std::int64_t>(cut.start) + 1, static_cast<std::int64_t>(cut.length), n};
    const DeflatedData* part_text = part_texts.empty() ? nullptr : &part_texts[static_cast<std::size_t>(i)];
    Result<std::string> jar = VolumeJar(text, 0, book, volume, y_dat, deflater, part_text, options.max_jar_bytes);
    std::unique_lock lock(mu);
    assembled[static_cast<std::size_t>(i)] = std::move(jar);
    write_ready(lock);
    return true;
  };

  int reported = 0;
  auto report = [&] {
    if (!options.progress) return;
    int finished = 0;
    {
      std::lock_guard lock(mu);
      for (auto& r : results) finished += r.has_value();
    }
    if (finished > reported) {
      reported = finished;
      options.progress(finished, n);
    }
  };
  // The calling thread builds volumes too, and reports progress between them. Memory that runs out on any
  // thread stops the others and fails the whole, as it would on one thread.
  std::optional<Status> first_failure;
  try {
    OnThreads(
        std::clamp<unsigned>(options.threads, 1, static_cast<unsigned>(n)),
        [&](unsigned t) {
          Result<Deflater> deflater = Deflater::Create(book.level);
          if (!deflater.ok()) {
            if (t == 0) {  // a helper's volumes are left to the others; this thread's failure fails them all
              failed.store(true);
              first_failure = deflater.status();
            }
            return;
          }
          while (build_next(deflater.value())) {
            if (t == 0) report();
          }
        },
        &failed);
  } catch (...) {
    // All or nothing, as below, and the failure goes on as it came.
    for (auto& r : results) {
      if (r && r->ok()) (void)env.RemoveFile(r->value());
    }
    throw;
  }
  {
    // A jar assembled before a failure stopped the others may still wait for its turn.
    std::unique_lock lock(mu);
    write_ready(lock);
  }
  report();

  std::vector<std::filesystem::path> jars;
  for (auto& r : results) {
    if (!r) continue;
    if (r->ok()) {
      jars.push_back(r->value());
    } else if (!first_failure) {
      first_failure = r->status();
    }
  }
  if (first_failure) {
    // All or nothing: a book missing a volume in the middle is no book.
    for (const auto& jar : jars) (void)env.RemoveFile(jar);
    return *first_failure;
  }
  return jars;
}

}  // namespace shuxia
