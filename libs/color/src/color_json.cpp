#include "tarnolite/color/color_json.hpp"

#include <span>

#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_color {

using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

namespace {

constexpr std::string_view MODEL_KEY = "model";
constexpr std::string_view MODEL_NAMES[] = {"rgb", "cmyk", "gray", "lab"};

// Component keys of each model, in writing order.
constexpr std::string_view RGB_KEYS[] = {"r", "g", "b"};
constexpr std::string_view CMYK_KEYS[] = {"c", "m", "y", "k"};
constexpr std::string_view GRAY_KEYS[] = {"k"};
constexpr std::string_view LAB_KEYS[] = {"l", "a", "b"};

struct ModelShape {
    std::span<const std::string_view> keys;
    std::string_view variant;        // "struct variant Color::Rgb"
    std::string_view with_elements;  // "struct variant Color::Rgb with 3 elements"
};

constexpr ModelShape SHAPES[] = {
    {RGB_KEYS, "struct variant Color::Rgb", "struct variant Color::Rgb with 3 elements"},
    {CMYK_KEYS, "struct variant Color::Cmyk", "struct variant Color::Cmyk with 4 elements"},
    {GRAY_KEYS, "struct variant Color::Gray", "struct variant Color::Gray with 1 element"},
    {LAB_KEYS, "struct variant Color::Lab", "struct variant Color::Lab with 3 elements"},
};

// The components of one model from the body of the tagged object or array.
Result<std::array<float, 4>> read_components(ValueRef body, const ModelShape& shape) {
    std::array<float, 4> c{};
    const std::size_t n = shape.keys.size();
    if (body.is_object()) {
        const auto seen = TARNOLITE_TRY(
            tarnolite_json::walk_fields(body, shape.keys, [&](std::size_t i, ValueRef value) -> Result<void> {
                c[i] = TARNOLITE_TRY(tarnolite_json::read_f32(value));
                return {};
            }));
        for (std::size_t i = 0; i < n; ++i) {
            if (!seen.test(i)) return std::unexpected(body.missing_field(shape.keys[i]));
        }
        return c;
    }
    if (body.is_array()) {
        tarnolite_json::SequenceReader elements(body);
        for (std::size_t i = 0; i < n; ++i) {
            const auto e = elements.next();
            if (!e) return std::unexpected(body.invalid_length(i, shape.with_elements));
            c[i] = TARNOLITE_TRY(tarnolite_json::read_f32(*e));
        }
        TARNOLITE_TRY(elements.finish());
        return c;
    }
    return std::unexpected(body.invalid_type(shape.variant));
}

void write_components(Writer& w, std::span<const std::string_view> keys, std::initializer_list<float> values) {
    auto key = keys.begin();
    for (float v : values) {
        w.key(*key++);
        w.f32(v);
    }
}

}  // namespace

std::string_view model_name(Model model) { return MODEL_NAMES[static_cast<std::size_t>(model)]; }

void write_color(Writer& w, const Color& color) {
    w.begin_object();
    w.key(MODEL_KEY);
    w.string(model_name(color.model()));
    if (const Rgb* v = color.if_rgb()) {
        write_components(w, RGB_KEYS, {v->r, v->g, v->b});
    } else if (const Cmyk* v = color.if_cmyk()) {
        write_components(w, CMYK_KEYS, {v->c, v->m, v->y, v->k});
    } else if (const Gray* v = color.if_gray()) {
        write_components(w, GRAY_KEYS, {v->k});
    } else if (const Lab* v = color.if_lab()) {
        write_components(w, LAB_KEYS, {v->l, v->a, v->b});
    }
    w.end_object();
}

Result<Color> read_color(ValueRef v) {
    const tarnolite_json::Tagged tagged =
        TARNOLITE_TRY(tarnolite_json::read_tagged(v, MODEL_KEY, "Color", MODEL_NAMES));
    const auto c = TARNOLITE_TRY(read_components(tagged.body, SHAPES[tagged.variant]));
    switch (static_cast<Model>(tagged.variant)) {
        case Model::Rgb: return Color::rgb(c[0], c[1], c[2]);
        case Model::Cmyk: return Color::cmyk(c[0], c[1], c[2], c[3]);
        case Model::Gray: return Color::gray(c[0]);
        case Model::Lab: return Color::lab(c[0], c[1], c[2]);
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
