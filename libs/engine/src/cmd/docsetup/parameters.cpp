#include "cmd/docsetup/docsetup.hpp"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace tarnolite_engine::cmd::docsetup {

namespace {

std::optional<double> side(const nlohmann::json& v) {
    if (!v.is_number()) return std::nullopt;
    const double x = v.get<double>();
    if (!(x >= 0.0 && x <= MAX_BLEED)) return std::nullopt;
    return x;
}

}  // namespace

EngineResult<std::array<double, 4>> bleed_param(const nlohmann::json& value, std::array<double, 4> current,
                                                std::string_view command) {
    auto fail = [&] {
        return std::unexpected(bad(command, fmt::format("bleed must be 0–{} pt: a number, [top, bottom, left, right] "
                                                        "or {{top, bottom, left, right}}",
                                                        MAX_BLEED)));
    };
    if (value.is_number()) {
        const auto all = side(value);
        if (!all) return fail();
        return std::array<double, 4>{*all, *all, *all, *all};
    }
    if (value.is_array()) {
        if (value.size() != 4) return fail();
        std::array<double, 4> out{};
        for (std::size_t i = 0; i < 4; ++i) {
            const auto s = side(value[i]);
            if (!s) return fail();
            out[i] = *s;
        }
        return out;
    }
    if (value.is_object()) {
        // Members come in ascending key order, so the first bad key decides.
        for (const auto& [key, v] : value.items()) {
            std::size_t index = 0;
            if (key == "top") {
                index = 0;
            } else if (key == "bottom") {
                index = 1;
            } else if (key == "left") {
                index = 2;
            } else if (key == "right") {
                index = 3;
            } else {
                return fail();
            }
            const auto s = side(v);
            if (!s) return fail();
            current[index] = *s;
        }
        return current;
    }
    return fail();
}

EngineResult<tarnolite_doc::setup::Background> background_param(const nlohmann::json& value,
                                                                std::string_view command) {
    if (value.is_string()) {
        if (auto bg = tarnolite_doc::setup::parse_background(value.get_ref<const std::string&>())) return *bg;
    }
    return std::unexpected(bad(command, "backgroundContents must be transparent or white"));
}

}  // namespace tarnolite_engine::cmd::docsetup
