// Bytes to and from the file system and to text: standard base64 and the
// atomic write that never leaves a half-written file.
#pragma once

#include <cstdint>
#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace tarnolite_mcp::files {

// RFC 4648 alphabet with "=" padding, no line breaks.
std::string base64_encode(std::span<const std::uint8_t> bytes);

// Writes the bytes to a temporary file beside the target, flushes it and
// renames it over the target, so the path holds its old content or all of
// the new bytes. A symbolic link is written through to what it points to; one
// that leads nowhere fails. The error is the system's message.
[[nodiscard]] std::expected<void, std::string> write_atomic(std::string_view path, std::span<const std::uint8_t> bytes);

}  // namespace tarnolite_mcp::files
