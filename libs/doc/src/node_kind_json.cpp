// The node kind's tag, its dispatch to the payload readers, the payload
// readers of the seven kinds with fields of their own, and the kind writer.
#include "tarnolite/doc/node_kind_json.hpp"

#include "record_fields.hpp"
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
#include "tarnolite/json/record.hpp"

namespace tarnolite_doc::node {

using namespace json_detail;

const std::array<std::string_view, 12> KIND_TAGS{"layer", "group",          "path",  "compound",
                                                 "text",  "image",          "symbolinstance", "blend",
                                                 "envelope", "mesh",        "repeat", "placeddocument"};

namespace {

using tarnolite_json::FieldDef;
using tarnolite_json::Forms;
using tarnolite_json::Omit;
using tarnolite_json::RecordFields;
using tarnolite_json::custom_field;
using tarnolite_json::field;
using tarnolite_geom::path::read_fill_rule;
using tarnolite_geom::path::write_fill_rule;

// The payloads of the kinds with fields of their own; their keys sit beside
// "type". Surplus array elements are worded by where the array stands.
constexpr RecordFields payload(std::string_view name, std::span<const FieldDef> fields) {
    return {name, fields, Forms::ObjectOrArray, tarnolite_json::Surplus::BySource};
}

void write_xf(Writer& w, const tarnolite_geom::Affine& xf) { write_affine(w, xf); }
Result<tarnolite_geom::Affine> read_xf(ValueRef v) { return read_affine(v); }
Result<Owned<LiveShape>> read_owned_live(ValueRef v) {
    if (v.is_null()) return Owned<LiveShape>();
    return Owned<LiveShape>(TARNOLITE_TRY(read_live_shape(v)));
}
void write_owned_live(Writer& w, const Owned<LiveShape>& shape) { write_live_shape(w, *shape); }
bool no_live(const Owned<LiveShape>& shape) { return !shape; }

using Layer = NodeKind::Layer;
constexpr FieldDef LAYER_FIELDS[] = {
    custom_field<&Layer::color, &read_layer_color, &write_layer_color>("color"),
    field<&Layer::template_>("template").optional(),
    field<&Layer::printable>("printable").optional(),
    custom_field<&Layer::children, &read_node_list, &write_node_list>("children"),
    field<&Layer::clip>("clip").optional().omit(Omit::WhenDefault),
    field<&Layer::preview>("preview").optional().omit(Omit::WhenDefault),
    field<&Layer::dim_images>("dim_images").optional().omit(Omit::WhenEmpty),
};
constexpr RecordFields LAYER = payload("variant NodeKind::Layer", LAYER_FIELDS);

using Group = NodeKind::Group;
constexpr FieldDef GROUP_FIELDS[] = {
    custom_field<&Group::children, &read_node_list, &write_node_list>("children"),
    field<&Group::clip>("clip").optional(),
};
constexpr RecordFields GROUP = payload("variant NodeKind::Group", GROUP_FIELDS);

// A path's fill rule is written only when even-odd.
using PathKind = NodeKind::Path;
constexpr FieldDef PATH_FIELDS[] = {
    custom_field<&PathKind::path, &tarnolite_geom::path::read_path, &tarnolite_geom::path::write_path>("path"),
    custom_field<&PathKind::rule, &read_fill_rule, &write_fill_rule>("rule").optional().omit(Omit::WhenDefault),
    custom_field<&PathKind::live, &read_owned_live, &write_owned_live>("live").optional().omit_if<&no_live>(),
    field<&PathKind::clipping>("clipping").optional().omit(Omit::WhenDefault),
    field<&PathKind::guide>("guide").optional().omit(Omit::WhenDefault),
};
constexpr RecordFields PATH = payload("variant NodeKind::Path", PATH_FIELDS);

using Compound = NodeKind::Compound;
constexpr FieldDef COMPOUND_FIELDS[] = {
    custom_field<&Compound::children, &read_node_list, &write_node_list>("children"),
    custom_field<&Compound::rule, &read_fill_rule, &write_fill_rule>("rule").optional(),
};
constexpr RecordFields COMPOUND = payload("variant NodeKind::Compound", COMPOUND_FIELDS);

using SymbolInstance = NodeKind::SymbolInstance;
constexpr FieldDef SYMBOL_FIELDS[] = {
    field<&SymbolInstance::symbol>("symbol"),
    custom_field<&SymbolInstance::xf, &read_xf, &write_xf>("xf"),
};
constexpr RecordFields SYMBOL = payload("variant NodeKind::SymbolInstance", SYMBOL_FIELDS);

using Blend = NodeKind::Blend;
constexpr FieldDef BLEND_FIELDS[] = {
    custom_field<&Blend::children, &read_node_list, &write_node_list>("children"),
    custom_field<&Blend::spec, &live::read_blend_spec, &live::write_blend_spec>("spec").optional(),
};
constexpr RecordFields BLEND = payload("variant NodeKind::Blend", BLEND_FIELDS);

// The options only when they differ from the defaults, the frame only when
// it is not the identity (-0 counts as 0, a NaN is not the identity).
using Envelope = NodeKind::Envelope;
constexpr FieldDef ENVELOPE_FIELDS[] = {
    custom_field<&Envelope::content, &read_node_list, &write_node_list>("content"),
    custom_field<&Envelope::kind, &live::read_envelope_kind, &live::write_envelope_kind>("kind"),
    field<&Envelope::fidelity>("fidelity").optional(),
    field<&Envelope::editing>("editing").optional(),
    custom_field<&Envelope::options, &live::read_envelope_options, &live::write_envelope_options>("options")
        .optional()
        .omit(Omit::WhenDefault),
    custom_field<&Envelope::frame, &read_xf, &write_xf>("frame").optional().omit(Omit::WhenDefault),
};
constexpr RecordFields ENVELOPE = payload("variant NodeKind::Envelope", ENVELOPE_FIELDS);

template <class T, const RecordFields& Shape>
Result<NodeKind> read_plain(ValueRef body) {
    return NodeKind{TARNOLITE_TRY(tarnolite_json::read_record<T>(body, Shape))};
}

template <class T, const RecordFields& Shape>
Result<NodeKind> read_boxed(ValueRef body) {
    NodeKind kind;
    kind.value.emplace<Boxed<T>>(TARNOLITE_TRY(tarnolite_json::read_record<T>(body, Shape)));
    return kind;
}

Result<NodeKind> read_payload(std::size_t variant, ValueRef body) {
    NodeKind kind;
    switch (static_cast<KindTag>(variant)) {
        case KindTag::Layer: return read_plain<Layer, LAYER>(body);
        case KindTag::Group: return read_plain<Group, GROUP>(body);
        case KindTag::Path: return read_plain<PathKind, PATH>(body);
        case KindTag::Compound: return read_plain<Compound, COMPOUND>(body);
        case KindTag::Text: kind.value.emplace<NodeKind::Text>(TARNOLITE_TRY(text::read_text_object(body))); break;
        case KindTag::Image: kind.value.emplace<Boxed<ImageObject>>(TARNOLITE_TRY(read_image_object(body))); break;
        case KindTag::SymbolInstance: return read_boxed<SymbolInstance, SYMBOL>(body);
        case KindTag::Blend: return read_boxed<Blend, BLEND>(body);
        case KindTag::Envelope: return read_boxed<Envelope, ENVELOPE>(body);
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
    using tarnolite_json::try_write_fields;
    w.begin_object();
    w.key("type");
    w.string(KIND_TAGS[k.value.index()]);
    switch (k.tag()) {
        case KindTag::Layer: TARNOLITE_TRY(try_write_fields(w, LAYER, *k.get_if<Layer>())); break;
        case KindTag::Group: TARNOLITE_TRY(try_write_fields(w, GROUP, *k.get_if<Group>())); break;
        case KindTag::Path: tarnolite_json::write_fields(w, PATH, *k.get_if<PathKind>()); break;
        case KindTag::Compound: TARNOLITE_TRY(try_write_fields(w, COMPOUND, *k.get_if<Compound>())); break;
        case KindTag::Text: text::write_text_object_fields(w, *k.if_text()); break;
        case KindTag::Image: write_image_object_fields(w, *k.get_if<NodeKind::Image>()); break;
        case KindTag::SymbolInstance: tarnolite_json::write_fields(w, SYMBOL, *k.get_if<SymbolInstance>()); break;
        case KindTag::Blend: TARNOLITE_TRY(try_write_fields(w, BLEND, *k.get_if<Blend>())); break;
        case KindTag::Envelope: TARNOLITE_TRY(try_write_fields(w, ENVELOPE, *k.get_if<Envelope>())); break;
        case KindTag::Mesh: live::write_gradient_mesh_fields(w, *k.get_if<NodeKind::Mesh>()); break;
        case KindTag::Repeat: TARNOLITE_TRY(pattern::write_repeat_spec_fields(w, *k.get_if<NodeKind::Repeat>())); break;
        case KindTag::PlacedDocument: placed_document::write_placed_document_fields(w, *k.if_placed()); break;
    }
    w.end_object();
    return {};
}

}  // namespace tarnolite_doc::node
