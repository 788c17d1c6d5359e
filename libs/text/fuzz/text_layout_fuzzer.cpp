// Any bytes as a text node: when they read as one, it is laid out with the
// built-in faces, decorated, and asked for carets, selections and hits at a
// spread of positions. No crash, no hang, no unbounded allocation.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "tarnolite/doc/node.hpp"
#include "tarnolite/doc/node_json.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/text/caret.hpp"
#include "tarnolite/text/font_db.hpp"
#include "tarnolite/text/layout.hpp"

using namespace tarnolite_text;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static fontdb::FontDb db(fontdb::FontPaths{std::vector<fontdb::Path>{}});
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto tree = tarnolite_json::Tree::parse(text);
    if (!tree) return 0;
    const auto node = tarnolite_doc::node::read_node(tree->root());
    if (!node) return 0;
    const auto* object = node->kind.if_text();
    if (!object) return 0;
    const TextLayout laid = layout::layout(db, *object);
    (void)layout::decorations(laid, db, *object);
    const std::size_t bytes = object->plain_text().size();
    const std::size_t step = bytes / 16 + 1;
    for (std::size_t b = 0; b <= bytes + 1; b += step) {
        (void)caret_position(laid, b);
        (void)caret_horizontal(laid, b, true);
        (void)caret_horizontal(laid, b, false);
        (void)caret_vertical(laid, b, 1, 0.0);
        (void)selection_quads(laid, 0, b);
    }
    const auto& box = laid.bounds;
    for (double fx : {-0.5, 0.0, 0.5, 1.0, 1.5})
        for (double fy : {-0.5, 0.0, 0.5, 1.0, 1.5})
            (void)hit_byte(laid, box.x0 + fx * box.width(), box.y0 + fy * box.height());
    return 0;
}
