// The limits the writer holds a file to so that the reader takes it back,
// as values tests can lower.
#pragma once

#include <cstdint>
#include <vector>

#include "tarnolite/format/format_error.hpp"
#include "tarnolite/format/save_options.hpp"

namespace tarnolite_doc {
class Document;
}

namespace tarnolite_format {

struct WriterLimits {
    // A compressed file's body must unpack within the reader's limit.
    std::uint64_t max_compressed_body;
};

[[nodiscard]] FormatResult<std::vector<std::uint8_t>> save_with_limits(const tarnolite_doc::Document& doc,
                                                                       const SaveOptions& options,
                                                                       const WriterLimits& limits);

}  // namespace tarnolite_format
