#include "tarnolite/color/color_json.hpp"

#include <span>

#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/record.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_color {

using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

namespace {

constexpr std::string_view MODEL_KEY = "model";
constexpr std::string_view MODEL_NAMES[] = {"rgb", "cmyk", "gray", "lab"};

using tarnolite_json::FieldDef;
using tarnolite_json::RecordFields;
using tarnolite_json::field;

// The components of each model, in writing order, beside the "model" tag.
constexpr FieldDef RGB_FIELDS[] = {field<&Rgb::r>("r"), field<&Rgb::g>("g"), field<&Rgb::b>("b")};
constexpr RecordFields RGB{"variant Color::Rgb", RGB_FIELDS};
constexpr FieldDef CMYK_FIELDS[] = {
    field<&Cmyk::c>("c"),
    field<&Cmyk::m>("m"),
    field<&Cmyk::y>("y"),
    field<&Cmyk::k>("k"),
};
constexpr RecordFields CMYK{"variant Color::Cmyk", CMYK_FIELDS};
constexpr FieldDef GRAY_FIELDS[] = {field<&Gray::k>("k")};
constexpr RecordFields GRAY{"variant Color::Gray", GRAY_FIELDS};
constexpr FieldDef LAB_FIELDS[] = {field<&Lab::l>("l"), field<&Lab::a>("a"), field<&Lab::b>("b")};
constexpr RecordFields LAB{"variant Color::Lab", LAB_FIELDS};

template <class Components, const RecordFields& Shape>
Result<Color> read_model(ValueRef body) {
    return Color(TARNOLITE_TRY(tarnolite_json::read_record<Components>(body, Shape)));
}

}  // namespace

std::string_view model_name(Model model) { return MODEL_NAMES[static_cast<std::size_t>(model)]; }

void write_color(Writer& w, const Color& color) {
    w.begin_object();
    w.key(MODEL_KEY);
    w.string(model_name(color.model()));
    if (const Rgb* v = color.if_rgb()) {
        tarnolite_json::write_fields(w, RGB, *v);
    } else if (const Cmyk* v = color.if_cmyk()) {
        tarnolite_json::write_fields(w, CMYK, *v);
    } else if (const Gray* v = color.if_gray()) {
        tarnolite_json::write_fields(w, GRAY, *v);
    } else if (const Lab* v = color.if_lab()) {
        tarnolite_json::write_fields(w, LAB, *v);
    }
    w.end_object();
}

Result<Color> read_color(ValueRef v) {
    const tarnolite_json::Tagged tagged =
        TARNOLITE_TRY(tarnolite_json::read_tagged(v, MODEL_KEY, "Color", MODEL_NAMES));
    switch (static_cast<Model>(tagged.variant)) {
        case Model::Rgb: return read_model<Rgb, RGB>(tagged.body);
        case Model::Cmyk: return read_model<Cmyk, CMYK>(tagged.body);
        case Model::Gray: return read_model<Gray, GRAY>(tagged.body);
        case Model::Lab: return read_model<Lab, LAB>(tagged.body);
    }
    return Color();
}

Result<std::vector<Color>> read_color_list(ValueRef v) { return tarnolite_json::read_vec<Color>(v, read_color); }

Result<std::array<Color, 2>> read_color_pair(ValueRef v) {
    constexpr std::string_view EXPECTED = "an array of length 2";
    if (!v.is_array()) return std::unexpected(v.invalid_type(EXPECTED));
    std::array<Color, 2> pair;
    tarnolite_json::SequenceReader elements(v);
    for (std::size_t i = 0; i < 2; ++i) {
        const auto e = elements.next();
        if (!e) return std::unexpected(v.invalid_length(i, EXPECTED));
        pair[i] = TARNOLITE_TRY(read_color(*e));
    }
    TARNOLITE_TRY(elements.finish());
    return pair;
}

void write_color_list(Writer& w, const std::vector<Color>& colors) {
    w.begin_array();
    for (const Color& c : colors) write_color(w, c);
    w.end_array();
}

Result<void> read_value(ValueRef v, Color& out) {
    out = TARNOLITE_TRY(read_color(v));
    return {};
}

void write_value(Writer& w, const Color& color) { write_color(w, color); }

}  // namespace tarnolite_color
