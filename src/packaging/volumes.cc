#include "packaging/volumes.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <mutex>
#include <optional>

#include "base/threads.h"

namespace shuxia {

Result<std::vector<std::filesystem::path>> makejar(std::u16string_view text, std::int64_t l, std::int32_t en,
                                                   const VolumeBook& book, const JarTemplate& y_dat, Env& env,
                                                   const MakejarOptions& options) {
  assert(en > 0 && l == static_cast<std::int64_t>(text.size()));
  static_cast<void>(l);  // the text knows its length
  CutRules rules;
  rules.characters = static_cast<std::size_t>(en);
  Result<CutPlan> plan = PlanVolumes(text, 0, book, y_dat, rules, options.threads);
  if (!plan.ok()) return plan.status();
  WrittenFiles written(env);
  Result<std::vector<std::filesystem::path>> jars =
      BuildVolumes(text, 0, book, y_dat, plan.value(), env, options, written);
  if (jars.ok()) written.Keep();
  return jars;
}

Result<std::vector<std::filesystem::path>> BuildVolumes(std::u16string_view text, std::uint64_t source_size,
                                                        const VolumeBook& book, const JarTemplate& y_dat,
                                                        const CutPlan& plan, Env& env, const MakejarOptions& options,
                                                        WrittenFiles& written_files) {
  const std::vector<VolumeCut>& cuts = plan.cuts;
  assert(!cuts.empty() && cuts.size() <= static_cast<std::size_t>(kMaxVolumes));
  assert(plan.part_texts.empty() || plan.part_texts.size() == cuts.size());
  assert(!plan.single || cuts.size() == 1);
  const int n = static_cast<int>(cuts.size());
  // The single volume is number 0: no suffix, the whole text, the book's size in its descriptor.
  auto number = [&](std::size_t i) { return plan.single ? 0 : static_cast<int>(i) + 1; };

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
        const std::filesystem::path jar_path = book.pathlood / VolumeJarName(book.bn, number(i));
        Status status = env.WriteFileAtomically(jar_path, jar.value());
        if (status.ok()) written_files.AddFile(jar_path);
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
    VolumeSelector volume;  // the single volume
    if (!plan.single) {
      volume = {i + 1, static_cast<std::int64_t>(cut.start) + 1, static_cast<std::int64_t>(cut.length), n};
    }
    const auto k = static_cast<std::size_t>(i);
    const DeflatedData* part_text = plan.part_texts.empty() ? nullptr : &plan.part_texts[k];
    Result<std::string> jar =
        VolumeJar(text, source_size, book, volume, y_dat, deflater, part_text, options.max_jar_bytes);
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
  if (first_failure) return *first_failure;  // the jars written are the record's owner's to take away
  return jars;
}

}  // namespace shuxia
