// The text shaper's face objects behind the opaque `Shaper`: a read-only blob
// over the face's bytes, the face, and one immutable font, at the face's
// location when it has one. Immutable fonts may be used from several threads.
#pragma once

#include <span>
#include <vector>

#include <hb.h>

#include "tarnolite/text/face_style.hpp"

namespace tarnolite_text::fontdb {

struct Shaper {
    hb_blob_t* blob = nullptr;
    hb_face_t* face = nullptr;
    hb_font_t* font = nullptr;
    unsigned glyph_count = 0;

    Shaper(std::span<const std::byte> bytes, unsigned index, std::span<const Variation> variations,
           std::span<const int> coords);
    ~Shaper();
    Shaper(const Shaper&) = delete;
    Shaper& operator=(const Shaper&) = delete;
};

}  // namespace tarnolite_text::fontdb
