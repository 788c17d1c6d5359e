#include "tarnolite/color/blend/blend_mode_json.hpp"

#include <array>

#include "tarnolite/json/reader.hpp"

namespace tarnolite_color::blend {
namespace {

std::array<std::string_view, BlendMode::COUNT> names() {
    std::array<std::string_view, BlendMode::COUNT> out;
    for (const BlendMode mode : BlendMode::all()) out[mode.index()] = mode.name();
    return out;
}

}  // namespace

void write_blend_mode(tarnolite_json::Writer& out, BlendMode mode) { out.string(mode.name()); }

tarnolite_json::Result<BlendMode> read_blend_mode(tarnolite_json::ValueRef value) {
    static const std::array<std::string_view, BlendMode::COUNT> NAMES = names();
    const std::size_t index = TARNOLITE_TRY(tarnolite_json::read_unit_variant(value, NAMES));
    return BlendMode(static_cast<BlendMode::Value>(index));
}

void write_blend_member(tarnolite_json::Writer& out, BlendMode mode) {
    if (mode == BlendMode::Normal) return;
    out.key(BLEND_KEY);
    write_blend_mode(out, mode);
}

}  // namespace tarnolite_color::blend
