#include "tarnolite/base/internal_error.hpp"

#include <fmt/format.h>

namespace tarnolite_base {

void internal_failure(const char* condition, std::source_location where) {
    throw InternalError(fmt::format("internal check failed: {} ({}:{})", condition,
                                    where.file_name(), where.line()));
}

}  // namespace tarnolite_base
