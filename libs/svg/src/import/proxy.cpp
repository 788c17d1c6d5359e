#include "import/importer.hpp"

namespace tarnolite_svg::import {

// Linked images keep no proxy until the raster codecs can be reached from
// here; the image itself is embedded, so nothing is lost while the file is
// at hand.
tarnolite_doc::ImageBlob with_proxy(tarnolite_doc::ImageBlob blob) { return blob; }

}  // namespace tarnolite_svg::import
