#include "tarnolite/render/anti_alias.hpp"

#include <array>
#include <utility>

namespace tarnolite_render {

std::optional<AntiAlias> AntiAlias::from_id(std::string_view id) {
    static constexpr std::array<std::pair<std::string_view, Value>, 3> IDS{
        {{"none", Value::None}, {"art", Value::Art}, {"type", Value::Type}}};
    for (const auto& [name, value] : IDS) {
        if (name.size() != id.size()) continue;
        bool same = true;
        for (std::size_t i = 0; i < name.size() && same; ++i) {
            char c = id[i];
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
            same = c == name[i];
        }
        if (same) return AntiAlias(value);
    }
    return std::nullopt;
}

}  // namespace tarnolite_render
