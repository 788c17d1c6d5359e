// libtiff reading from memory, shared by the TIFF decoders.
#pragma once

#include <memory>
#include <span>
#include <string>

#include <tiffio.h>

namespace tarnolite_codec::detail {

struct TiffSource {
    std::span<const std::uint8_t> bytes;
    toff_t pos = 0;
};

struct TiffClose {
    void operator()(TIFF* t) const { TIFFClose(t); }
};
using TiffHandle = std::unique_ptr<TIFF, TiffClose>;

// Opens the source's bytes; null when libtiff refuses them. `source` must
// outlive the handle.
TiffHandle open_tiff(TiffSource& source);

// "TIFF: " and the last error libtiff reported on this thread.
std::string tiff_failure();

}  // namespace tarnolite_codec::detail
