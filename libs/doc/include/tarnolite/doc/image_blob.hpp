// One entry of the document's embedded image table: the media type, with the
// bytes held by a shared pointer so that copies of a document share them, and
// for a linked image the reduced proxy picture kept for when its file is
// missing. A proxy that is the very same buffer as the data marks an entry
// read from a file that stored only the proxy.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tarnolite_doc {

struct ImageBlob {
    std::string mime;
    std::shared_ptr<const std::vector<std::uint8_t>> data;
    std::shared_ptr<const std::vector<std::uint8_t>> proxy = nullptr;

    // The media type, then the bytes by content.
    bool operator==(const ImageBlob& other) const;
};

}  // namespace tarnolite_doc
