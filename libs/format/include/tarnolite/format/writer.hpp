// Writing native document files, in any of the versions 1 to 4. The writer
// never changes the caller's document and never touches files (see
// atomic.hpp for that).
//
// What it writes it can read again: the document text comes from the JSON
// writers, which refuse a tree that would not read back (a number that is not
// finite, nesting beyond the readers' limit), and such a refusal is an
// `Encode` error with the writer's words; no bytes are handed out then.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tarnolite/format/format_error.hpp"
#include "tarnolite/format/save_options.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_format {

[[nodiscard]] FormatResult<std::vector<std::uint8_t>> save_with(const tarnolite_doc::Document& doc,
                                                                const SaveOptions& options);

// `save_with` with `SaveOptions::for_doc`; empty bytes when that fails.
std::vector<std::uint8_t> save_file(const tarnolite_doc::Document& doc);

// Version 4 with that indentation and every other option at its default;
// empty bytes on failure. Other formats embed native data through it.
std::vector<std::uint8_t> save(const tarnolite_doc::Document& doc, bool pretty);

// The document record's JSON text alone, indented by two spaces per level
// or compact.
[[nodiscard]] FormatResult<std::string> to_json(const tarnolite_doc::Document& doc, bool indent);

// `Encode` carrying a JSON writer's (or any other) message.
FormatError encode_err(const tarnolite_json::Error& error);
FormatError encode_err(std::string message);

}  // namespace tarnolite_format
