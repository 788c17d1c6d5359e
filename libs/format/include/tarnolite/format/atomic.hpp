// Replacing files without ever leaving a half-written one.
//
// `write_atomic` writes into a hidden temporary sibling of the target
// (".{name}.{pid}-{counter}.tmp", created exclusively), flushes it to the
// disk and renames it over the target. A failure at any step deletes the
// temporary file and leaves the target as it was (or absent). A write through
// a symbolic link replaces the file the link leads to, never the link.
// The target must be missing or a regular file: a folder, a device, a pipe or
// a socket is refused before anything is written, in the words the readers
// use, since renaming over it would replace it with a plain file.
// `copy_new` copies a file to a path that must not exist yet and removes its
// partial copy on failure.
#pragma once

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <system_error>

namespace tarnolite_format::atomic {

// The platform's I/O error: its code and the text users see (the system's
// text, or a sentence of ours such as "{}: not a file path"). Callers add the
// path where they need it.
struct IoError {
    std::error_code code;
    std::string text;

    std::string message() const { return text.empty() ? code.message() : text; }
    bool operator==(const IoError&) const = default;
};

template <class T>
using IoResult = std::expected<T, IoError>;

// The steps of a write, for the fault points tests install.
enum class Step : std::uint8_t { Create, Write, Flush, Rename };
// Answers an error to make that step fail as the system would, or a clear
// code to let it run.
using FaultPoint = std::function<std::error_code(Step)>;

[[nodiscard]] IoResult<std::filesystem::path> resolve_link(const std::filesystem::path& path);
[[nodiscard]] IoResult<std::filesystem::path> temp_path(const std::filesystem::path& path);
// Whether a write may replace `path` (links already followed): missing or a
// regular file.
[[nodiscard]] IoResult<void> check_target(const std::filesystem::path& path);
[[nodiscard]] IoResult<void> write_atomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes);
[[nodiscard]] IoResult<void> write_atomic(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
                                          const FaultPoint& fault);
[[nodiscard]] IoResult<void> copy_new(const std::filesystem::path& source, const std::filesystem::path& destination);

}  // namespace tarnolite_format::atomic
