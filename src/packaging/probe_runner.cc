/*
 * Runs a search on the calling thread while helper threads assemble probes ahead of it, all
 * sharing, under mu_, a map of finished probes, a set of keys in progress and a bounded queue of
 * requests. Prefetch queues a key, Help takes the newest queued key and stores its result, and Get
 * returns a stored result, waits for a running one or assembles the probe itself. Prefetch has
 * effect only inside Run, which sets the helper count; when the search returns or throws, Stop
 * wakes the helpers so that OnThreads can return.
 */
#include "packaging/probe_runner.h"

#include <algorithm>
#include <utility>

#include "base/threads.h"
#include "packaging/part_text.h"
#include "packaging/volume_link.h"

namespace shuxia {

void ProbeRunner::Run(unsigned threads, const std::function<void()>& search) {
  {
    std::lock_guard lock(mu_);
    // One thread is the search itself; with 0 or 1 threads nothing is ever queued and Get makes
    // every probe.
    helpers_ = threads > 1 ? threads - 1 : 0;
    stop_ = false;
  }
  // The helpers wait for requests until the search has ended, however it ends.
  struct StopWhenDone {
    ProbeRunner* runner;
    ~StopWhenDone() { runner->Stop(); }
  };
  OnThreads(std::max(1u, threads), [&](unsigned share) {
    if (share != 0) return Help();
    // Declared before the search runs so that Stop happens even when search throws; without it the
    // helpers would wait forever.
    StopWhenDone stop_when_done{this};
    search();
  });
}

void ProbeRunner::Stop() {
  {
    std::lock_guard lock(mu_);
    stop_ = true;
  }
  cv_.notify_all();
}

void ProbeRunner::Prefetch(const ProbeKey& key) {
  {
    std::lock_guard lock(mu_);
    if (helpers_ == 0 || stop_) return;
    if (done_.count(key) || running_.count(key)) return;
    if (std::find(queue_.begin(), queue_.end(), key) != queue_.end()) return;
    queue_.push_back(key);
    while (queue_.size() > helpers_) queue_.pop_front();  // the oldest guesses matter least
  }
  cv_.notify_one();
}

Result<Probe> ProbeRunner::Get(const ProbeKey& key) {
  std::unique_lock lock(mu_);
  for (;;) {
    if (auto it = done_.find(key); it != done_.end()) return it->second;
    if (!running_.count(key)) break;
    cv_.wait(lock);
  }
  // Taking the key out of the queue keeps a helper from starting it while this thread makes it.
  queue_.erase(std::remove(queue_.begin(), queue_.end(), key), queue_.end());
  running_.insert(key);
  lock.unlock();
  if (!deflater_) {
    Result<Deflater> made = Deflater::Create(book_.level);
    if (!made.ok()) return made.status();
    deflater_ = std::move(made.value());
  }
  Result<Probe> probe = Assemble(key, *deflater_);
  lock.lock();
  running_.erase(key);
  done_.emplace(key, probe);
  cv_.notify_all();
  return probe;
}

void ProbeRunner::ForgetBefore(std::size_t start) {
  std::lock_guard lock(mu_);
  for (auto it = done_.begin(); it != done_.end();) it = it->first.start < start ? done_.erase(it) : std::next(it);
}

Result<Probe> ProbeRunner::Assemble(const ProbeKey& key, Deflater& deflater) const {
  VolumeSelector volume;
  // The volume ending at the text's end takes its own number as count, so it is last and names no
  // next jar; every other one names one.
  if (key.number != 0) {
    // The count is not known yet: the largest stands in for it.
    volume = {key.number, static_cast<std::int64_t>(key.start) + 1, static_cast<std::int64_t>(key.end - key.start),
              key.end == text_.size() ? key.number : kMaxVolumes};
  }
  const std::u16string_view slice = key.number == 0 ? text_ : text_.substr(key.start, key.end - key.start);
  Probe probe;
  // Deflated here and passed on, so AssembleVolume only reads its size and the search keeps the
  // deflated bytes.
  probe.part_text = deflater.Deflate(PartTextBytes(slice));
  Result<std::string> jar = AssembleVolume(text_, source_size_, book_, volume, y_dat_, deflater, &probe.part_text);
  if (!jar.ok()) return jar.status();
  probe.jar_bytes = jar.value().size();
  return probe;
}

void ProbeRunner::Help() {
  std::optional<ProbeKey> mine;  // the probe this helper is making
  try {
    std::optional<Deflater> deflater;
    std::unique_lock lock(mu_);
    for (;;) {
      cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
      if (stop_) return;
      // Takes the newest request first; Prefetch drops requests from the other end.
      const ProbeKey key = queue_.back();
      queue_.pop_back();
      running_.insert(key);
      mine = key;
      lock.unlock();
      if (!deflater) {
        Result<Deflater> made = Deflater::Create(book_.level);
        if (made.ok()) deflater = std::move(made.value());
      }
      std::optional<Result<Probe>> probe;
      // When no deflater could be made the key is released unfinished, and a later Get makes it
      // and meets the failure itself.
      if (deflater) probe.emplace(Assemble(key, *deflater));
      lock.lock();
      if (probe) done_.emplace(key, std::move(*probe));
      running_.erase(key);
      mine.reset();
      cv_.notify_all();
    }
  } catch (...) {
    // Memory ran out: give the probe up (whoever waits for it makes it) and help no more.
    std::lock_guard lock(mu_);
    if (mine) running_.erase(*mine);
    cv_.notify_all();
  }
}

}  // namespace shuxia
