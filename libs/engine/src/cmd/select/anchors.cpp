// Selecting anchors of paths by reference, one object (select.anchors) or
// several at once with set, add, toggle and subtract (select.anchorsMany).
#include <algorithm>
#include <iterator>

#include <nlohmann/json.hpp>

#include "cmd/select/select.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/cmd/select.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_engine::cmd::select {

using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::selection::AnchorRef;
using tarnolite_doc::selection::AnchorSet;
using tarnolite_doc::selection::Selection;

std::vector<AnchorRef> parse_refs(const Json* value) {
    std::vector<AnchorRef> out;
    if (!value || !value->is_array()) return out;
    for (const Json& element : *value) {
        if (!element.is_array() || element.size() < 2) continue;
        const auto subpath = non_negative_integer(element[0]);
        const auto anchor = non_negative_integer(element[1]);
        if (subpath && anchor) out.emplace_back(*subpath, *anchor);
    }
    return out;
}

namespace {

enum class Mode : std::uint8_t { Set, Add, Toggle, Subtract };

const Json* member(const Json& params, std::string_view key) {
    if (!params.is_object()) return nullptr;
    const auto it = params.find(key);
    return it == params.end() ? nullptr : &*it;
}

struct Item {
    NodeId id;
    AnchorSet refs;
};

// Every reference a path has; empty for anything else.
AnchorSet all_refs(const Node& n) {
    AnchorSet out;
    const auto* path = n.kind.get_if<NodeKind::Path>();
    if (!path) return out;
    for (std::size_t s = 0; s < path->path.subpaths.size(); ++s) {
        const std::size_t count = path->path.subpaths[s].anchors.size();
        for (std::size_t a = 0; a < count; ++a) out.emplace_hint(out.end(), s, a);
    }
    return out;
}

void apply_item(Selection& sel, const Document& doc, const Item& item, Mode mode) {
    const Node* n = doc.node(item.id);
    const AnchorSet all = n ? all_refs(*n) : AnchorSet{};
    if (all.empty()) {
        const bool selected = sel.contains(item.id);
        if (mode == Mode::Subtract || (mode == Mode::Toggle && selected)) {
            sel.remove(item.id);
        } else {
            sel.add(item.id);
        }
        return;
    }
    AnchorSet current;
    if (const AnchorSet* partial = sel.partial(item.id)) {
        current = *partial;
    } else if (sel.contains(item.id)) {
        current = all;
    }
    AnchorSet requested;
    std::ranges::set_intersection(item.refs, all, std::inserter(requested, requested.end()));
    AnchorSet next;
    switch (mode) {
        case Mode::Set:
        case Mode::Add: std::ranges::set_union(current, requested, std::inserter(next, next.end())); break;
        case Mode::Toggle:
            std::ranges::set_symmetric_difference(current, requested, std::inserter(next, next.end()));
            break;
        case Mode::Subtract: std::ranges::set_difference(current, requested, std::inserter(next, next.end())); break;
    }
    if (next.empty()) {
        sel.remove(item.id);
        return;
    }
    sel.add(item.id);
    if (next.size() < all.size()) {
        sel.anchors[item.id] = std::move(next);
    } else {
        sel.anchors.erase(item.id);
    }
}

}  // namespace

EngineResult<Json> anchors(const Command& command, const Json& params) {
    const Json* id_value = member(params, "id");
    const auto id = id_value ? non_negative_integer(*id_value) : std::nullopt;
    if (!id) return std::unexpected(command.bad("missing id"));
    const auto refs = parse_refs(member(params, "anchors"));
    std::string mode = "set";
    if (const Json* m = member(params, "mode"); m && m->is_string()) mode = m->get<std::string>();
    const NodeId object{*id};
    TARNOLITE_TRY(command.session().select([&](Selection& sel, const Document&) {
        if (mode == "set") sel.clear();
        sel.add(object);
        AnchorSet& set = sel.anchors[object];
        for (const AnchorRef& ref : refs) {
            if (mode == "toggle" && set.erase(ref) != 0) continue;
            set.insert(ref);
        }
    }));
    return Json(nullptr);
}

EngineResult<Json> anchors_many(const Command& command, const Json& params) {
    std::vector<Item> items;
    if (const Json* list = member(params, "items"); list && list->is_array()) {
        for (const Json& element : *list) {
            const Json* id_value = member(element, "id");
            const auto id = id_value ? non_negative_integer(*id_value) : std::nullopt;
            if (!id) continue;
            const auto refs = parse_refs(member(element, "anchors"));
            items.push_back(Item{NodeId{*id}, AnchorSet(refs.begin(), refs.end())});
        }
    }
    Mode mode = Mode::Set;
    if (const Json* m = member(params, "mode"); m && m->is_string()) {
        const auto& text = m->get_ref<const std::string&>();
        if (text == "set") {
            mode = Mode::Set;
        } else if (text == "add") {
            mode = Mode::Add;
        } else if (text == "toggle") {
            mode = Mode::Toggle;
        } else if (text == "subtract") {
            mode = Mode::Subtract;
        } else {
            std::string quoted;
            tarnolite_json::append_json_string(quoted, text);
            return std::unexpected(command.bad("unknown mode " + quoted));
        }
    } else if (const Json* add = member(params, "add"); add && add->is_boolean()) {
        mode = add->get<bool>() ? Mode::Add : Mode::Set;
    }
    TARNOLITE_TRY(command.session().select([&](Selection& sel, const Document& doc) {
        if (mode == Mode::Set) sel.clear();
        for (const Item& item : items) apply_item(sel, doc, item, mode);
    }));
    return Json(nullptr);
}

}  // namespace tarnolite_engine::cmd::select
