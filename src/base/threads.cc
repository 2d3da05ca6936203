#include "base/threads.h"

#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace shuxia {

void OnThreads(unsigned count, const std::function<void(unsigned)>& work, std::atomic<bool>* stop) {
  std::mutex mu;
  std::exception_ptr first;  // guarded by mu
  auto share = [&](unsigned i) noexcept {
    try {
      work(i);
    } catch (...) {
      if (stop) stop->store(true);
      std::lock_guard lock(mu);
      if (!first) first = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  threads.reserve(count);  // before any thread runs: nothing below allocates while they do
  unsigned started = 1;
  for (; started < count; ++started) {
    try {
      threads.emplace_back(share, started);
    } catch (...) {
      break;  // no more threads to be had: the rest of the shares are done here
    }
  }
  share(0);
  for (unsigned i = started; i < count; ++i) share(i);
  for (std::thread& thread : threads) thread.join();
  if (first) std::rethrow_exception(first);
}

}  // namespace shuxia
