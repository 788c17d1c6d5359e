#include "tarnolite/base/parallel.hpp"

#include <algorithm>
#include <atomic>
#include <memory>
#include <system_error>
#include <utility>

namespace tarnolite_base {

std::size_t helper_threads(unsigned processors) {
    return processors == 0 ? 0 : std::min<std::size_t>(processors - 1, 4);
}

std::size_t helper_threads() { return helper_threads(std::thread::hardware_concurrency()); }

void parallel_for(std::size_t count, std::size_t threads,
                  const std::function<void(std::size_t index, std::size_t worker)>& task) {
    const std::size_t workers = std::min(count, threads);
    if (workers <= 1) {
        for (std::size_t i = 0; i < count; ++i) task(i, 0);
        return;
    }
    std::atomic<std::size_t> next{0};
    std::exception_ptr failure;
    std::mutex failure_lock;
    const auto run = [&](std::size_t worker) {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= count) return;
            try {
                task(i, worker);
            } catch (...) {
                const std::lock_guard guard(failure_lock);
                if (!failure) failure = std::current_exception();
                next.store(count);
                return;
            }
        }
    };
    std::vector<std::jthread> pool;
    pool.reserve(workers - 1);
    try {
        for (std::size_t t = 1; t < workers; ++t) pool.emplace_back(run, t);
    } catch (const std::system_error&) {
        // Out of threads: those started and this one share the pieces.
    }
    run(0);
    pool.clear();
    if (failure) std::rethrow_exception(failure);
}

TaskGroup::~TaskGroup() {
    for (auto& t : m_threads) t.join();
}

void TaskGroup::keep(std::exception_ptr failure) {
    const std::lock_guard guard(m_lock);
    if (!m_failure) m_failure = std::move(failure);
}

void TaskGroup::run(std::function<void()> task) {
    // Held apart from the thread so that it is still here to run if no
    // thread can be had.
    auto held = std::make_shared<std::function<void()>>(std::move(task));
    const auto guarded = [this, held] {
        try {
            (*held)();
        } catch (...) {
            keep(std::current_exception());
        }
    };
    try {
        m_threads.emplace_back(guarded);
    } catch (const std::system_error&) {
        guarded();
    }
}

void TaskGroup::wait() {
    for (auto& t : m_threads) t.join();
    m_threads.clear();
    std::exception_ptr failure;
    {
        const std::lock_guard guard(m_lock);
        failure = std::exchange(m_failure, nullptr);
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace tarnolite_base
