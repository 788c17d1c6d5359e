// Any parameters given to the document, edit, clipboard and guide commands
// give an answer or a worded refusal: no crash, no hang, no unbounded work.
// The input is a command id on the first line and its JSON parameters after
// it; ids of other commands are skipped. Each run starts from a small
// document with a selection, ruler guides and a copied object.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/geom/shapes.hpp"

namespace {

using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;

constexpr std::string_view PREFIXES[] = {"edit.", "clipboard.", "guide.", "view.guides.", "document.setup",
                                         "document.info", "object.makePixelPerfect", "select.save",
                                         "select.recall", "select.editSaved", "select.savedList"};

bool covered(std::string_view id) {
    for (std::string_view prefix : PREFIXES) {
        if (id.starts_with(prefix)) return true;
    }
    return false;
}

tarnolite_doc::Document fixture() {
    auto doc = tarnolite_doc::Document::create(300.0, 200.0);
    auto layer = Node::layer(NodeId{1}, "Layer 1", tarnolite_doc::node::LayerColor::preset(0));
    auto* children = layer.kind.children_mut();
    children->push_back(std::make_shared<const Node>(Node::path(NodeId{2}, tarnolite_geom::shapes::rectangle({10, 20, 110, 70}), {})));
    children->push_back(std::make_shared<const Node>(Node::path(NodeId{3}, tarnolite_geom::shapes::rectangle({150, 100, 200, 150}), {})));
    doc.layers = {std::make_shared<const Node>(std::move(layer))};
    doc.guides.push_back(tarnolite_doc::Guide{true, 50.0, std::nullopt});
    doc.fix_next_id();
    return doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto line = input.find('\n');
    const std::string_view id = input.substr(0, line);
    if (!covered(id) || id == "edit.undo" || id == "edit.redo") return 0;
    const std::string_view body = line == std::string_view::npos ? std::string_view() : input.substr(line + 1);
    const nlohmann::json params = nlohmann::json::parse(body, nullptr, false);
    if (params.is_discarded()) return 0;
    tarnolite_engine::Session session;
    session.add_document(fixture(), std::nullopt);
    session.active_doc()->selection.set(std::vector{NodeId{2}});
    (void)session.execute("edit.copy", nlohmann::json::object());
    (void)session.execute(id, params);
    (void)session.execute("edit.undo", nlohmann::json::object());
    return 0;
}
