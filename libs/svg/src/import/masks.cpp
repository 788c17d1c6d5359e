// SVG masks into opacity masks, reading back the flags and auxiliary shapes
// that our own SVG writer adds for masks SVG cannot express.
#include <fmt/format.h>

#include "import/importer.hpp"

namespace tarnolite_svg::import {

namespace {

using tarnolite_doc::node::NodeKind;
using tarnolite_geom::Affine;

}  // namespace

std::optional<tarnolite_doc::node::OpacityMask> Importer::opacity_mask(const tree::Mask& mask, const Affine& incoming,
                                                                       std::string_view label) {
    if (mask.kind == tree::MaskKind::Alpha) {
        warn(fmt::format("alpha mask on {} imported as a luminance opacity mask", label));
    }
    if (mask.mask) warn(fmt::format("nested mask on {} ignored", label));
    if (!mask.root) return std::nullopt;

    Affine m = incoming * mask.root->transform.affine();
    std::vector<const tree::Node*> kids;
    for (const tree::Node& n : mask.root->children) kids.push_back(&n);
    bool clip = true;
    bool invert = false;
    auto drop_first_path = [&] {
        if (!kids.empty() && kids.front()->path() != nullptr) kids.erase(kids.begin());
    };
    if (auto it = masks.find(mask.id); it != masks.end()) {
        clip = it->second.first;
        if (!it->second.second) {
            if (!clip) drop_first_path();
        } else {
            invert = true;
            const tree::Group* only = kids.size() == 1 ? kids.front()->group() : nullptr;
            if (only != nullptr && !only->children.empty()) {
                m = m * only->transform.affine();
                kids.clear();
                for (const tree::Node& n : only->children) kids.push_back(&n);
                drop_first_path();
            } else if (only == nullptr) {
                drop_first_path();
            }
        }
    }
    std::vector<NodePtr> nodes;
    for (const tree::Node* n : kids) {
        if (auto made = node(*n, m)) nodes.push_back(std::make_shared<const Node>(std::move(*made)));
    }
    if (nodes.empty()) return std::nullopt;
    NodePtr art;
    if (nodes.size() == 1) {
        art = std::move(nodes.front());
    } else {
        Node group;
        group.id = next_id();
        NodeKind::Group g;
        g.children = std::move(nodes);
        group.kind.value = std::move(g);
        art = std::make_shared<const Node>(std::move(group));
    }
    tarnolite_doc::node::OpacityMask out;
    out.art = std::move(art);
    out.clip = clip;
    out.invert = invert;
    out.disabled = false;
    out.linked = true;
    return out;
}

}  // namespace tarnolite_svg::import
