// The tool guard: every call into the current tool runs under it. A tool that
// fails is replaced by a fresh one of the same id with its kept options, the
// open gesture is cancelled and the failure waits, as the Internal error
// naming the tool, for the next pointer, key or tick event.
#pragma once

#include <exception>
#include <utility>

#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::tooling {

void recover_from_tool_failure(Session& session, const std::exception_ptr& failure);

// Runs `call` on the current tool; on a failure answers `fallback`.
template <class R, class F>
R guarded(Session& session, R fallback, F&& call) {
    try {
        return std::forward<F>(call)(*session.tool);
    } catch (...) {
        recover_from_tool_failure(session, std::current_exception());
        return fallback;
    }
}

}  // namespace tarnolite_engine::tooling
