// What every fill and stroke is painted with: nothing, a solid colour (which
// may be linked to a named swatch at a tint), a gradient or a pattern.
//
// A paint owns all its parts; copying it copies them (the gradient payload is
// held through an owning pointer and duplicated with the paint). Equality is
// field by field with floats compared by value. The colour of a linked solid
// is the effective one, the swatch colour already taken to the tint: the link
// only records where the colour came from and nothing here recomputes it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "tarnolite/color/color.hpp"
#include "tarnolite/color/gradient.hpp"
#include "tarnolite/geom/affine.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_color {

// The variants in their fixed order (also their position 0..3).
enum class PaintKind : std::uint8_t { None = 0, Solid = 1, Gradient = 2, Pattern = 3 };

class Paint {
public:
    struct None {
        bool operator==(const None&) const = default;
    };

    struct Solid {
        Color color{};
        // The swatch the colour is linked to; absent for a colour of its own.
        std::optional<std::string> swatch{};
        // Strength of the linked swatch's colour; 1 when unlinked. Not clamped
        // by the record.
        float tint = 1.0f;
        bool operator==(const Solid&) const = default;
    };

    // The gradient payload, separately allocated so that the common paints
    // stay small. Never empty: a moved-from value holds a fresh payload.
    class Gradient {
    public:
        Gradient();
        explicit Gradient(gradient::GradientPaint paint);
        Gradient(const Gradient& other);
        Gradient(Gradient&& other) noexcept;
        Gradient& operator=(const Gradient& other);
        Gradient& operator=(Gradient&& other) noexcept;
        ~Gradient();

        gradient::GradientPaint& get() { return *m_paint; }
        const gradient::GradientPaint& get() const { return *m_paint; }
        gradient::GradientPaint* operator->() { return m_paint.get(); }
        const gradient::GradientPaint* operator->() const { return m_paint.get(); }

        bool operator==(const Gradient& other) const { return *m_paint == *other.m_paint; }

    private:
        std::unique_ptr<gradient::GradientPaint> m_paint{};
    };

    struct Pattern {
        // The name of the pattern definition whose tiles fill the area.
        std::string pattern{};
        // Places the pattern's own space in document space.
        tarnolite_geom::Affine xf{};
        bool operator==(const Pattern&) const = default;
    };

    using Value = std::variant<None, Solid, Gradient, Pattern>;

    // Paints nothing.
    Paint() = default;
    Paint(None v) : m_value(v) {}
    Paint(Solid v) : m_value(std::move(v)) {}
    Paint(Gradient v) : m_value(std::move(v)) {}
    Paint(Pattern v) : m_value(std::move(v)) {}

    static Paint none() { return Paint(None{}); }
    static Paint solid(Color color, std::optional<std::string> swatch = std::nullopt, float tint = 1.0f);
    static Paint gradient(gradient::GradientPaint paint);
    static Paint pattern(std::string name, tarnolite_geom::Affine xf = {});

    // What art painted in the registration colour carries: CMYK all 1, linked
    // to the swatch "[Registration]" at tint 1.
    static Paint registration();

    PaintKind kind() const { return static_cast<PaintKind>(m_value.index()); }
    const Value& value() const { return m_value; }
    Value& value() { return m_value; }

    bool is_none() const { return kind() == PaintKind::None; }
    Solid* if_solid() { return std::get_if<Solid>(&m_value); }
    const Solid* if_solid() const { return std::get_if<Solid>(&m_value); }
    gradient::GradientPaint* if_gradient();
    const gradient::GradientPaint* if_gradient() const;
    Pattern* if_pattern() { return std::get_if<Pattern>(&m_value); }
    const Pattern* if_pattern() const { return std::get_if<Pattern>(&m_value); }

    // A deep copy; the same as the copy constructor.
    Paint clone() const { return *this; }
    bool operator==(const Paint&) const = default;

    // The short text by which reports show the paint: "None", "#rrggbb",
    // "Name (#rrggbb)", "Name 50% (#rrggbb)", "Linear gradient",
    // "pattern Name".
    std::string label() const;

    // Called with the colour, swatch link and tint of one linkable colour;
    // answers whether it changed anything.
    using LinkVisitor = std::function<bool(Color& color, std::optional<std::string>& swatch, float& tint)>;

    // Visits every colour that can carry a swatch link: a solid's colour, or
    // each stop of a gradient (the gradient paint's own swatch name is not a
    // colour link and is not visited). After each call an unlinked colour is
    // given tint 1. Answers whether any call answered true.
    bool map_links(const LinkVisitor& visit);

    // One object tagged by "type" ("none", "solid", "gradient", "pattern")
    // with the variant's keys: a solid's "color", then "swatch" when linked
    // and "tint" when not exactly 1; a gradient's keys in the same object; a
    // pattern's "pattern", then "xf" when not the identity.
    void serialize(tarnolite_json::Writer& w) const;
    // From an object (keys in any order, unknown keys ignored) or from an
    // array whose first element is the variant's name and the others its
    // fields by position.
    [[nodiscard]] static tarnolite_json::Result<Paint> deserialize(tarnolite_json::ValueRef v);

private:
    Value m_value{};
};

// An optional paint as a field of a record: null when absent.
void write_optional_paint(tarnolite_json::Writer& w, const std::optional<Paint>& paint);
[[nodiscard]] tarnolite_json::Result<std::optional<Paint>> read_optional_paint(tarnolite_json::ValueRef v);

// The hooks through which record field lists read and write paints (an
// optional paint then reads null as absent).
void write_value(tarnolite_json::Writer& w, const Paint& paint);
[[nodiscard]] tarnolite_json::Result<void> read_value(tarnolite_json::ValueRef v, Paint& out);

}  // namespace tarnolite_color
