// Trial volumes for the search of cuts by jar size: each probe is a volume assembled for real, to learn its jar's
// size and keep its deflated part text. The search goes one volume after the other; helper threads make the
// probes it asks for ahead, so that it finds them ready.
#pragma once

#include <compare>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string_view>

#include "base/status.h"
#include "packaging/deflate.h"
#include "packaging/jar.h"
#include "packaging/volume.h"

namespace shuxia {

// One volume tried: its jar's size and its part text deflated.
struct Probe {
  std::uint64_t jar_bytes = 0;
  DeflatedData part_text;
};

struct ProbeKey {
  std::size_t start = 0;
  std::size_t end = 0;
  int number = 0;  // 0: the single volume (the whole text)

  auto operator<=>(const ProbeKey&) const = default;
};

// What a probe gives never depends on who made it: the search decides by the probes it gets, whatever the
// helpers did.
class ProbeRunner {
 public:
  // The texts and values all probes share; they must outlive the runner.
  ProbeRunner(std::u16string_view text, std::uint64_t source_size, const VolumeBook& book, const JarTemplate& y_dat)
      : text_(text), source_size_(source_size), book_(book), y_dat_(y_dat) {}
  ProbeRunner(const ProbeRunner&) = delete;
  ProbeRunner& operator=(const ProbeRunner&) = delete;

  // Runs `search` on this thread and `threads` - 1 helpers beside it, and returns once all have ended. What
  // `search` throws is thrown here; a helper that fails (memory ran out) gives up its probe and stops helping,
  // and the search makes what it needs itself, meeting the failure there as it would on one thread.
  void Run(unsigned threads, const std::function<void()>& search);

  // Asks for `key` ahead, if a helper can take it; the oldest requests give way to newer ones.
  void Prefetch(const ProbeKey& key);

  // The probe `key`: made ahead, being made by a helper (then waited for), or made now on this thread.
  Result<Probe> Get(const ProbeKey& key);

  // Forgets every probe of volumes that begin before `start`.
  void ForgetBefore(std::size_t start);

 private:
  Result<Probe> Assemble(const ProbeKey& key, Deflater& deflater) const;
  void Help();
  void Stop();

  const std::u16string_view text_;
  const std::uint64_t source_size_;
  const VolumeBook& book_;
  const JarTemplate& y_dat_;
  std::optional<Deflater> deflater_;  // the search's own

  std::mutex mu_;
  std::condition_variable cv_;
  std::map<ProbeKey, Result<Probe>> done_;  // guarded by mu_, as are the four below
  std::set<ProbeKey> running_;
  std::deque<ProbeKey> queue_;
  std::size_t helpers_ = 0;  // how many may take requests: no more are queued
  bool stop_ = false;
};

}  // namespace shuxia
