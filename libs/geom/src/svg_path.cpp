#include "tarnolite/geom/svg_path.hpp"

#include <charconv>
#include <cmath>
#include <limits>
#include <numbers>
#include <optional>

#include <fmt/format.h>

namespace tarnolite_geom {
namespace {

// A byte as a message shows it: printable ASCII as itself, anything else
// (which may not be valid text) by its value.
std::string shown(char c) {
    const auto u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u < 0x7f) return fmt::format("'{}'", c);
    return fmt::format("byte 0x{:02x}", u);
}

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

class Reader {
public:
    explicit Reader(std::string_view text) : m_text(text) {}

    std::size_t offset() const { return m_pos; }
    bool at_end() const { return m_pos >= m_text.size(); }
    char peek() const { return m_text[m_pos]; }
    void advance() { ++m_pos; }

    void skip_space() {
        while (!at_end() && is_space(peek())) ++m_pos;
    }
    // Blanks, at most one comma, blanks.
    void skip_separator() {
        skip_space();
        if (!at_end() && peek() == ',') {
            ++m_pos;
            skip_space();
        }
    }
    // True when what follows can start a number (another argument set).
    bool number_follows() {
        skip_space();
        if (at_end()) return false;
        const char c = peek();
        return (c >= '0' && c <= '9') || c == '-' || c == '+' || c == '.';
    }

    std::expected<double, std::string> number() {
        skip_space();
        const std::size_t start = m_pos;
        std::size_t p = m_pos;
        auto digits = [&] {
            const std::size_t from = p;
            while (p < m_text.size() && m_text[p] >= '0' && m_text[p] <= '9') ++p;
            return p - from;
        };
        if (p < m_text.size() && (m_text[p] == '+' || m_text[p] == '-')) ++p;
        std::size_t count = digits();
        if (p < m_text.size() && m_text[p] == '.') {
            ++p;
            count += digits();
        }
        if (count == 0) return std::unexpected(fmt::format("expected a number at byte {}", start));
        if (p < m_text.size() && (m_text[p] == 'e' || m_text[p] == 'E')) {
            std::size_t q = p + 1;
            if (q < m_text.size() && (m_text[q] == '+' || m_text[q] == '-')) ++q;
            const std::size_t exp_start = q;
            while (q < m_text.size() && m_text[q] >= '0' && m_text[q] <= '9') ++q;
            if (q > exp_start) p = q;  // an "e" without digits belongs to what follows
        }
        std::string_view digits_text = m_text.substr(start, p - start);
        if (!digits_text.empty() && digits_text.front() == '+') digits_text.remove_prefix(1);
        double value = 0.0;
        const auto [end, ec] = std::from_chars(digits_text.data(), digits_text.data() + digits_text.size(), value);
        if (ec == std::errc::result_out_of_range) {
            // Overflow reads as an infinity, underflow as zero; the caller's
            // limits decide what such a coordinate means.
            const bool negative = digits_text.front() == '-';
            const std::size_t e = digits_text.find_first_of("eE");
            const bool tiny = e != std::string_view::npos && e + 1 < digits_text.size() && digits_text[e + 1] == '-';
            value = tiny ? (negative ? -0.0 : 0.0)
                         : (negative ? -std::numeric_limits<double>::infinity()
                                     : std::numeric_limits<double>::infinity());
        } else if (ec != std::errc() || end != digits_text.data() + digits_text.size()) {
            return std::unexpected(fmt::format("bad number at byte {}", start));
        }
        m_pos = p;
        skip_separator();
        return value;
    }

    std::expected<bool, std::string> flag() {
        skip_space();
        if (at_end() || (peek() != '0' && peek() != '1'))
            return std::unexpected(fmt::format("expected an arc flag (0 or 1) at byte {}", m_pos));
        const bool value = peek() == '1';
        ++m_pos;
        skip_separator();
        return value;
    }

private:
    std::string_view m_text;
    std::size_t m_pos = 0;
};

// The arc from `from` to `to` (endpoint form) as cubic curves of at most a
// quarter turn each. Zero radii make a line; too-small radii are scaled up.
void arc_to(BezPath& out, Point from, double rx, double ry, double x_axis_degrees, bool large_arc, bool sweep,
            Point to) {
    if (from == to) return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0.0 || ry == 0.0 || !std::isfinite(rx) || !std::isfinite(ry)) {
        out.push_back(LineTo{to});
        return;
    }
    const double phi = std::fmod(x_axis_degrees, 360.0) * std::numbers::pi / 180.0;
    const double cos_phi = std::cos(phi);
    const double sin_phi = std::sin(phi);
    const double dx2 = (from.x - to.x) / 2.0;
    const double dy2 = (from.y - to.y) / 2.0;
    const double x1p = cos_phi * dx2 + sin_phi * dy2;
    const double y1p = -sin_phi * dx2 + cos_phi * dy2;
    const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    if (lambda > 1.0) {
        const double s = std::sqrt(lambda);
        rx *= s;
        ry *= s;
    }
    const double rx2 = rx * rx;
    const double ry2 = ry * ry;
    const double num = rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p;
    const double den = rx2 * y1p * y1p + ry2 * x1p * x1p;
    double coef = den > 0.0 && num > 0.0 ? std::sqrt(num / den) : 0.0;
    if (large_arc == sweep) coef = -coef;
    const double cxp = coef * rx * y1p / ry;
    const double cyp = -coef * ry * x1p / rx;
    const double cx = cos_phi * cxp - sin_phi * cyp + (from.x + to.x) / 2.0;
    const double cy = sin_phi * cxp + cos_phi * cyp + (from.y + to.y) / 2.0;
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double ux = (x1p - cxp) / rx;
    const double uy = (y1p - cyp) / ry;
    const double vx = (-x1p - cxp) / rx;
    const double vy = (-y1p - cyp) / ry;
    const double theta1 = angle(1.0, 0.0, ux, uy);
    double delta = angle(ux, uy, vx, vy);
    if (!sweep && delta > 0.0) delta -= 2.0 * std::numbers::pi;
    if (sweep && delta < 0.0) delta += 2.0 * std::numbers::pi;
    if (!std::isfinite(delta) || !std::isfinite(cx) || !std::isfinite(cy)) {
        out.push_back(LineTo{to});
        return;
    }
    const int pieces = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (std::numbers::pi / 2.0) - 1e-9)));
    const double step = delta / pieces;
    const double k = 4.0 / 3.0 * std::tan(step / 4.0);
    auto on_ellipse = [&](double t) {
        const double x = rx * std::cos(t);
        const double y = ry * std::sin(t);
        return Point{cx + cos_phi * x - sin_phi * y, cy + sin_phi * x + cos_phi * y};
    };
    auto derivative = [&](double t) {
        const double x = -rx * std::sin(t);
        const double y = ry * std::cos(t);
        return Vec2{cos_phi * x - sin_phi * y, sin_phi * x + cos_phi * y};
    };
    double t = theta1;
    Point p0 = from;
    for (int i = 0; i < pieces; ++i) {
        const double t1 = t + step;
        const Point p1 = i + 1 == pieces ? to : on_ellipse(t1);
        out.push_back(CurveTo{p0 + derivative(t) * k, p1 - derivative(t1) * k, p1});
        p0 = p1;
        t = t1;
    }
}

}  // namespace

std::expected<BezPath, std::string> parse_svg_path(std::string_view text) {
    Reader in(text);
    BezPath out;
    Point current;
    Point start;
    // The control point the shorthand curves reflect, when the previous
    // command was of the same family.
    // (GCC 12 misreads std::optional here, so a flag stands beside each.)
    Point last_cubic;
    Point last_quad;
    bool has_cubic = false;
    bool has_quad = false;
    bool open_contour = false;  // a move-to has been emitted since the last close
    bool any = false;
    char command = 0;

    in.skip_space();
    while (!in.at_end()) {
        const char c = in.peek();
        const std::size_t at = in.offset();
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            command = c;
            in.advance();
        } else if (command == 0 || command == 'z' || command == 'Z' || !in.number_follows()) {
            return std::unexpected(fmt::format("unexpected {} at byte {}", shown(c), at));
        }
        const char upper = static_cast<char>(command & ~0x20);
        const bool relative = command >= 'a';
        if (!any && upper != 'M') return std::unexpected(fmt::format("path data must begin with a move at byte {}", at));
        any = true;
        const Vec2 base = relative ? current - Point{} : Vec2{};
        auto ensure_contour = [&] {
            if (!open_contour) {
                out.push_back(MoveTo{current});
                start = current;
                open_contour = true;
            }
        };
        auto num = [&]() { return in.number(); };
        switch (upper) {
        case 'M': {
            auto x = num();
            if (!x) return std::unexpected(x.error());
            auto y = num();
            if (!y) return std::unexpected(y.error());
            current = Point{*x, *y} + base;
            out.push_back(MoveTo{current});
            start = current;
            open_contour = true;
            has_cubic = false;
            has_quad = false;
            // Further pairs are line-tos of the same relativity.
            command = relative ? 'l' : 'L';
            break;
        }
        case 'Z':
            if (open_contour) out.push_back(ClosePath{});
            current = start;
            open_contour = false;
            has_cubic = false;
            has_quad = false;
            in.skip_space();
            break;
        case 'L':
        case 'H':
        case 'V': {
            Point p = current;
            auto a = num();
            if (!a) return std::unexpected(a.error());
            if (upper == 'L') {
                auto b = num();
                if (!b) return std::unexpected(b.error());
                p = Point{*a, *b} + base;
            } else if (upper == 'H') {
                p.x = relative ? current.x + *a : *a;
            } else {
                p.y = relative ? current.y + *a : *a;
            }
            ensure_contour();
            out.push_back(LineTo{p});
            current = p;
            has_cubic = false;
            has_quad = false;
            break;
        }
        case 'C':
        case 'S': {
            double v[6];
            const int n = upper == 'C' ? 6 : 4;
            for (int i = 0; i < n; ++i) {
                auto r = num();
                if (!r) return std::unexpected(r.error());
                v[i] = *r;
            }
            ensure_contour();
            Point c1;
            Point c2;
            Point p;
            if (upper == 'C') {
                c1 = Point{v[0], v[1]} + base;
                c2 = Point{v[2], v[3]} + base;
                p = Point{v[4], v[5]} + base;
            } else {
                c1 = has_cubic ? current + (current - last_cubic) : current;
                c2 = Point{v[0], v[1]} + base;
                p = Point{v[2], v[3]} + base;
            }
            out.push_back(CurveTo{c1, c2, p});
            current = p;
            last_cubic = c2;
            has_cubic = true;
            has_quad = false;
            break;
        }
        case 'Q':
        case 'T': {
            double v[4];
            const int n = upper == 'Q' ? 4 : 2;
            for (int i = 0; i < n; ++i) {
                auto r = num();
                if (!r) return std::unexpected(r.error());
                v[i] = *r;
            }
            ensure_contour();
            Point c;
            Point p;
            if (upper == 'Q') {
                c = Point{v[0], v[1]} + base;
                p = Point{v[2], v[3]} + base;
            } else {
                c = has_quad ? current + (current - last_quad) : current;
                p = Point{v[0], v[1]} + base;
            }
            out.push_back(QuadTo{c, p});
            current = p;
            last_quad = c;
            has_quad = true;
            has_cubic = false;
            break;
        }
        case 'A': {
            auto rx = num();
            if (!rx) return std::unexpected(rx.error());
            auto ry = num();
            if (!ry) return std::unexpected(ry.error());
            auto rot = num();
            if (!rot) return std::unexpected(rot.error());
            auto large = in.flag();
            if (!large) return std::unexpected(large.error());
            auto sweep = in.flag();
            if (!sweep) return std::unexpected(sweep.error());
            auto x = num();
            if (!x) return std::unexpected(x.error());
            auto y = num();
            if (!y) return std::unexpected(y.error());
            ensure_contour();
            const Point p = Point{*x, *y} + base;
            arc_to(out, current, *rx, *ry, *rot, *large, *sweep, p);
            current = p;
            has_cubic = false;
            has_quad = false;
            break;
        }
        default:
            return std::unexpected(fmt::format("unknown command {} at byte {}", shown(command), at));
        }
        in.skip_space();
    }
    return out;
}

}  // namespace tarnolite_geom
