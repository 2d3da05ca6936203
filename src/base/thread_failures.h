// What the threads of one job throw, carried back to the thread that started them. An exception that leaves a
// thread's function ends the program; memory running out on a helper thread must instead fail the job the way it
// does on one thread. Each thread's work goes through Run; once every thread is joined, Rethrow throws the first
// exception kept, on the starting thread.
#pragma once

#include <exception>
#include <mutex>

namespace shuxia {

class ThreadFailures {
 public:
  // Runs `work`, keeping the first exception of any thread.
  template <class Work>
  void Run(Work&& work) noexcept {
    try {
      work();
    } catch (...) {
      std::lock_guard lock(mu_);
      if (!first_) first_ = std::current_exception();
    }
  }

  bool any() {
    std::lock_guard lock(mu_);
    return static_cast<bool>(first_);
  }

  // REQUIRES: no thread is still running work through Run.
  void Rethrow() {
    if (first_) std::rethrow_exception(first_);
  }

 private:
  std::mutex mu_;
  std::exception_ptr first_;
};

}  // namespace shuxia
