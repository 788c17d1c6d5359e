// Where new art goes: on top (Normal), beneath the backmost selected object
// (Behind), or clipped inside one chosen object (Inside). Session state, not
// document state: it survives switching documents and is never undone.
#pragma once

#include <cstdint>
#include <optional>

#include "tarnolite/doc/node_id.hpp"

namespace tarnolite_engine {

enum class DrawMode : std::uint8_t { Normal, Behind, Inside };

struct DrawModeState {
    DrawMode mode = DrawMode::Normal;
    // The object drawn inside while the mode is Inside; cleared whenever the
    // mode becomes Normal or Behind.
    std::optional<tarnolite_doc::node::NodeId> inside_target;
};

}  // namespace tarnolite_engine
