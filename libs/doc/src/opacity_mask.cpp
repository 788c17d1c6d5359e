#include "tarnolite/doc/opacity_mask.hpp"

#include "tarnolite/doc/node.hpp"

namespace tarnolite_doc::node {

OpacityMask OpacityMask::create(Node art, bool clip) {
    OpacityMask m;
    m.art = std::make_shared<Node>(std::move(art));
    m.clip = clip;
    m.invert = false;
    m.disabled = false;
    m.linked = true;
    return m;
}

}  // namespace tarnolite_doc::node
