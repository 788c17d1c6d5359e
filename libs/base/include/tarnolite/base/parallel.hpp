// Running independent pieces of one job on a few short-lived threads.
//
// Every parallel job (drawing bands, encoding blocks, clearing a buffer while
// drawing is recorded) goes through here, so all of them share one thread
// rule and one failure policy:
//
// - Threads: the processors minus one help the calling thread, at most four
//   (`helper_threads`); a job may ask for fewer. The caller's thread always
//   works too.
// - Failure: the first exception a piece throws is kept, pieces not yet
//   started are skipped, pieces already running finish, and the exception is
//   rethrown on the calling thread once every thread has stopped.
// - A thread that cannot be started is not a failure: the threads that did
//   start (the caller's at least) do all the work.
//
// Callers cut the work into pieces that do not depend on the number of
// threads, so the result is the same whether one thread or five do it.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tarnolite_base {

// Threads that help the calling one on a machine with `processors`
// processors: one fewer than the processors, at most 4; none on one processor.
std::size_t helper_threads(unsigned processors);
// The same for this machine.
std::size_t helper_threads();

// Calls task(i, worker) for every i below `count`, spread over at most
// `threads` threads, the caller's among them; `worker` (below `threads`)
// names the thread running the piece, for per-thread scratch memory. Returns
// when all are done; see above for failures.
void parallel_for(std::size_t count, std::size_t threads,
                  const std::function<void(std::size_t index, std::size_t worker)>& task);

// Work started on its own thread while the caller goes on; `wait` (or the
// destructor) joins it. `wait` rethrows the first exception a task threw.
// A task that cannot get a thread runs at once on the caller's.
class TaskGroup {
public:
    TaskGroup() = default;
    TaskGroup(const TaskGroup&) = delete;
    TaskGroup& operator=(const TaskGroup&) = delete;
    ~TaskGroup();

    void run(std::function<void()> task);
    void wait();

private:
    void keep(std::exception_ptr failure);

    std::vector<std::thread> m_threads;
    std::mutex m_lock;
    std::exception_ptr m_failure;
};

}  // namespace tarnolite_base
