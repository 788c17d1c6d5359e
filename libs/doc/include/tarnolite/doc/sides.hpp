// Which of an object's two paints a call means, and which of its two bounds:
// named at the call instead of a bare true or false.
#pragma once

#include <cstdint>

namespace tarnolite_doc {

enum class PaintSide : std::uint8_t { Fill, Stroke };

// Geometric bounds hold the paths alone; visual bounds add what strokes,
// effects and other looks reach beyond them.
enum class BoundsKind : std::uint8_t { Geometric, Visual };

// The bounds a yes-or-no setting asks for, such as the preview-bounds
// preference or a command's `visual` flag.
constexpr BoundsKind bounds_kind(bool visual) { return visual ? BoundsKind::Visual : BoundsKind::Geometric; }

}  // namespace tarnolite_doc
