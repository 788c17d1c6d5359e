// The file format registry: the one constant table that names every file
// format the program reads or writes, shared by the whole process without
// locking. Every other part asks it which format an identifier or extension
// names (`format`), what a path's extension is (`extension`) and which
// writable format an export goes to (`writable_format`); `formats_json` is the
// answer of `document.formats`.
//
// The table's order is the order of every list the registry produces. `png8`
// shares the extension `png` with `png`, which comes first, so the extension
// `png` always means `png`.
#pragma once

#include <cstddef>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace tarnolite_engine::cmd::fileio {

// One option a format accepts. `default_json` is the default as JSON text.
struct FormatOption {
    std::string_view name;
    // "boolean", "integer", "number", "string", "array" or "object".
    std::string_view type;
    std::string_view default_json;
    std::string_view description;
};

struct Format {
    // The identifier of the `format` parameter and of results.
    std::string_view id;
    std::string_view label;
    // Lower-case, without the dot; the first is the one the format writes.
    std::span<const std::string_view> extensions;
    std::string_view mime;
    // In table order.
    std::span<const FormatOption> options;
    bool read = false;
    bool write = false;
    bool raster = false;

    // The row of `document.formats`: id, label, extensions, mime, read,
    // write, raster and options, an object keyed by option name (so ordered
    // by name) of {type, default, description}; a default that does not parse
    // as JSON is null. Built afresh on every call.
    nlohmann::json to_json() const;
};

inline constexpr std::size_t FORMAT_COUNT = 23;

// The 23 records in table order; they live as long as the program.
std::span<const Format> formats();

// The record an identifier or extension names: leading dots dropped, ASCII
// letters lower-cased, ids tried before extensions. Null for an empty name
// and for a name nothing matches. "PNG", ".png" and "..png" give `png`,
// "jpeg" gives `jpg`, "afdesign" gives `affinity`.
const Format* format(std::string_view name);

// The record of a registry id exactly as written (no case folding), or null.
const Format* format_by_id(std::string_view id);

// The lower-cased (ASCII) extension of the path's last component: the text
// after its last dot; none for a path without a last component (a root, or
// ending in ".."), for a name without a dot and for a name whose only dot
// leads (".profile"). A name ending in "." gives the empty extension.
// Invalid UTF-8 is replaced by U+FFFD.
std::optional<std::string> extension(std::string_view path);

// The path's last component up to its last dot; the whole component when it
// has no dot or only a leading one; the whole path when it has no last
// component ("a/.." or "/").
std::string path_stem(std::string_view path);

// The format an export writes, given an optional format name and an optional
// path: a given name wins and the path is not consulted; else the path's
// non-empty extension; else `png`. The error is the user's sentence: a
// refused format's hint (DWG, PICT), an unknown name or extension, or a
// format that can be opened but not written.
[[nodiscard]] std::expected<const Format*, std::string> writable_format(std::optional<std::string_view> name,
                                                                        std::optional<std::string_view> path);

// The first extension of every writable record, each once, in table order:
// the list the command line's usage text prints.
std::vector<std::string_view> export_extensions();

// The 26 extensions offered when opening, in their fixed order.
std::span<const std::string_view> open_extensions();

// The answer of `document.formats`: {formats, readable, writable,
// openExtensions, unsupported}.
nlohmann::json formats_json();

}  // namespace tarnolite_engine::cmd::fileio
