// Threaded text: one story flowing through linked area frames. Joining the
// frames' paragraph styles into the story's, handing a frame its share of
// them, and distributing the story over the frames by laying each out.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "tarnolite/doc/text_object.hpp"

namespace tarnolite_text::fontdb {
class FontDb;
}

namespace tarnolite_text::thread {

struct Slice {
    std::vector<tarnolite_doc::text::TextRun> runs;
    std::vector<tarnolite_doc::text::ParaStyle> paras;
};

std::vector<tarnolite_doc::text::ParaStyle> story_paras(std::span<const tarnolite_doc::text::TextObject> frames,
                                                        std::span<const bool> own_style);
std::vector<tarnolite_doc::text::ParaStyle> slice_paras(std::span<const tarnolite_doc::text::ParaStyle> styles,
                                                        std::size_t first,
                                                        std::span<const tarnolite_doc::text::TextRun> runs);
std::vector<Slice> distribute(fontdb::FontDb& db, std::span<const tarnolite_doc::text::TextObject> frames,
                              std::span<const tarnolite_doc::text::TextRun> story,
                              std::span<const tarnolite_doc::text::ParaStyle> styles);

}  // namespace tarnolite_text::thread
