// Object Properties: the common properties of objects and their own data
// entries.
#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cmd/object/object.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_engine::cmd::object {

using tarnolite_color::blend::BlendMode;
using tarnolite_doc::Document;
using tarnolite_doc::node::Knockout;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::ObjectAttributes;
using tarnolite_doc::selection::Selection;

namespace {

constexpr std::size_t MAX_DATA_KEYS = 256;

struct Props {
    std::optional<float> opacity;
    std::optional<BlendMode> blend;
    // Key without its prefix, and the value (none removes the entry).
    std::vector<std::pair<std::string, std::optional<std::string>>> data;
    bool data_given = false;
    std::optional<Knockout> knockout;
    std::optional<std::string> name;
    std::optional<bool> visible;
    std::optional<bool> locked;
    std::optional<bool> isolate;
    std::optional<bool> knockout_shape;
};

std::string compact(const Json& v) { return tarnolite_json::to_compact_text(v); }

bool good_data_key(std::string_view key) {
    if (key.empty() || key == "name" || key.starts_with("qz-")) return false;
    return std::ranges::all_of(key, [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_' || c == '.';
    });
}

std::optional<Knockout> knockout_from(const Json& v) {
    if (v.is_boolean()) return v.get<bool>() ? Knockout::On : Knockout::Neutral;
    if (!v.is_string()) return std::nullopt;
    std::string text = v.get<std::string>();
    const auto first = text.find_first_not_of(" \t\r\n");
    const auto last = text.find_last_not_of(" \t\r\n");
    text = first == std::string::npos ? "" : text.substr(first, last - first + 1);
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (text == "on") return Knockout::On;
    if (text == "off") return Knockout::Off;
    if (text == "neutral") return Knockout::Neutral;
    return std::nullopt;
}

EngineResult<Props> read_props(const Command& command, const Json& params) {
    Props p;
    if (const auto v = number_of(params, "opacity")) {
        const double clamped = std::isnan(*v) ? 0.0 : std::clamp(*v / 100.0, 0.0, 1.0);
        p.opacity = static_cast<float>(clamped);
    }
    if (const Json* v = member(params, "blend"); v && v->is_string()) {
        p.blend = BlendMode::parse(v->get_ref<const std::string&>());
        if (!p.blend) return std::unexpected(command.bad(fmt::format("unknown blend mode `{}`", v->get<std::string>())));
    }
    if (const Json* v = member(params, "data"); v && !v->is_null()) {
        if (!v->is_object()) return std::unexpected(command.bad(fmt::format("data must be an object of key: value, not {}", compact(*v))));
        if (v->size() > MAX_DATA_KEYS) {
            return std::unexpected(command.bad(fmt::format("data takes at most {} keys at once", MAX_DATA_KEYS)));
        }
        p.data_given = true;
        std::vector<std::pair<std::string, const Json*>> entries;
        for (auto it = v->begin(); it != v->end(); ++it) entries.emplace_back(it.key(), &it.value());
        std::ranges::sort(entries, {}, [](const auto& e) { return e.first; });
        for (const auto& [raw, value] : entries) {
            std::string key = raw;
            if (key.size() >= 5 && key.starts_with("data-")) key.erase(0, 5);
            if (!good_data_key(key)) {
                return std::unexpected(
                    command.bad(fmt::format("data key `{}`: letters, digits, -, _ and . (not name or qz-…)", key)));
            }
            std::optional<std::string> text;
            if (value->is_string()) {
                text = value->get<std::string>();
            } else if (!value->is_null()) {
                text = compact(*value);
            }
            p.data.emplace_back(std::move(key), std::move(text));
        }
    }
    if (const Json* v = member(params, "knockout")) {
        p.knockout = knockout_from(*v);
        if (!p.knockout) {
            return std::unexpected(command.bad(
                fmt::format("knockout must be \"on\", \"off\", \"neutral\" or a bool, not {}", compact(*v))));
        }
    }
    if (const Json* v = member(params, "name"); v && v->is_string()) p.name = v->get<std::string>();
    p.visible = flag_of(params, "visible");
    p.locked = flag_of(params, "locked");
    p.isolate = flag_of(params, "isolate");
    p.knockout_shape = flag_of(params, "knockoutShape");
    return p;
}

bool holds_nothing(const ObjectAttributes& a) {
    return a.url.empty() && a.note.empty() && a.data.empty() && !a.show_center &&
           a.image_map == tarnolite_doc::node::ImageMap::None;
}

void apply_data(Node& n, const Props& p) {
    ObjectAttributes attrs = n.attrs ? *n.attrs : ObjectAttributes{};
    for (const auto& [key, value] : p.data) {
        auto it = std::ranges::find(attrs.data, key, [](const auto& e) { return e.first; });
        if (it != attrs.data.end()) {
            if (value) {
                it->second = *value;
            } else {
                attrs.data.erase(it);
            }
        } else if (value) {
            attrs.data.emplace_back(key, *value);
        }
    }
    if (holds_nothing(attrs)) {
        n.attrs = nullptr;
    } else {
        n.attrs = std::move(attrs);
    }
}

}  // namespace

EngineResult<Json> set_props(const Command& command, const Json& params) {
    Session& session = command.session();
    const auto ids = TARNOLITE_TRY(targets(session, params));
    const Props p = TARNOLITE_TRY(read_props(command, params));
    TARNOLITE_TRY(session.edit("Object Properties", [&](Document& doc, Selection&) -> EngineResult<void> {
        for (NodeId id : ids) {
            Node* n = doc.node_mut(id);
            if (!n) return std::unexpected(EngineError::no_such_object(id));
            if (p.name) {
                if (p.name->empty()) {
                    n->name.reset();
                } else {
                    n->name = *p.name;
                }
            }
            if (p.visible) n->visible = *p.visible;
            if (p.locked) n->locked = *p.locked;
            if (p.isolate) n->isolate = *p.isolate;
            if (p.knockout_shape) n->knockout_shape = *p.knockout_shape;
            if (p.opacity) n->opacity = *p.opacity;
            if (p.blend) n->blend = *p.blend;
            if (p.knockout) n->knockout = *p.knockout;
            if (p.data_given) apply_data(*n, p);
        }
        return {};
    }));
    return Json(nullptr);
}

}  // namespace tarnolite_engine::cmd::object
