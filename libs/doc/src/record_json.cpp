#include "record_json.hpp"

#include <nlohmann/json.hpp>

#include "tarnolite/json/number.hpp"
#include "tarnolite/json/tree.hpp"

namespace tarnolite_doc::json_detail {

namespace {

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One past the end of the (valid) JSON value starting at `at`.
std::size_t skip_value(std::string_view text, std::size_t at) {
    std::size_t i = at;
    std::size_t depth = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i) {
                if (text[i] == '\\') ++i;
            }
            ++i;
        } else if (c == '{' || c == '[') {
            ++depth;
            ++i;
        } else if (c == '}' || c == ']') {
            if (depth == 0) return i;  // a scalar ended by its container
            --depth;
            ++i;
        } else if (depth == 0 && (c == ',' || c == ':' || is_space(c))) {
            return i;
        } else {
            ++i;
        }
        if (depth == 0 && (c == '"' || c == '}' || c == ']')) return i;
    }
    return i;
}

}  // namespace

tarnolite_json::Position after_value(ValueRef v, bool then_close) {
    const tarnolite_json::Tree& tree = *v.tree_ptr();
    const std::string_view text = tree.text();
    std::size_t end = skip_value(text, tree.node(v.index()).offset);
    if (then_close) {
        while (end < text.size() && is_space(text[end])) ++end;
        if (end < text.size() && (text[end] == '}' || text[end] == ']')) ++end;
    }
    return tarnolite_json::position_in(text, end);
}

namespace {

using tarnolite_geom::Point;
using tarnolite_geom::Rect;
using tarnolite_json::FieldDef;
using tarnolite_json::field;

constexpr FieldDef POINT_FIELDS[] = {field<&Point::x>("x"), field<&Point::y>("y")};
constexpr tarnolite_json::RecordFields POINT{"Point", POINT_FIELDS, tarnolite_json::Forms::ObjectOrArray,
                                           Surplus::BySource};
constexpr FieldDef RECT_FIELDS[] = {
    field<&Rect::x0>("x0"),
    field<&Rect::y0>("y0"),
    field<&Rect::x1>("x1"),
    field<&Rect::y1>("y1"),
};
constexpr tarnolite_json::RecordFields RECT{"Rect", RECT_FIELDS, tarnolite_json::Forms::ObjectOrArray,
                                          Surplus::BySource};

}  // namespace

Result<tarnolite_geom::Point> read_point(ValueRef v) { return tarnolite_json::read_record<Point>(v, POINT); }

void write_point(Writer& w, tarnolite_geom::Point p) { tarnolite_json::write_record(w, POINT, p); }

Result<std::vector<tarnolite_geom::Point>> read_points(ValueRef v) {
    return tarnolite_json::read_vec<tarnolite_geom::Point>(v, read_point);
}

void write_points(Writer& w, const std::vector<tarnolite_geom::Point>& points) {
    w.begin_array();
    for (const tarnolite_geom::Point& p : points) write_point(w, p);
    w.end_array();
}

Result<tarnolite_geom::Affine> read_affine(ValueRef v, Surplus style) {
    constexpr std::string_view EXPECTED = "an array of length 6";
    if (!v.is_array()) return std::unexpected(v.invalid_type(EXPECTED));
    std::array<double, 6> k{};
    tarnolite_json::SequenceReader elements(v);
    for (std::size_t i = 0; i < 6; ++i) {
        const std::optional<ValueRef> e = elements.next();
        if (!e) return std::unexpected(v.invalid_length(i, EXPECTED));
        k[i] = TARNOLITE_TRY(tarnolite_json::read_f64(*e));
    }
    TARNOLITE_TRY(no_surplus(v, elements.consumed(), 6, style));
    return tarnolite_geom::Affine::from_coeffs(k);
}

void write_affine(Writer& w, const tarnolite_geom::Affine& xf) {
    w.begin_array();
    for (double k : xf.coeffs()) w.f64(k);
    w.end_array();
}

bool is_identity(const tarnolite_geom::Affine& xf) {
    // Numeric comparison: -0 counts as 0, a NaN matches nothing.
    return xf.a == 1.0 && xf.b == 0.0 && xf.c == 0.0 && xf.d == 1.0 && xf.e == 0.0 && xf.f == 0.0;
}

Result<tarnolite_geom::Rect> read_rect(ValueRef v) { return tarnolite_json::read_record<Rect>(v, RECT); }

void write_rect(Writer& w, const tarnolite_geom::Rect& r) { tarnolite_json::write_record(w, RECT, r); }

Result<std::vector<std::uint64_t>> read_u64_list(ValueRef v) {
    return tarnolite_json::read_vec<std::uint64_t>(v, tarnolite_json::read_u64);
}

void write_u64_list(Writer& w, std::span<const std::uint64_t> list) {
    w.begin_array();
    for (std::uint64_t x : list) w.u64(x);
    w.end_array();
}

namespace {

void append_compact(std::string& out, ValueRef v) {
    switch (v.kind()) {
        case tarnolite_json::Kind::Null: out += "null"; return;
        case tarnolite_json::Kind::Bool: out += v.as_bool() ? "true" : "false"; return;
        case tarnolite_json::Kind::Unsigned:
        case tarnolite_json::Kind::Negative:
        case tarnolite_json::Kind::Float: {
            const std::string_view written = v.number_text();
            if (!written.empty()) {
                out += written;
            } else if (v.kind() == tarnolite_json::Kind::Unsigned) {
                tarnolite_json::append_u64(out, v.as_unsigned());
            } else if (v.kind() == tarnolite_json::Kind::Negative) {
                tarnolite_json::append_i64(out, v.as_negative());
            } else {
                tarnolite_json::append_f64(out, v.as_float());
            }
            return;
        }
        case tarnolite_json::Kind::String: tarnolite_json::append_json_string(out, v.as_string()); return;
        case tarnolite_json::Kind::Array: {
            out += '[';
            bool first = true;
            for (ValueRef e : v.elements()) {
                if (!first) out += ',';
                first = false;
                append_compact(out, e);
            }
            out += ']';
            return;
        }
        case tarnolite_json::Kind::Object: {
            out += '{';
            bool first = true;
            for (const tarnolite_json::Member& m : v.members()) {
                if (!first) out += ',';
                first = false;
                tarnolite_json::append_json_string(out, m.key);
                out += ':';
                append_compact(out, m.value);
            }
            out += '}';
            return;
        }
    }
}

}  // namespace

std::string compact_text(ValueRef v) {
    std::string out;
    append_compact(out, v);
    return out;
}

Result<char32_t> read_char(ValueRef v) {
    const std::string_view s = TARNOLITE_TRY(tarnolite_json::read_str(v));
    const auto b0 = s.empty() ? 0u : static_cast<unsigned char>(s[0]);
    const std::size_t len = b0 < 0x80 ? 1 : (b0 & 0xE0) == 0xC0 ? 2 : (b0 & 0xF0) == 0xE0 ? 3 : 4;
    if (s.empty() || s.size() != len) return std::unexpected(v.invalid_value("a character"));
    char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1Fu) : len == 3 ? (b0 & 0x0Fu) : (b0 & 0x07u);
    for (std::size_t i = 1; i < len; ++i) c = (c << 6) | (static_cast<unsigned char>(s[i]) & 0x3Fu);
    return c;
}

}  // namespace tarnolite_doc::json_detail
