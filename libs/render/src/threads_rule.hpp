// The thread count rule with its inputs passed in, for tests.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tarnolite_render::detail {

std::uint16_t thread_count(std::int32_t override_count, std::optional<std::string_view> env, unsigned processors);

}  // namespace tarnolite_render::detail
