// A broken internal invariant: a bug, never bad input.
//
// Bad input (bytes from a file, a user's parameters) is always an error value
// or a warning. A check on what our own code guarantees stays on in release
// builds and throws InternalError, which only the session's guard catches: the
// command then answers an internal error and the document is restored.
#pragma once

#include <source_location>
#include <stdexcept>
#include <string>

namespace tarnolite_base {

class InternalError : public std::logic_error {
public:
    explicit InternalError(const std::string& what) : std::logic_error(what) {}
};

[[noreturn]] void internal_failure(const char* condition,
                                   std::source_location where = std::source_location::current());

}  // namespace tarnolite_base

#define TARNOLITE_CHECK(condition)                                                  \
    do {                                                                           \
        if (!(condition)) [[unlikely]]                                             \
            ::tarnolite_base::internal_failure(#condition);                        \
    } while (false)
