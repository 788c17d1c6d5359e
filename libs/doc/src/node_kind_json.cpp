// The node kind's tag, its dispatch to the payload readers, the payload
// readers of the seven kinds with fields of their own, and the kind writer.
#include "tarnolite/doc/node_kind_json.hpp"

#include "record_json.hpp"
#include "tarnolite/doc/blend_spec_json.hpp"
#include "tarnolite/doc/envelope_json.hpp"
#include "tarnolite/doc/gradient_mesh_json.hpp"
#include "tarnolite/doc/image_object_json.hpp"
#include "tarnolite/doc/layer_color_json.hpp"
#include "tarnolite/doc/live_shape_json.hpp"
#include "tarnolite/doc/node_json.hpp"
#include "tarnolite/doc/placed_document_json.hpp"
#include "tarnolite/doc/repeat_json.hpp"
#include "tarnolite/doc/text_json.hpp"
#include "tarnolite/geom/path_json.hpp"

namespace tarnolite_doc::node {

using namespace json_detail;

const std::array<std::string_view, 12> KIND_TAGS{"layer", "group",          "path",  "compound",
                                                 "text",  "image",          "symbolinstance", "blend",
                                                 "envelope", "mesh",        "repeat", "placeddocument"};

namespace {

constexpr std::string_view LAYER_KEYS[] = {"color", "template", "printable", "children", "clip", "preview", "dim_images"};
constexpr RecordShape LAYER{"variant NodeKind::Layer", LAYER_KEYS, 0b1001};
constexpr std::string_view GROUP_KEYS[] = {"children", "clip"};
constexpr RecordShape GROUP{"variant NodeKind::Group", GROUP_KEYS, 0b1};
constexpr std::string_view PATH_KEYS[] = {"path", "rule", "live", "clipping", "guide"};
constexpr RecordShape PATH{"variant NodeKind::Path", PATH_KEYS, 0b1};
constexpr std::string_view COMPOUND_KEYS[] = {"children", "rule"};
constexpr RecordShape COMPOUND{"variant NodeKind::Compound", COMPOUND_KEYS, 0b1};
constexpr std::string_view SYMBOL_KEYS[] = {"symbol", "xf"};
constexpr RecordShape SYMBOL{"variant NodeKind::SymbolInstance", SYMBOL_KEYS, 0b11};
constexpr std::string_view BLEND_KEYS[] = {"children", "spec"};
constexpr RecordShape BLEND{"variant NodeKind::Blend", BLEND_KEYS, 0b1};
constexpr std::string_view ENVELOPE_KEYS[] = {"content", "kind", "fidelity", "editing", "options", "frame"};
constexpr RecordShape ENVELOPE{"variant NodeKind::Envelope", ENVELOPE_KEYS, 0b11};

using tarnolite_json::read_bool;

Result<NodeKind> read_layer(ValueRef body) {
    NodeKind::Layer l;
    TARNOLITE_TRY(read_record_fields(body, LAYER, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case 0: l.color = TARNOLITE_TRY(read_layer_color(e)); break;
            case 1: l.template_ = TARNOLITE_TRY(read_bool(e)); break;
            case 2: l.printable = TARNOLITE_TRY(read_bool(e)); break;
            case 3: l.children = TARNOLITE_TRY(read_node_list(e)); break;
            case 4: l.clip = TARNOLITE_TRY(read_bool(e)); break;
            case 5: l.preview = TARNOLITE_TRY(read_bool(e)); break;
            default: l.dim_images = TARNOLITE_TRY(read_opt(e, tarnolite_json::read_u8)); break;
        }
        return {};
    }));
    return NodeKind{std::move(l)};
}

Result<NodeKind> read_group(ValueRef body) {
    NodeKind::Group g;
    TARNOLITE_TRY(read_record_fields(body, GROUP, [&](std::size_t i, ValueRef e) -> Result<void> {
        if (i == 0) {
            g.children = TARNOLITE_TRY(read_node_list(e));
        } else {
            g.clip = TARNOLITE_TRY(read_bool(e));
        }
        return {};
    }));
    return NodeKind{std::move(g)};
}

Result<NodeKind> read_path_kind(ValueRef body) {
    NodeKind::Path p;
    TARNOLITE_TRY(read_record_fields(body, PATH, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case 0: p.path = TARNOLITE_TRY(tarnolite_geom::path::read_path(e)); break;
            case 1: p.rule = TARNOLITE_TRY(tarnolite_geom::path::read_fill_rule(e)); break;
            case 2:
                if (e.is_null()) {
                    p.live.reset();
                } else {
                    p.live = TARNOLITE_TRY(read_live_shape(e));
                }
                break;
            case 3: p.clipping = TARNOLITE_TRY(read_bool(e)); break;
            default: p.guide = TARNOLITE_TRY(read_bool(e)); break;
        }
        return {};
    }));
    return NodeKind{std::move(p)};
}

Result<NodeKind> read_compound(ValueRef body) {
    NodeKind::Compound c;
    TARNOLITE_TRY(read_record_fields(body, COMPOUND, [&](std::size_t i, ValueRef e) -> Result<void> {
        if (i == 0) {
            c.children = TARNOLITE_TRY(read_node_list(e));
        } else {
            c.rule = TARNOLITE_TRY(tarnolite_geom::path::read_fill_rule(e));
        }
        return {};
    }));
    return NodeKind{std::move(c)};
}

Result<NodeKind> read_symbol_instance(ValueRef body) {
    NodeKind::SymbolInstance s;
    TARNOLITE_TRY(read_record_fields(body, SYMBOL, [&](std::size_t i, ValueRef e) -> Result<void> {
        if (i == 0) {
            s.symbol = TARNOLITE_TRY(tarnolite_json::read_string(e));
        } else {
            s.xf = TARNOLITE_TRY(read_affine(e));
        }
        return {};
    }));
    NodeKind kind;
    kind.value.emplace<Boxed<NodeKind::SymbolInstance>>(std::move(s));
    return kind;
}

Result<NodeKind> read_blend(ValueRef body) {
    NodeKind::Blend b;
    TARNOLITE_TRY(read_record_fields(body, BLEND, [&](std::size_t i, ValueRef e) -> Result<void> {
        if (i == 0) {
            b.children = TARNOLITE_TRY(read_node_list(e));
        } else {
            b.spec = TARNOLITE_TRY(live::read_blend_spec(e));
        }
        return {};
    }));
    NodeKind kind;
    kind.value.emplace<Boxed<NodeKind::Blend>>(std::move(b));
    return kind;
}

Result<NodeKind> read_envelope(ValueRef body) {
    NodeKind::Envelope env;
    TARNOLITE_TRY(read_record_fields(body, ENVELOPE, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case 0: env.content = TARNOLITE_TRY(read_node_list(e)); break;
            case 1: env.kind = TARNOLITE_TRY(live::read_envelope_kind(e)); break;
            case 2: env.fidelity = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
            case 3: env.editing = TARNOLITE_TRY(read_bool(e)); break;
            case 4: env.options = TARNOLITE_TRY(live::read_envelope_options(e)); break;
            default: env.frame = TARNOLITE_TRY(read_affine(e)); break;
        }
        return {};
    }));
    NodeKind kind;
    kind.value.emplace<Boxed<NodeKind::Envelope>>(std::move(env));
    return kind;
}

Result<NodeKind> read_payload(std::size_t variant, ValueRef body) {
    NodeKind kind;
    switch (static_cast<KindTag>(variant)) {
        case KindTag::Layer: return read_layer(body);
        case KindTag::Group: return read_group(body);
        case KindTag::Path: return read_path_kind(body);
        case KindTag::Compound: return read_compound(body);
        case KindTag::Text: kind.value.emplace<NodeKind::Text>(TARNOLITE_TRY(text::read_text_object(body))); break;
        case KindTag::Image: kind.value.emplace<Boxed<ImageObject>>(TARNOLITE_TRY(read_image_object(body))); break;
        case KindTag::SymbolInstance: return read_symbol_instance(body);
        case KindTag::Blend: return read_blend(body);
        case KindTag::Envelope: return read_envelope(body);
        case KindTag::Mesh: kind.value.emplace<NodeKind::Mesh>(TARNOLITE_TRY(live::read_gradient_mesh(body))); break;
        case KindTag::Repeat:
            kind.value.emplace<Boxed<pattern::RepeatSpec>>(TARNOLITE_TRY(pattern::read_repeat_spec(body)));
            break;
        case KindTag::PlacedDocument:
            kind.value.emplace<NodeKind::PlacedDocument>(TARNOLITE_TRY(placed_document::read_placed_document(body)));
            break;
    }
    return kind;
}

}  // namespace

Result<NodeKind> read_node_kind(ValueRef v) {
    // Only a kind read straight from text insists on a tag name; kinds in
    // parsed values take the variant's index as well.
    const ValueRef source = v.from_tree() ? v : v.as_buffered();
    auto tagged = tarnolite_json::read_tagged(source, "type", "NodeKind", KIND_TAGS);
    if (!tagged) {
        if (from_text(v) && v.is_object() && tagged.error().text() == "missing field `type`") {
            return std::unexpected(std::move(tagged.error()).at(after_value(v, false)));
        }
        return std::unexpected(std::move(tagged.error()));
    }
    auto kind = read_payload(tagged->variant, tagged->body);
    if (!kind && from_text(v)) {
        // The payload is read once the whole kind has been taken from the text.
        return std::unexpected(std::move(kind.error()).at(after_value(v, true)));
    }
    return kind;
}

// ---- writing

Result<void> write_node_kind(tarnolite_json::Writer& w, const NodeKind& k) {
    using tarnolite_geom::path::FillRule;
    w.begin_object();
    w.key("type");
    w.string(KIND_TAGS[k.value.index()]);
    switch (k.tag()) {
        case KindTag::Layer: {
            const auto& l = *k.get_if<NodeKind::Layer>();
            w.key("color");
            write_layer_color(w, l.color);
            w.key("template");
            w.boolean(l.template_);
            w.key("printable");
            w.boolean(l.printable);
            TARNOLITE_TRY(write_node_list_entry(w, "children", l.children));
            if (l.clip) {
                w.key("clip");
                w.boolean(true);
            }
            if (!l.preview) {
                w.key("preview");
                w.boolean(false);
            }
            if (l.dim_images) {
                w.key("dim_images");
                w.u64(*l.dim_images);
            }
            break;
        }
        case KindTag::Group: {
            const auto& g = *k.get_if<NodeKind::Group>();
            TARNOLITE_TRY(write_node_list_entry(w, "children", g.children));
            w.key("clip");
            w.boolean(g.clip);
            break;
        }
        case KindTag::Path: {
            const auto& p = *k.get_if<NodeKind::Path>();
            w.key("path");
            tarnolite_geom::path::write_path(w, p.path);
            if (p.rule == FillRule::EvenOdd) tarnolite_geom::path::write_fill_rule_member(w, p.rule);
            if (p.live) {
                w.key("live");
                write_live_shape(w, *p.live);
            }
            if (p.clipping) {
                w.key("clipping");
                w.boolean(true);
            }
            if (p.guide) {
                w.key("guide");
                w.boolean(true);
            }
            break;
        }
        case KindTag::Compound: {
            const auto& c = *k.get_if<NodeKind::Compound>();
            TARNOLITE_TRY(write_node_list_entry(w, "children", c.children));
            tarnolite_geom::path::write_fill_rule_member(w, c.rule);
            break;
        }
        case KindTag::Text: text::write_text_object_fields(w, *k.if_text()); break;
        case KindTag::Image: write_image_object_fields(w, *k.get_if<NodeKind::Image>()); break;
        case KindTag::SymbolInstance: {
            const auto& s = *k.get_if<NodeKind::SymbolInstance>();
            w.key("symbol");
            w.string(s.symbol);
            w.key("xf");
            write_affine(w, s.xf);
            break;
        }
        case KindTag::Blend: {
            const auto& b = *k.get_if<NodeKind::Blend>();
            TARNOLITE_TRY(write_node_list_entry(w, "children", b.children));
            w.key("spec");
            live::write_blend_spec(w, b.spec);
            break;
        }
        case KindTag::Envelope: {
            const auto& e = *k.get_if<NodeKind::Envelope>();
            TARNOLITE_TRY(write_node_list_entry(w, "content", e.content));
            w.key("kind");
            live::write_envelope_kind(w, e.kind);
            w.key("fidelity");
            w.f64(e.fidelity);
            w.key("editing");
            w.boolean(e.editing);
            if (!(e.options == live::EnvelopeOptions{})) {
                w.key("options");
                live::write_envelope_options(w, e.options);
            }
            if (!is_identity(e.frame)) {
                w.key("frame");
                write_affine(w, e.frame);
            }
            break;
        }
        case KindTag::Mesh: live::write_gradient_mesh_fields(w, *k.get_if<NodeKind::Mesh>()); break;
        case KindTag::Repeat: TARNOLITE_TRY(pattern::write_repeat_spec_fields(w, *k.get_if<NodeKind::Repeat>())); break;
        case KindTag::PlacedDocument: placed_document::write_placed_document_fields(w, *k.if_placed()); break;
    }
    w.end_object();
    return {};
}

}  // namespace tarnolite_doc::node
