// Reading and writing the files commands name by path.
//
// `read_file`, `write_file`, `create_dir` and `file_stamp` first ask the
// automation roots in force on this thread whether the path may be touched
// (reading for the first and the last, writing for the other two); a refused
// path is never touched and the refusal's own text is the error. With no
// roots in force there is no check. `write_file` replaces its target
// atomically: the old file stays until the new content is complete.
//
// Reads take regular files only: a folder, a device such as /dev/zero or a
// pipe is refused with a sentence instead of blocking or reading without end.
//
// Every failure is a plain message (EngineError kind Message): the path as
// given, ": ", then the system's text.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/engine/engine_error.hpp"

namespace tarnolite_engine::cmd::fileio {

// What a file looked like when it was last read: its size and its last
// modification time in whole milliseconds since 1970 (none for a time before
// 1970).
struct FileStamp {
    std::uint64_t size = 0;
    std::optional<std::uint64_t> modified;

    bool operator==(const FileStamp&) const = default;
};

[[nodiscard]] EngineResult<std::vector<std::uint8_t>> read_file(std::string_view path);
[[nodiscard]] EngineResult<void> write_file(std::string_view path, std::span<const std::uint8_t> bytes);
// Creates the folder with every missing parent; an existing folder is fine.
[[nodiscard]] EngineResult<void> create_dir(std::string_view path);
// None for a path the read root refuses, a missing path and anything that is
// not a regular file once links are followed.
std::optional<FileStamp> file_stamp(std::string_view path);

// An absolute path unchanged; a relative one made absolute against the
// current folder without following links (the file need not exist); the
// empty path stays empty. Never fails.
std::string absolute_path(std::string_view path);

// "{stem}.{extension}" with the stem of the path's last component, or
// "Untitled" when there is none: ("/work/poster.tarnolite", "css") gives
// "poster.css", ("", "svg") gives "Untitled.svg".
std::string default_name(std::string_view path, std::string_view extension);

// Adds every member of `source` to `target` (same keys replaced) when both
// are objects; otherwise `target` is left as it is.
void merge(nlohmann::json& target, const nlohmann::json& source);

}  // namespace tarnolite_engine::cmd::fileio
