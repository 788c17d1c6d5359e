// Any parameters given to the selection and object commands give an answer
// or a worded refusal: no crash, no hang, no unbounded work. The input is a
// command id on the first line and its JSON parameters after it; ids of
// other commands are skipped. Each run starts from a small document with a
// group, a compound path and a selection, then undoes what the command did.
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
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::node::NodePtr;

constexpr std::string_view PREFIXES[] = {"select.", "object.", "magicWand."};

bool covered(std::string_view id) {
    for (std::string_view prefix : PREFIXES) {
        if (id.starts_with(prefix)) return true;
    }
    return false;
}

NodePtr rect(std::uint64_t id, double x0, double y0, double x1, double y1) {
    return std::make_shared<const Node>(Node::path(NodeId{id}, tarnolite_geom::shapes::rectangle({x0, y0, x1, y1}), {}));
}

tarnolite_doc::Document fixture() {
    auto doc = tarnolite_doc::Document::create(300.0, 200.0);
    Node group;
    group.id = NodeId{3};
    NodeKind::Group g;
    g.children = {rect(4, 20, 20, 40, 40), rect(5, 50, 20, 70, 40)};
    group.kind.value = std::move(g);
    Node compound;
    compound.id = NodeId{6};
    NodeKind::Compound c;
    c.children = {rect(7, 100, 100, 150, 150)};
    compound.kind.value = std::move(c);
    auto layer = Node::layer(NodeId{1}, "Layer 1", tarnolite_doc::node::LayerColor::preset(0));
    *layer.kind.children_mut() = {rect(2, 10, 20, 110, 70), std::make_shared<const Node>(std::move(group)),
                                  std::make_shared<const Node>(std::move(compound))};
    doc.layers = {std::make_shared<const Node>(std::move(layer))};
    doc.fix_next_id();
    return doc;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto line = input.find('\n');
    const std::string_view id = input.substr(0, line);
    if (!covered(id)) return 0;
    const std::string_view body = line == std::string_view::npos ? std::string_view() : input.substr(line + 1);
    const nlohmann::json params = nlohmann::json::parse(body, nullptr, false);
    if (params.is_discarded()) return 0;
    tarnolite_engine::Session session;
    session.add_document(fixture(), std::nullopt);
    session.active_doc()->selection.set(std::vector{NodeId{2}, NodeId{4}});
    (void)session.execute(id, params);
    (void)session.execute("object.transformAgain", nlohmann::json::object());
    (void)session.execute("edit.undo", nlohmann::json::object());
    return 0;
}
