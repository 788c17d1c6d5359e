#include "cmd/clipboard/resources.hpp"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tarnolite/doc/node.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_engine::cmd::clipboard::resources {

using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_color::swatch::Swatch;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeKind;

std::string_view res_name(Res kind) {
    switch (kind) {
        case Res::Image: return "image";
        case Res::Symbol: return "symbol";
        case Res::Pattern: return "pattern";
        case Res::Swatch: return "swatch";
        case Res::CharStyle: return "charStyle";
        case Res::ParaStyle: return "paraStyle";
        case Res::Brush: return "brush";
        case Res::GraphicStyle: return "graphicStyle";
    }
    return "image";
}

// ---- references

void paint_refs(const Paint& paint, const RefSink& sink) {
    if (const auto* solid = paint.if_solid()) {
        if (solid->swatch) sink(Tint{*solid->swatch, solid->tint});
    } else if (const auto* gradient = paint.if_gradient()) {
        if (gradient->swatch) sink(Named{Res::Swatch, *gradient->swatch});
        for (const auto& stop : gradient->gradient.stops) {
            if (stop.swatch) sink(Tint{*stop.swatch, stop.tint});
        }
    } else if (const auto* pattern = paint.if_pattern()) {
        sink(Named{Res::Pattern, pattern->pattern});
    }
}

namespace {

void appearance_refs(const std::vector<tarnolite_doc::appearance::AppearanceItem>& items, const RefSink& sink) {
    for (const auto& item : items) {
        paint_refs(tarnolite_doc::appearance::item_paint(item), sink);
        if (const auto* stroke = std::get_if<tarnolite_doc::appearance::StrokeLayer>(&item); stroke && stroke->brush) {
            sink(Named{Res::Brush, *stroke->brush});
        }
    }
}

void own_refs(const Node& n, const RefSink& sink) {
    appearance_refs(n.appearance.items, sink);
    if (n.graphic_style) sink(Style{*n.graphic_style});
    if (n.mask && n.mask->art) node_refs(*n.mask->art, sink);
    if (const auto* text = n.kind.if_text()) {
        for (const auto& run : text->runs) {
            paint_refs(run.style.fill, sink);
            paint_refs(run.style.stroke, sink);
            if (run.style.style_name) sink(Named{Res::CharStyle, *run.style.style_name});
        }
        if (text->para.style_name) sink(Named{Res::ParaStyle, *text->para.style_name});
        for (const auto& para : text->paras) {
            if (para.style_name) sink(Named{Res::ParaStyle, *para.style_name});
        }
    } else if (const auto* image = n.kind.get_if<tarnolite_doc::node::ImageObject>()) {
        sink(Named{Res::Image, image->key});
    } else if (const auto* instance = n.kind.get_if<NodeKind::SymbolInstance>()) {
        sink(Named{Res::Symbol, instance->symbol});
    } else if (const auto* placed = n.kind.if_placed()) {
        sink(Named{Res::Image, placed->key});
    }
}

}  // namespace

void node_refs(const Node& node, const RefSink& sink) {
    own_refs(node, sink);
    if (const auto* children = node.kind.children()) {
        for (const auto& child : *children) node_refs(*child, sink);
    }
}

// ---- what objects use

namespace {

// One piece of follow-up work of the usage walk.
using Work = std::variant<const Node*, const tarnolite_doc::GraphicStyle*, const tarnolite_doc::JsonValue*, const Paint*>;

std::optional<Paint> attr_paint(const nlohmann::json& attrs, std::string_view key) {
    if (!attrs.is_object()) return std::nullopt;
    const auto it = attrs.find(key);
    if (it == attrs.end()) return std::nullopt;
    auto read = Paint::deserialize(tarnolite_json::ValueRef(*it));
    if (!read) return std::nullopt;
    return std::move(*read);
}

bool base_colour(const Swatch& swatch) {
    const auto* solid = swatch.paint.if_solid();
    return (swatch.global || swatch.spot) && solid && !solid->swatch;
}

}  // namespace

Used Used::of(const ResourceSource& source, std::span<const Node> nodes) {
    Used used;
    std::vector<Work> stack;
    // Paints read from text style attributes live here while the walk runs.
    std::vector<std::unique_ptr<Paint>> read_paints;
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) stack.emplace_back(&*it);

    std::function<void(Ref)> take;
    const auto named = [&](Res kind, const std::string& name) {
        if (!used.names[kind].insert(name).second) return;
        switch (kind) {
            case Res::Symbol:
                for (const auto& symbol : source.symbols) {
                    if (symbol.name == name && symbol.art) stack.emplace_back(symbol.art.get());
                }
                break;
            case Res::Pattern:
                for (const auto& pattern : source.patterns) {
                    if (pattern.name != name) continue;
                    for (const auto& art : pattern.art) stack.emplace_back(art.get());
                }
                break;
            case Res::Swatch:
                for (const Swatch* swatch : source.swatches) {
                    if (swatch->name == name) stack.emplace_back(&swatch->paint);
                }
                break;
            case Res::CharStyle:
                for (const auto& style : source.char_styles) {
                    if (style.name == name) stack.emplace_back(&style.attrs);
                }
                break;
            case Res::ParaStyle:
                for (const auto& style : source.para_styles) {
                    if (style.name == name) stack.emplace_back(&style.attrs);
                }
                break;
            default: break;
        }
    };
    take = [&](Ref ref) {
        if (auto* tint = std::get_if<Tint>(&ref)) {
            if (tint->tint < 1.0f) {
                const std::pair<std::string, float> pair{tint->swatch, tint->tint};
                if (std::ranges::find(used.tints, pair) == used.tints.end()) used.tints.push_back(pair);
            }
            named(Res::Swatch, tint->swatch);
        } else if (auto* name = std::get_if<Named>(&ref)) {
            named(name->kind, name->name);
        } else {
            const std::uint32_t id = std::get<Style>(ref).id;
            if (!used.style_ids.insert(id).second) return;
            for (const auto& style : source.graphic_styles) {
                if (style.id != 0 && style.id == id) stack.emplace_back(&style);
            }
        }
    };

    while (!stack.empty()) {
        const Work work = stack.back();
        stack.pop_back();
        if (const auto* node = std::get_if<const Node*>(&work)) {
            node_refs(**node, take);
        } else if (const auto* style = std::get_if<const tarnolite_doc::GraphicStyle*>(&work)) {
            appearance_refs((*style)->appearance.items, take);
        } else if (const auto* attrs = std::get_if<const tarnolite_doc::JsonValue*>(&work)) {
            for (const char* key : {"fill", "stroke"}) {
                if (auto paint = attr_paint((*attrs)->get(), key)) {
                    read_paints.push_back(std::make_unique<Paint>(std::move(*paint)));
                    stack.emplace_back(read_paints.back().get());
                }
            }
        } else {
            paint_refs(*std::get<const Paint*>(work), take);
        }
    }
    return used;
}

bool Used::uses(Res kind, std::string_view name) const {
    const auto it = names.find(kind);
    return it != names.end() && it->second.contains(std::string(name));
}

bool Used::carries(const Swatch& swatch) const {
    if (swatch.paint.is_none()) return false;
    if (swatch.name == "[Registration]") return false;
    if (base_colour(swatch) || swatch.paint.if_gradient()) return uses(Res::Swatch, swatch.name);
    if (const auto* solid = swatch.paint.if_solid(); solid && solid->swatch) {
        return std::ranges::find(tints, std::pair<std::string, float>{*solid->swatch, solid->tint}) != tints.end();
    }
    return false;
}

// ---- relinking

void Relink::name(Res kind, std::string& value) const {
    const auto table = names.find(kind);
    if (table == names.end()) return;
    const auto it = table->second.find(value);
    if (it != table->second.end()) value = it->second;
}

void Relink::paint(Paint& paint) const {
    if (auto* pattern = paint.if_pattern()) {
        name(Res::Pattern, pattern->pattern);
        return;
    }
    if (auto* gradient = paint.if_gradient(); gradient && gradient->swatch) name(Res::Swatch, *gradient->swatch);
    // Every colour that may name a swatch follows it to its new name and
    // takes the document's colour for it at the reference's tint; an
    // unlinked colour is left at tint 1.
    paint.map_links([this](Color& color, std::optional<std::string>& swatch, float& tint) {
        if (!swatch) return false;
        name(Res::Swatch, *swatch);
        if (const auto it = colors.find(*swatch); it != colors.end()) color = it->second.tinted(tint);
        return true;
    });
}

void Relink::appearance(std::vector<tarnolite_doc::appearance::AppearanceItem>& items) const {
    for (auto& item : items) {
        paint(tarnolite_doc::appearance::item_paint(item));
        if (auto* stroke = std::get_if<tarnolite_doc::appearance::StrokeLayer>(&item); stroke && stroke->brush) {
            name(Res::Brush, *stroke->brush);
        }
    }
}

void Relink::node(Node& n) const {
    appearance(n.appearance.items);
    if (n.graphic_style) {
        const auto it = styles.find(*n.graphic_style);
        if (it == styles.end()) {
            n.graphic_style.reset();
        } else {
            n.graphic_style = it->second;
        }
    }
    if (n.mask && n.mask->art) node(tarnolite_doc::node::make_mut(n.mask->art));
    if (auto* text = n.kind.if_text_mut()) {
        for (auto& run : text->runs) {
            paint(run.style.fill);
            paint(run.style.stroke);
            if (run.style.style_name) name(Res::CharStyle, *run.style.style_name);
        }
        if (text->para.style_name) name(Res::ParaStyle, *text->para.style_name);
        for (auto& para : text->paras) {
            if (para.style_name) name(Res::ParaStyle, *para.style_name);
        }
    } else if (auto* image = n.kind.get_if<tarnolite_doc::node::ImageObject>()) {
        name(Res::Image, image->key);
    } else if (auto* instance = n.kind.get_if<NodeKind::SymbolInstance>()) {
        name(Res::Symbol, instance->symbol);
    } else if (auto* placed = n.kind.if_placed_mut()) {
        name(Res::Image, placed->key);
    }
    if (auto* children = n.kind.children_mut()) {
        for (auto& child : *children) node(tarnolite_doc::node::make_mut(child));
    }
}

}  // namespace tarnolite_engine::cmd::clipboard::resources
