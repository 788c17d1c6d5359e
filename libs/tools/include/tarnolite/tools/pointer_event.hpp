// One pointer event in document coordinates.
#pragma once

#include <cstdint>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/tools/mods.hpp"

namespace tarnolite_tools {

// Move is a hover without a button.
enum class PointerKind : std::uint8_t { Down = 0, Drag = 1, Up = 2, Move = 3, DoubleClick = 4 };

struct PointerEvent {
    // Document points, y down.
    double x = 0.0;
    double y = 0.0;
    // Pen pressure 0..1; 1 when the device gives none.
    float pressure = 1.0f;
    PointerKind kind = PointerKind::Down;
    Mods mods;

    bool operator==(const PointerEvent&) const = default;

    // The event's "pressure" when it is a finite number, clamped to 0..1;
    // else 1.
    static float json_pressure(const nlohmann::json& event);
    // The event's "holdMs" when it is a finite number, clamped to
    // 0..60000 ms and given in seconds; else 0.
    static double json_hold(const nlohmann::json& event);
};

}  // namespace tarnolite_tools
