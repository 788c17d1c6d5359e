#include <algorithm>

#include <fmt/format.h>

#include "cmd/panelcmds/panelcmds.hpp"
#include "tarnolite/doc/document.hpp"

namespace tarnolite_engine::cmd::panelcmds {

std::size_t push_artboard_copy(tarnolite_doc::Document& doc, const tarnolite_doc::Artboard& copied,
                               const tarnolite_geom::Rect& rect) {
    const auto& boards = std::as_const(doc.artboards).get();
    std::uint32_t highest = 0;
    for (const auto& board : boards) highest = std::max(highest, board.id);
    const auto taken = [&](const std::string& name) {
        return std::ranges::any_of(boards, [&](const tarnolite_doc::Artboard& b) { return b.name == name; });
    };
    std::string name = fmt::format("{} copy", copied.name);
    for (std::uint64_t n = 2; taken(name); ++n) name = fmt::format("{} copy {}", copied.name, n);
    tarnolite_doc::Artboard board;
    board.id = boards.empty() ? 1 : highest + 1;
    board.name = std::move(name);
    board.rect = rect;
    board.show_center_mark = copied.show_center_mark;
    board.show_cross_hairs = copied.show_cross_hairs;
    doc.artboards.push_back(std::move(board));
    return doc.artboards.size() - 1;
}

}  // namespace tarnolite_engine::cmd::panelcmds
