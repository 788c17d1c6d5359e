// Clip paths into clipping nodes and nested clip groups.
#include <fmt/format.h>

#include "import/importer.hpp"

namespace tarnolite_svg::import {

namespace {

using tarnolite_doc::node::ClipShape;
using tarnolite_doc::node::NodeKind;
using tarnolite_geom::Affine;
using tarnolite_geom::path::FillRule;

// Clipping nodes made for one element, at most (the message counts the
// levels below the element's own).
constexpr std::size_t MAX_CLIP_NODES = 17;

void collect(const tree::Group& g, const Affine& t, std::vector<ClipShape>& out) {
    for (const tree::Node& n : g.children) {
        if (const auto* group = n.group()) {
            collect(*group, t * group->transform.affine(), out);
        } else if (const auto* p = n.path()) {
            if (!p->data) continue;
            ClipShape s;
            s.path = bezpath(*p->data, t);
            s.rule = p->fill && p->fill->rule == tree::FillRule::EvenOdd ? FillRule::EvenOdd : FillRule::NonZero;
            out.push_back(std::move(s));
        }
    }
}

}  // namespace

std::vector<ClipShape> clip_shapes(const tree::ClipPath& clip, const Affine& m) {
    std::vector<ClipShape> out;
    if (clip.root) collect(*clip.root, m * clip.transform.affine(), out);
    return out;
}

std::optional<Node> Importer::clip_node(const tree::ClipPath& clip, const Affine& m) {
    const std::vector<ClipShape> shapes = clip_shapes(clip, m);
    if (shapes.empty()) return std::nullopt;
    std::vector<tarnolite_geom::path::SubPath> subpaths;
    for (const ClipShape& s : shapes) {
        auto data = tarnolite_geom::path::PathData::from_bezpath(s.path);
        for (auto& sp : data.subpaths) subpaths.push_back(std::move(sp));
    }
    const FillRule rule = shapes.front().rule;
    if (subpaths.size() == 1) {
        NodeKind::Path kp;
        kp.path.subpaths = std::move(subpaths);
        kp.rule = rule;
        kp.clipping = true;
        NodeKind kind;
        kind.value = std::move(kp);
        return named(clip.id, std::move(kind));
    }
    NodeKind::Compound compound;
    compound.rule = rule;
    for (auto& sp : subpaths) {
        Node member;
        member.id = next_id();
        NodeKind::Path kp;
        kp.path.subpaths.push_back(std::move(sp));
        kp.rule = rule;
        member.kind.value = std::move(kp);
        compound.children.push_back(std::make_shared<const Node>(std::move(member)));
    }
    NodeKind kind;
    kind.value = std::move(compound);
    return named(clip.id, std::move(kind));
}

std::optional<std::vector<NodePtr>> Importer::clipped(const tree::ClipPath& clip, const Affine& m,
                                                      std::vector<NodePtr> content, std::string_view label) {
    std::vector<Node> chain;
    auto first = clip_node(clip, m);
    if (!first) return std::nullopt;
    chain.push_back(std::move(*first));
    for (const tree::ClipPath* next = clip.clip_path.get(); next != nullptr; next = next->clip_path.get()) {
        if (chain.size() >= MAX_CLIP_NODES) {
            warn(fmt::format("clip paths nested more than {} deep on {}: the deeper ones are ignored",
                             MAX_CLIP_NODES - 1, label));
            break;
        }
        auto c = clip_node(*next, m);
        if (!c) return std::nullopt;
        chain.push_back(std::move(*c));
    }
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
        Node group;
        group.id = next_id();
        NodeKind::Group g;
        g.clip = true;
        g.children.push_back(std::make_shared<const Node>(std::move(chain[i])));
        for (NodePtr& n : content) g.children.push_back(std::move(n));
        group.kind.value = std::move(g);
        content.clear();
        content.push_back(std::make_shared<const Node>(std::move(group)));
    }
    std::vector<NodePtr> out;
    out.reserve(content.size() + 1);
    out.push_back(std::make_shared<const Node>(std::move(chain.back())));
    for (NodePtr& n : content) out.push_back(std::move(n));
    return out;
}

}  // namespace tarnolite_svg::import
