// Runs independent pieces of one encoding on a few short-lived worker threads.
// Callers cut the work into pieces that do not depend on the number of threads,
// so the output is the same whether one thread or four do it.
#pragma once

#include <cstddef>
#include <functional>

namespace tarnolite_render::encode {

// Worker threads an encoder may use: the processors minus one, 1 to 4.
std::size_t encode_threads();

// Calls task(i) for every i below count, spread over at most `threads`
// threads (the caller's among them); returns when all are done. An exception
// thrown by a task is rethrown on the calling thread.
void parallel_for(std::size_t count, std::size_t threads, const std::function<void(std::size_t)>& task);

}  // namespace tarnolite_render::encode
