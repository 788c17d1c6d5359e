#include "tarnolite/engine/params.hpp"

#include <algorithm>
#include <limits>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tarnolite/base/try.hpp"
#include "tarnolite/color/color_json.hpp"
#include "tarnolite/color/recolor/color_key.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_engine::cmd {

using tarnolite_color::Color;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;

namespace {

const nlohmann::json* member(const nlohmann::json& params, std::string_view key) {
    if (!params.is_object()) return nullptr;
    auto it = params.find(key);
    return it == params.end() ? nullptr : &*it;
}

// The JSON number forms: a non-negative integer may arrive unsigned (parsed
// text) or signed (built in memory); both are ids.
std::optional<std::uint64_t> non_negative_integer(const nlohmann::json& v) {
    if (v.is_number_unsigned()) return v.get<std::uint64_t>();
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        if (i >= 0) return static_cast<std::uint64_t>(i);
    }
    return std::nullopt;
}

std::optional<double> number(const nlohmann::json* v) {
    if (!v || !v->is_number()) return std::nullopt;
    return v->get<double>();
}

std::string as_json(const nlohmann::json& v) { return tarnolite_json::to_compact_text(v); }

std::string json_quoted(std::string_view text) {
    std::string out;
    tarnolite_json::append_json_string(out, text);
    return out;
}

bool is_kind(const Node& n, tarnolite_doc::node::KindTag tag) { return n.kind.tag() == tag; }

// Percentages and fractions alike: above 1 reads as a percentage.
float fraction(double v) { return static_cast<float>(v > 1.0 ? v / 100.0 : v); }

}  // namespace

EngineResult<NodeId> checked_id(const Session& session, const nlohmann::json& value, std::string_view command) {
    const auto id = non_negative_integer(value);
    if (!id) {
        return std::unexpected(
            bad(command, fmt::format("invalid object id {}: expected a non-negative integer", as_json(value))));
    }
    const DocState* state = session.active_doc();
    if (!state) return std::unexpected(EngineError::no_document());
    if (!state->document->node(NodeId{*id})) {
        return std::unexpected(bad(command, fmt::format("no such object id {}", *id)));
    }
    return NodeId{*id};
}

EngineResult<std::vector<NodeId>> checked_ids_param(const Session& session, const nlohmann::json& params,
                                                    std::string_view command) {
    const nlohmann::json* ids = member(params, "ids");
    if (!ids || !ids->is_array()) {
        return std::unexpected(bad(command, "ids must be an array of non-negative integer object ids"));
    }
    std::vector<NodeId> out;
    out.reserve(ids->size());
    for (const auto& element : *ids) out.push_back(TARNOLITE_TRY(checked_id(session, element, command)));
    return out;
}

EngineResult<std::vector<NodeId>> targets(const Session& session, const nlohmann::json& params) {
    if (const nlohmann::json* ids = member(params, "ids"); ids && !ids->is_null()) {
        if (!ids->is_array()) {
            return std::unexpected(
                EngineError::message_text(fmt::format("`ids` must be an array of object ids, not {}", as_json(*ids))));
        }
        std::vector<NodeId> out;
        out.reserve(ids->size());
        for (const auto& element : *ids) {
            const auto id = non_negative_integer(element);
            if (!id) {
                return std::unexpected(EngineError::message_text(
                    fmt::format("object ids are non-negative integers, not {}", as_json(element))));
            }
            out.push_back(NodeId{*id});
        }
        return out;
    }
    if (const nlohmann::json* id = member(params, "id")) {
        if (const auto value = non_negative_integer(*id)) return std::vector<NodeId>{NodeId{*value}};
        if (id->is_number()) {
            return std::unexpected(
                EngineError::message_text(fmt::format("object ids are non-negative integers, not {}", as_json(*id))));
        }
        if (id->is_string()) {
            const auto& text = id->get_ref<const std::string&>();
            if (text.starts_with('$')) {
                return std::unexpected(EngineError::message_text(fmt::format(
                    "`id` is the step reference {}, which only `run` and `command_batch` resolve", json_quoted(text))));
            }
        }
    }
    const DocState* state = session.active_doc();
    if (!state) return std::unexpected(EngineError::no_document());
    return state->selection.ids;
}

EngineResult<std::vector<NodeId>> leaf_targets(const Session& session, std::span<const NodeId> ids) {
    using tarnolite_doc::node::KindTag;
    const DocState* state = session.active_doc();
    if (!state) return std::unexpected(EngineError::no_document());
    const tarnolite_doc::Document& doc = *state->document;

    std::vector<NodeId> out;
    std::set<NodeId> compounds;
    for (NodeId id : ids) {
        const Node* n = doc.node(id);
        if (!n) continue;
        if (is_kind(*n, KindTag::Layer) || is_kind(*n, KindTag::Group)) {
            n->walk([&](const Node& visited) {
                if (is_kind(visited, KindTag::Compound)) {
                    out.push_back(visited.id);
                    compounds.insert(visited.id);
                } else if (!visited.kind.is_container()) {
                    out.push_back(visited.id);
                }
            });
        } else {
            out.push_back(id);
            if (is_kind(*n, KindTag::Compound)) compounds.insert(id);
        }
    }
    if (!compounds.empty()) {
        std::erase_if(out, [&](NodeId id) {
            const auto parent = doc.parent_of(id);
            return parent && compounds.contains(*parent);
        });
    }
    return out;
}

EngineResult<std::vector<NodeId>> paint_targets(const Session& session, const nlohmann::json& params) {
    const std::vector<NodeId> ids = TARNOLITE_TRY(targets(session, params));
    return leaf_targets(session, ids);
}

double f64_or(const nlohmann::json& params, std::string_view key, double fallback) {
    return number(member(params, key)).value_or(fallback);
}

EngineResult<double> f64_req(const nlohmann::json& params, std::string_view key, std::string_view command) {
    if (const auto v = number(member(params, key))) return *v;
    return std::unexpected(bad(command, fmt::format("missing number `{}`", key)));
}

std::optional<std::string_view> str_param(const nlohmann::json& params, std::string_view key) {
    const nlohmann::json* v = member(params, key);
    if (!v || !v->is_string()) return std::nullopt;
    return std::string_view(v->get_ref<const std::string&>());
}

std::optional<tarnolite_geom::Point> point_param(const nlohmann::json& params, std::string_view key) {
    const nlohmann::json* v = member(params, key);
    if (!v || !v->is_array() || v->size() < 2) return std::nullopt;
    const auto x = number(&(*v)[0]);
    const auto y = number(&(*v)[1]);
    if (!x || !y) return std::nullopt;
    return tarnolite_geom::Point{*x, *y};
}

std::optional<std::array<double, 6>> matrix_param(const nlohmann::json& params, std::string_view key) {
    const nlohmann::json* v = member(params, key);
    if (!v || !v->is_array() || v->size() != 6) return std::nullopt;
    std::array<double, 6> m{};
    for (std::size_t i = 0; i < 6; ++i) {
        const auto x = number(&(*v)[i]);
        if (!x) return std::nullopt;
        m[i] = *x;
    }
    return m;
}

EngineResult<DateParam> date_param(const nlohmann::json& params, std::string_view key, std::string_view command) {
    const nlohmann::json* v = member(params, key);
    if (!v) return DateParam{};
    if (v->is_null()) return DateParam{DateParam::Kind::Clear, 0};
    if (v->is_number_unsigned()) {
        const auto u = v->get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return DateParam{DateParam::Kind::Seconds, static_cast<std::int64_t>(u)};
        }
    } else if (v->is_number_integer()) {
        return DateParam{DateParam::Kind::Seconds, v->get<std::int64_t>()};
    }
    return std::unexpected(bad(command, fmt::format("{} must be Unix seconds (an integer) or null", key)));
}

std::optional<Color> color_value(const nlohmann::json& value) {
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (auto hex = Color::from_hex(text)) return hex;
        const auto key = tarnolite_color::recolor::ColorKey::parse(text);
        if (!key) return std::nullopt;
        const auto& k = key->values;
        auto part = [&](std::size_t i, float scale) { return static_cast<float>(k[i]) / scale; };
        switch (key->model) {
            case tarnolite_color::Model::Rgb:
                return Color::rgb(part(0, 25500.0f), part(1, 25500.0f), part(2, 25500.0f));
            case tarnolite_color::Model::Cmyk:
                return Color::cmyk(part(0, 10000.0f), part(1, 10000.0f), part(2, 10000.0f), part(3, 10000.0f));
            case tarnolite_color::Model::Gray:
                return Color::gray(part(0, 10000.0f));
            case tarnolite_color::Model::Lab:
                return Color::lab(part(0, 100.0f), part(1, 100.0f), part(2, 100.0f));
        }
        return std::nullopt;
    }
    if (value.is_array()) {
        if (value.size() < 3) return std::nullopt;
        const auto r = number(&value[0]);
        const auto g = number(&value[1]);
        const auto b = number(&value[2]);
        if (!r || !g || !b) return std::nullopt;
        return Color::rgb(static_cast<float>(*r), static_cast<float>(*g), static_cast<float>(*b));
    }
    if (!value.is_object()) return std::nullopt;

    // A key counts as present whatever its value: a present key with a bad
    // value gives no colour rather than falling through to the later forms.
    if (value.contains("c") && value.contains("m") && value.contains("y") && value.contains("k")) {
        const auto c = number(&value["c"]);
        const auto m = number(&value["m"]);
        const auto y = number(&value["y"]);
        const auto k = number(&value["k"]);
        if (!c || !m || !y || !k) return std::nullopt;
        return Color::cmyk(fraction(*c), fraction(*m), fraction(*y), fraction(*k));
    }
    if (value.contains("gray")) {
        const auto g = number(&value["gray"]);
        if (!g) return std::nullopt;
        return Color::gray(fraction(*g));
    }
    if (value.contains("model")) {
        auto read = tarnolite_color::read_color(tarnolite_json::ValueRef(value));
        if (!read) return std::nullopt;
        return *read;
    }
    if (value.contains("l") && value.contains("a") && value.contains("b")) {
        const auto l = number(&value["l"]);
        const auto a = number(&value["a"]);
        const auto b = number(&value["b"]);
        if (!l || !a || !b) return std::nullopt;
        return Color::lab(static_cast<float>(*l), static_cast<float>(*a), static_cast<float>(*b));
    }
    return std::nullopt;
}

}  // namespace tarnolite_engine::cmd
