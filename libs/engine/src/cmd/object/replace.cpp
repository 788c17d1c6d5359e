#include <algorithm>
#include <unordered_set>

#include "cmd/object/object.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"

namespace tarnolite_engine::cmd::object {

using tarnolite_doc::Document;
using tarnolite_doc::node::ChildList;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodePtr;

EngineResult<NodeId> replace_with(Document& doc, std::span<const NodeId> ids, NodeId anchor,
                                  const std::function<EngineResult<Node>(TakenNodes&)>& make) {
    const auto at = doc.position(anchor);
    if (!at) return std::unexpected(EngineError::no_such_object(anchor));
    const std::unordered_set<NodeId> wanted(ids.begin(), ids.end());
    if (at->parent) {
        if (const auto chain = doc.ancestry(*at->parent)) {
            for (NodeId a : *chain) {
                if (wanted.contains(a)) return std::unexpected(EngineError::message_text("cannot move an object into itself"));
            }
        }
    }
    std::size_t index = 0;
    if (const ChildList* siblings = doc.children(at->parent)) {
        for (std::size_t i = 0; i < at->index && i < siblings->size(); ++i) {
            if (!wanted.contains((*siblings)[i]->id)) ++index;
        }
    }
    std::vector<std::optional<NodeId>> parents;
    for (NodeId id : ids) {
        const auto p = doc.position(id);
        if (p && std::ranges::find(parents, p->parent) == parents.end()) parents.push_back(p->parent);
    }
    TakenNodes taken;
    for (const auto& parent : parents) {
        ChildList* list = TARNOLITE_TRY(doc.children_mut(parent));
        std::erase_if(*list, [&](NodePtr& child) {
            if (!wanted.contains(child->id) || taken.contains(child->id)) return false;
            taken.emplace(child->id, std::move(child));
            return true;
        });
    }
    Node made = TARNOLITE_TRY(make(taken));
    return TARNOLITE_TRY(doc.insert(at->parent, index, std::move(made)));
}

}  // namespace tarnolite_engine::cmd::object
