#include "tarnolite/doc/links.hpp"

#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/doc/placed_document.hpp"

namespace tarnolite_doc {

namespace {

// Reports the payloads of one kind of node, entering mask art and children.
template <class Payload, class Get>
void link_walk(const node::Node& n, const std::function<void(const Payload&)>& visit, Get&& get) {
    if (const Payload* p = get(n)) visit(*p);
    if (n.mask && n.mask->art) link_walk(*n.mask->art, visit, get);
    if (const node::ChildList* children = n.kind.children()) {
        for (const auto& c : *children) link_walk(*c, visit, get);
    }
}

}  // namespace

namespace links {

void walk_all(const node::Node& n, const std::function<void(const node::ImageObject&)>& visit) {
    link_walk<node::ImageObject>(n, visit, [](const node::Node& m) { return m.kind.get_if<node::NodeKind::Image>(); });
}

}  // namespace links

namespace placed_document {

void walk_all(const node::Node& n, const std::function<void(const PlacedDocument&)>& visit) {
    link_walk<PlacedDocument>(n, visit, [](const node::Node& m) { return m.kind.if_placed(); });
}

std::vector<node::NodePtr> roots(const Document& doc) {
    std::vector<node::NodePtr> out(doc.layers.begin(), doc.layers.end());
    for (const auto& s : doc.symbols) out.push_back(s.art);
    for (const auto& p : doc.patterns) out.insert(out.end(), p.art.begin(), p.art.end());
    return out;
}

}  // namespace placed_document

}  // namespace tarnolite_doc
