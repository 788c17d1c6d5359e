// One entry of the document's embedded image table: the media type, with the
// bytes held by a shared pointer so that copies of a document share them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarnolite_doc {

struct ImageBlob {
    std::string mime;
    std::shared_ptr<const std::vector<std::uint8_t>> data;

    // The media type, then the bytes by content.
    bool operator==(const ImageBlob& other) const;
};

}  // namespace tarnolite_doc
