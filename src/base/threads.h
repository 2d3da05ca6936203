// Work shared among threads. An exception that leaves a thread's function ends the program; memory running out
// on a helper thread must instead fail the job the way it does on one thread.
#pragma once

#include <atomic>
#include <functional>

namespace shuxia {

// Runs work(0) on this thread and work(1) … work(count - 1) on threads of their own, and returns once all have
// ended; the shares of threads that cannot be started are done here, after work(0). What any share throws is
// thrown here once all have ended (the first of it), and sets `*stop` at once, when given, so that the others
// can give up early. REQUIRES: count >= 1.
void OnThreads(unsigned count, const std::function<void(unsigned)>& work, std::atomic<bool>* stop = nullptr);

}  // namespace shuxia
