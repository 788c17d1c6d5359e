#include "syntax/syntax.hpp"

#include <array>
#include <cmath>
#include <numbers>

#include <charconv>
#include <cstdlib>

namespace tarnolite_svg::syntax {

std::optional<Rgba> named_color(std::string_view lower_name);

namespace {

using tarnolite_geom::Affine;
using tarnolite_geom::BezPath;
using tarnolite_geom::Point;

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim_xml(std::string_view s) {
    while (!s.empty() && is_space(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_space(s.back())) s.remove_suffix(1);
    return s;
}

std::uint8_t clamp_byte(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 255.0) return 255;
    return static_cast<std::uint8_t>(std::lround(v));
}

}  // namespace

// ---- stream

bool Stream::consume(char c) {
    if (peek() != c || at_end()) return false;
    ++m_pos;
    return true;
}

bool Stream::consume(std::string_view word) {
    if (!rest().starts_with(word)) return false;
    m_pos += word.size();
    return true;
}

void Stream::skip_spaces() {
    while (!at_end() && is_space(m_s[m_pos])) ++m_pos;
}

void Stream::skip_comma_spaces() {
    skip_spaces();
    if (consume(',')) skip_spaces();
}

std::optional<double> Stream::number() {
    const std::size_t start = m_pos;
    std::size_t i = m_pos;
    const std::size_t n = m_s.size();
    if (i < n && (m_s[i] == '+' || m_s[i] == '-')) ++i;
    const std::size_t digits_start = i;
    while (i < n && is_digit(m_s[i])) ++i;
    bool any = i > digits_start;
    if (i < n && m_s[i] == '.') {
        const std::size_t frac = i + 1;
        std::size_t j = frac;
        while (j < n && is_digit(m_s[j])) ++j;
        if (j > frac) {
            any = true;
            i = j;
        } else if (any) {
            i = frac;  // "5." reads as 5
        }
    }
    if (!any) return std::nullopt;
    if (i < n && (m_s[i] == 'e' || m_s[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < n && (m_s[j] == '+' || m_s[j] == '-')) ++j;
        if (j < n && is_digit(m_s[j])) {
            while (j < n && is_digit(m_s[j])) ++j;
            i = j;
        }
    }
    // from_chars reads no leading '+'.
    std::size_t from = start;
    if (m_s[from] == '+') ++from;
    double value = 0.0;
    const auto r = std::from_chars(m_s.data() + from, m_s.data() + i, value);
    if (r.ec != std::errc() && r.ec != std::errc::result_out_of_range) return std::nullopt;
    if (r.ec == std::errc::result_out_of_range) {
        // Too large reads as infinity, too small as zero.
        value = std::strtod(std::string(m_s.substr(from, i - from)).c_str(), nullptr);
    }
    m_pos = i;
    return value;
}

std::optional<double> Stream::list_number() {
    auto v = number();
    if (v) skip_comma_spaces();
    return v;
}

std::string_view Stream::ident() {
    const std::size_t start = m_pos;
    while (!at_end()) {
        const char c = m_s[m_pos];
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || is_digit(c) || c == '-' || c == '_') {
            ++m_pos;
        } else {
            break;
        }
    }
    return m_s.substr(start, m_pos - start);
}

// ---- numbers and lengths

std::optional<double> parse_number(std::string_view s) {
    Stream st(trim_xml(s));
    auto v = st.number();
    if (!v || !st.at_end()) return std::nullopt;
    return v;
}

std::optional<std::vector<double>> parse_number_list(std::string_view s) {
    Stream st(s);
    st.skip_spaces();
    std::vector<double> out;
    while (!st.at_end()) {
        auto v = st.number();
        if (!v) return std::nullopt;
        out.push_back(*v);
        st.skip_comma_spaces();
    }
    return out;
}

bool is_physical(Unit unit) {
    return unit == Unit::In || unit == Unit::Cm || unit == Unit::Mm || unit == Unit::Pt || unit == Unit::Pc;
}

std::optional<Length> length(Stream& s) {
    auto n = s.number();
    if (!n) return std::nullopt;
    Length l{*n, Unit::None};
    if (s.consume('%')) {
        l.unit = Unit::Percent;
        return l;
    }
    const std::string_view r = s.rest();
    auto unit2 = [&](std::string_view u, Unit unit) {
        if (r.size() >= 2 && (r[0] | 0x20) == u[0] && (r[1] | 0x20) == u[1]) {
            l.unit = unit;
            s.advance(2);
            return true;
        }
        return false;
    };
    unit2("em", Unit::Em) || unit2("ex", Unit::Ex) || unit2("px", Unit::Px) || unit2("in", Unit::In) ||
        unit2("cm", Unit::Cm) || unit2("mm", Unit::Mm) || unit2("pt", Unit::Pt) || unit2("pc", Unit::Pc);
    return l;
}

std::optional<Length> parse_length(std::string_view s) {
    Stream st(trim_xml(s));
    auto l = length(st);
    if (!l || !st.at_end()) return std::nullopt;
    return l;
}

std::optional<std::vector<Length>> parse_length_list(std::string_view s) {
    Stream st(s);
    st.skip_spaces();
    std::vector<Length> out;
    while (!st.at_end()) {
        auto l = length(st);
        if (!l) return std::nullopt;
        out.push_back(*l);
        st.skip_comma_spaces();
    }
    return out;
}

// ---- colours

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

double hue_to_rgb(double t1, double t2, double h) {
    if (h < 0) h += 6;
    if (h >= 6) h -= 6;
    if (h < 1) return (t2 - t1) * h + t1;
    if (h < 3) return t2;
    if (h < 4) return (t2 - t1) * (4 - h) + t1;
    return t1;
}

// One component of rgb(): a number (0..255) or a percentage.
std::optional<double> rgb_component(Stream& s) {
    auto v = s.number();
    if (!v) return std::nullopt;
    if (s.consume('%')) return *v / 100.0 * 255.0;
    return *v;
}

std::optional<double> alpha_component(Stream& s) {
    auto v = s.number();
    if (!v) return std::nullopt;
    if (s.consume('%')) return *v / 100.0;
    return *v;
}

// Separator of a functional colour: a comma or white space (or both).
void skip_separator(Stream& s) {
    s.skip_spaces();
    if (s.consume(',')) s.skip_spaces();
}

}  // namespace

std::optional<Rgba> color(Stream& s) {
    s.skip_spaces();
    if (s.consume('#')) {
        const std::string_view r = s.rest();
        std::size_t n = 0;
        while (n < r.size() && hex_digit(r[n]) >= 0) ++n;
        auto h = [&](std::size_t i) { return hex_digit(r[i]); };
        Rgba c;
        if (n == 3 || n == 4) {
            c.r = static_cast<std::uint8_t>(h(0) * 17);
            c.g = static_cast<std::uint8_t>(h(1) * 17);
            c.b = static_cast<std::uint8_t>(h(2) * 17);
            if (n == 4) c.a = static_cast<std::uint8_t>(h(3) * 17);
        } else if (n == 6 || n == 8) {
            c.r = static_cast<std::uint8_t>(h(0) * 16 + h(1));
            c.g = static_cast<std::uint8_t>(h(2) * 16 + h(3));
            c.b = static_cast<std::uint8_t>(h(4) * 16 + h(5));
            if (n == 8) c.a = static_cast<std::uint8_t>(h(6) * 16 + h(7));
        } else {
            return std::nullopt;
        }
        s.advance(n);
        return c;
    }
    const std::size_t save = s.pos();
    const std::string name(s.ident());
    std::string lower = name;
    for (char& ch : lower) {
        if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    }
    if (lower.empty()) return std::nullopt;
    if (s.peek() == '(' && (lower == "rgb" || lower == "rgba")) {
        s.advance();
        s.skip_spaces();
        std::array<double, 3> v{};
        for (int i = 0; i < 3; ++i) {
            auto c = rgb_component(s);
            if (!c) return std::nullopt;
            v[static_cast<std::size_t>(i)] = *c;
            skip_separator(s);
        }
        double alpha = 1.0;
        if (s.consume('/')) s.skip_spaces();
        if (s.peek() != ')') {
            auto a = alpha_component(s);
            if (!a) return std::nullopt;
            alpha = *a;
            s.skip_spaces();
        }
        if (!s.consume(')')) return std::nullopt;
        return Rgba{clamp_byte(v[0]), clamp_byte(v[1]), clamp_byte(v[2]), clamp_byte(alpha * 255.0)};
    }
    if (s.peek() == '(' && (lower == "hsl" || lower == "hsla")) {
        s.advance();
        s.skip_spaces();
        auto hue = s.number();
        if (!hue) return std::nullopt;
        s.consume("deg");
        skip_separator(s);
        auto sat = s.number();
        if (!sat) return std::nullopt;
        s.consume('%');
        skip_separator(s);
        auto light = s.number();
        if (!light) return std::nullopt;
        s.consume('%');
        skip_separator(s);
        double alpha = 1.0;
        if (s.consume('/')) s.skip_spaces();
        if (s.peek() != ')') {
            auto a = alpha_component(s);
            if (!a) return std::nullopt;
            alpha = *a;
            s.skip_spaces();
        }
        if (!s.consume(')')) return std::nullopt;
        double h = std::fmod(*hue, 360.0);
        if (h < 0) h += 360.0;
        h /= 60.0;
        const double sa = std::clamp(*sat / 100.0, 0.0, 1.0);
        const double li = std::clamp(*light / 100.0, 0.0, 1.0);
        const double t2 = li <= 0.5 ? li * (sa + 1.0) : li + sa - li * sa;
        const double t1 = li * 2.0 - t2;
        return Rgba{clamp_byte(hue_to_rgb(t1, t2, h + 2) * 255.0), clamp_byte(hue_to_rgb(t1, t2, h) * 255.0),
                    clamp_byte(hue_to_rgb(t1, t2, h - 2) * 255.0), clamp_byte(alpha * 255.0)};
    }
    if (lower == "transparent") return Rgba{0, 0, 0, 0};
    if (auto c = named_color(lower)) return c;
    // Not a colour: leave the stream where it was.
    s.set_pos(save);
    return std::nullopt;
}

std::optional<Rgba> parse_color(std::string_view text) {
    Stream s(trim_xml(text));
    auto c = color(s);
    if (!c) return std::nullopt;
    s.skip_spaces();
    if (!s.at_end()) return std::nullopt;
    return c;
}

// ---- paints

namespace {

// The fragment of a url(...) reference: "url(" quote? "#" id quote? ")".
std::optional<std::string> url_fragment(Stream& s, bool& local) {
    if (!s.consume("url(")) return std::nullopt;
    s.skip_spaces();
    const std::string_view r = s.rest();
    const auto close = r.find(')');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view inner = trim_xml(r.substr(0, close));
    if (inner.size() >= 2 && (inner.front() == '\'' || inner.front() == '"') && inner.back() == inner.front()) {
        inner = inner.substr(1, inner.size() - 2);
    }
    s.advance(close + 1);
    local = inner.starts_with('#');
    return local ? std::string(inner.substr(1)) : std::string();
}

}  // namespace

std::optional<Paint> parse_paint(std::string_view text) {
    const std::string_view t = trim_xml(text);
    Paint p;
    if (t == "none") return p;
    if (t == "inherit") {
        p.kind = PaintKind::Inherit;
        return p;
    }
    if (t == "currentColor") {
        p.kind = PaintKind::CurrentColor;
        return p;
    }
    if (t == "context-fill") {
        p.kind = PaintKind::ContextFill;
        return p;
    }
    if (t == "context-stroke") {
        p.kind = PaintKind::ContextStroke;
        return p;
    }
    Stream s(t);
    if (s.rest().starts_with("url(")) {
        bool local = false;
        auto frag = url_fragment(s, local);
        if (!frag) return std::nullopt;
        p.kind = PaintKind::Url;
        p.url = *frag;
        s.skip_spaces();
        if (!s.at_end()) {
            const std::string_view rest = trim_xml(s.rest());
            PaintFallback fb;
            if (rest == "none") {
                fb.kind = PaintKind::None;
            } else if (rest == "currentColor") {
                fb.kind = PaintKind::CurrentColor;
            } else if (auto c = parse_color(rest)) {
                fb.kind = PaintKind::Color;
                fb.color = *c;
            } else {
                return std::nullopt;
            }
            p.fallback = fb;
        }
        return p;
    }
    auto c = color(s);
    if (!c) return std::nullopt;
    s.skip_spaces();
    // An ICC colour after the sRGB one is allowed and not read.
    if (!s.at_end() && !s.rest().starts_with("icc-color(")) return std::nullopt;
    p.kind = PaintKind::Color;
    p.color = *c;
    return p;
}

// ---- transforms

std::optional<Affine> parse_transform(std::string_view text) {
    Stream s(text);
    Affine result;
    s.skip_spaces();
    while (!s.at_end()) {
        const std::string_view name = s.ident();
        if (name.empty()) return std::nullopt;
        s.skip_spaces();
        if (!s.consume('(')) return std::nullopt;
        s.skip_spaces();
        std::vector<double> args;
        while (!s.at_end() && s.peek() != ')') {
            auto v = s.number();
            if (!v) return std::nullopt;
            args.push_back(*v);
            s.skip_comma_spaces();
        }
        if (!s.consume(')')) return std::nullopt;
        const std::size_t n = args.size();
        Affine t;
        constexpr double DEG = std::numbers::pi / 180.0;
        if (name == "matrix" && n == 6) {
            t = Affine{args[0], args[1], args[2], args[3], args[4], args[5]};
        } else if (name == "translate" && (n == 1 || n == 2)) {
            t = Affine::translate({args[0], n == 2 ? args[1] : 0.0});
        } else if (name == "scale" && (n == 1 || n == 2)) {
            t = Affine::scale_non_uniform(args[0], n == 2 ? args[1] : args[0]);
        } else if (name == "rotate" && (n == 1 || n == 3)) {
            const double a = args[0] * DEG;
            t = n == 3 ? Affine::rotate_about(a, Point{args[1], args[2]}) : Affine::rotate(a);
        } else if (name == "skewX" && n == 1) {
            t = Affine{1.0, 0.0, std::tan(args[0] * DEG), 1.0, 0.0, 0.0};
        } else if (name == "skewY" && n == 1) {
            t = Affine{1.0, std::tan(args[0] * DEG), 0.0, 1.0, 0.0, 0.0};
        } else {
            return std::nullopt;
        }
        result = result * t;
        s.skip_comma_spaces();
    }
    return result;
}

// ---- path data

void arc_to_cubics(Point from, double rx, double ry, double angle_deg, bool large_arc, bool sweep, Point to,
                   BezPath& out) {
    if (from == to) return;
    rx = std::fabs(rx);
    ry = std::fabs(ry);
    if (rx == 0.0 || ry == 0.0 || !std::isfinite(rx) || !std::isfinite(ry)) {
        out.emplace_back(tarnolite_geom::LineTo{to});
        return;
    }
    const double phi = angle_deg * std::numbers::pi / 180.0;
    const double cos_phi = std::cos(phi), sin_phi = std::sin(phi);
    const double dx2 = (from.x - to.x) / 2.0, dy2 = (from.y - to.y) / 2.0;
    const double x1p = cos_phi * dx2 + sin_phi * dy2;
    const double y1p = -sin_phi * dx2 + cos_phi * dy2;
    const double lambda = (x1p * x1p) / (rx * rx) + (y1p * y1p) / (ry * ry);
    if (lambda > 1.0) {
        const double k = std::sqrt(lambda);
        rx *= k;
        ry *= k;
    }
    const double rx2 = rx * rx, ry2 = ry * ry;
    double num = rx2 * ry2 - rx2 * y1p * y1p - ry2 * x1p * x1p;
    const double den = rx2 * y1p * y1p + ry2 * x1p * x1p;
    if (num < 0.0) num = 0.0;
    double coef = den > 0.0 ? std::sqrt(num / den) : 0.0;
    if (large_arc == sweep) coef = -coef;
    const double cxp = coef * (rx * y1p / ry);
    const double cyp = coef * -(ry * x1p / rx);
    const double cx = cos_phi * cxp - sin_phi * cyp + (from.x + to.x) / 2.0;
    const double cy = sin_phi * cxp + cos_phi * cyp + (from.y + to.y) / 2.0;
    auto angle = [](double ux, double uy, double vx, double vy) {
        return std::atan2(ux * vy - uy * vx, ux * vx + uy * vy);
    };
    const double ux = (x1p - cxp) / rx, uy = (y1p - cyp) / ry;
    const double vx = (-x1p - cxp) / rx, vy = (-y1p - cyp) / ry;
    const double theta1 = angle(1.0, 0.0, ux, uy);
    double delta = angle(ux, uy, vx, vy);
    if (!sweep && delta > 0) delta -= 2.0 * std::numbers::pi;
    if (sweep && delta < 0) delta += 2.0 * std::numbers::pi;
    const int segments = std::max(1, static_cast<int>(std::ceil(std::fabs(delta) / (std::numbers::pi / 2.0) - 1e-9)));
    const double step = delta / segments;
    const double t = 4.0 / 3.0 * std::tan(step / 4.0);
    auto map = [&](double x, double y) {
        return Point{cx + cos_phi * rx * x - sin_phi * ry * y, cy + sin_phi * rx * x + cos_phi * ry * y};
    };
    double a = theta1;
    for (int i = 0; i < segments; ++i) {
        const double b = a + step;
        const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
        const Point c1 = map(ca - t * sa, sa + t * ca);
        const Point c2 = map(cb + t * sb, sb - t * cb);
        const Point p = i + 1 == segments ? to : map(cb, sb);
        out.emplace_back(tarnolite_geom::CurveTo{c1, c2, p});
        a = b;
    }
}

namespace {

bool read_flag(Stream& s, bool& flag) {
    s.skip_spaces();
    const char c = s.peek();
    if (c != '0' && c != '1') return false;
    flag = c == '1';
    s.advance();
    s.skip_comma_spaces();
    return true;
}

}  // namespace

BezPath parse_path_checked(std::string_view text, bool& complete) {
    BezPath out;
    complete = false;
    Stream s(text);
    s.skip_spaces();
    Point current, start, last_ctrl;
    char prev_cmd = 0;
    char cmd = 0;
    bool need_move = false;  // a close was the last element
    auto move_if_needed = [&] {
        if (need_move) {
            out.emplace_back(tarnolite_geom::MoveTo{current});
            need_move = false;
        }
    };
    while (true) {
        s.skip_spaces();
        if (s.at_end()) break;
        const char c = s.peek();
        const bool is_cmd = std::string_view("MmLlHhVvCcSsQqTtAaZz").find(c) != std::string_view::npos;
        if (is_cmd) {
            cmd = c;
            s.advance();
            s.skip_spaces();
        } else if (cmd == 0 || cmd == 'Z' || cmd == 'z') {
            return out;  // numbers without a command
        } else if (cmd == 'M') {
            cmd = 'L';
        } else if (cmd == 'm') {
            cmd = 'l';
        }
        if (out.empty() && cmd != 'M' && cmd != 'm') return out;
        const bool rel = cmd >= 'a' && cmd <= 'z';
        const double ox = rel ? current.x : 0.0, oy = rel ? current.y : 0.0;
        switch (cmd) {
            case 'Z':
            case 'z':
                if (!out.empty() && !std::holds_alternative<tarnolite_geom::ClosePath>(out.back())) {
                    out.emplace_back(tarnolite_geom::ClosePath{});
                }
                current = start;
                need_move = true;
                s.skip_comma_spaces();
                break;
            case 'M':
            case 'm': {
                auto x = s.list_number();
                auto y = x ? s.list_number() : std::nullopt;
                if (!y) return out;
                current = {ox + *x, oy + *y};
                start = current;
                out.emplace_back(tarnolite_geom::MoveTo{current});
                need_move = false;
                break;
            }
            case 'L':
            case 'l': {
                auto x = s.list_number();
                auto y = x ? s.list_number() : std::nullopt;
                if (!y) return out;
                move_if_needed();
                current = {ox + *x, oy + *y};
                out.emplace_back(tarnolite_geom::LineTo{current});
                break;
            }
            case 'H':
            case 'h': {
                auto x = s.list_number();
                if (!x) return out;
                move_if_needed();
                current = {ox + *x, current.y};
                out.emplace_back(tarnolite_geom::LineTo{current});
                break;
            }
            case 'V':
            case 'v': {
                auto y = s.list_number();
                if (!y) return out;
                move_if_needed();
                current = {current.x, oy + *y};
                out.emplace_back(tarnolite_geom::LineTo{current});
                break;
            }
            case 'C':
            case 'c': {
                std::array<double, 6> v{};
                for (double& d : v) {
                    auto n = s.list_number();
                    if (!n) return out;
                    d = *n;
                }
                move_if_needed();
                const Point c1{ox + v[0], oy + v[1]}, c2{ox + v[2], oy + v[3]}, p{ox + v[4], oy + v[5]};
                out.emplace_back(tarnolite_geom::CurveTo{c1, c2, p});
                last_ctrl = c2;
                current = p;
                break;
            }
            case 'S':
            case 's': {
                std::array<double, 4> v{};
                for (double& d : v) {
                    auto n = s.list_number();
                    if (!n) return out;
                    d = *n;
                }
                move_if_needed();
                const bool smooth = prev_cmd == 'C' || prev_cmd == 'c' || prev_cmd == 'S' || prev_cmd == 's';
                const Point c1 = smooth ? Point{2 * current.x - last_ctrl.x, 2 * current.y - last_ctrl.y} : current;
                const Point c2{ox + v[0], oy + v[1]}, p{ox + v[2], oy + v[3]};
                out.emplace_back(tarnolite_geom::CurveTo{c1, c2, p});
                last_ctrl = c2;
                current = p;
                break;
            }
            case 'Q':
            case 'q': {
                std::array<double, 4> v{};
                for (double& d : v) {
                    auto n = s.list_number();
                    if (!n) return out;
                    d = *n;
                }
                move_if_needed();
                const Point c{ox + v[0], oy + v[1]}, p{ox + v[2], oy + v[3]};
                out.emplace_back(tarnolite_geom::QuadTo{c, p});
                last_ctrl = c;
                current = p;
                break;
            }
            case 'T':
            case 't': {
                auto x = s.list_number();
                auto y = x ? s.list_number() : std::nullopt;
                if (!y) return out;
                move_if_needed();
                const bool smooth = prev_cmd == 'Q' || prev_cmd == 'q' || prev_cmd == 'T' || prev_cmd == 't';
                const Point c = smooth ? Point{2 * current.x - last_ctrl.x, 2 * current.y - last_ctrl.y} : current;
                const Point p{ox + *x, oy + *y};
                out.emplace_back(tarnolite_geom::QuadTo{c, p});
                last_ctrl = c;
                current = p;
                break;
            }
            case 'A':
            case 'a': {
                auto rx = s.list_number();
                auto ry = rx ? s.list_number() : std::nullopt;
                auto rot = ry ? s.list_number() : std::nullopt;
                bool large = false, sweep = false;
                if (!rot || !read_flag(s, large) || !read_flag(s, sweep)) return out;
                auto x = s.list_number();
                auto y = x ? s.list_number() : std::nullopt;
                if (!y) return out;
                move_if_needed();
                const Point p{ox + *x, oy + *y};
                arc_to_cubics(current, *rx, *ry, *rot, large, sweep, p, out);
                current = p;
                break;
            }
            default: return out;
        }
        prev_cmd = cmd;
    }
    complete = true;
    return out;
}

BezPath parse_path(std::string_view s) {
    bool complete = false;
    return parse_path_checked(s, complete);
}

std::vector<Point> parse_points(std::string_view text) {
    std::vector<Point> out;
    Stream s(text);
    s.skip_spaces();
    while (!s.at_end()) {
        auto x = s.list_number();
        if (!x) break;
        auto y = s.list_number();
        if (!y) break;
        out.push_back({*x, *y});
    }
    return out;
}

// ---- view boxes, aspect ratio, paint order

std::optional<ViewBox> parse_view_box(std::string_view text) {
    auto n = parse_number_list(text);
    if (!n || n->size() != 4) return std::nullopt;
    ViewBox v{(*n)[0], (*n)[1], (*n)[2], (*n)[3]};
    if (!(v.w > 0.0) || !(v.h > 0.0) || !std::isfinite(v.w) || !std::isfinite(v.h)) return std::nullopt;
    return v;
}

std::optional<AspectRatio> parse_aspect_ratio(std::string_view text) {
    Stream s(text);
    s.skip_spaces();
    if (s.consume("defer")) s.skip_spaces();
    const std::string_view word = s.ident();
    AspectRatio ar;
    static constexpr std::pair<std::string_view, Align> ALIGNS[] = {
        {"none", Align::None},         {"xMinYMin", Align::XMinYMin}, {"xMidYMin", Align::XMidYMin},
        {"xMaxYMin", Align::XMaxYMin}, {"xMinYMid", Align::XMinYMid}, {"xMidYMid", Align::XMidYMid},
        {"xMaxYMid", Align::XMaxYMid}, {"xMinYMax", Align::XMinYMax}, {"xMidYMax", Align::XMidYMax},
        {"xMaxYMax", Align::XMaxYMax}};
    bool found = false;
    for (const auto& [name, align] : ALIGNS) {
        if (word == name) {
            ar.align = align;
            found = true;
        }
    }
    if (!found) return std::nullopt;
    s.skip_spaces();
    const std::string_view mode = s.ident();
    if (mode == "slice") {
        ar.slice = true;
    } else if (!mode.empty() && mode != "meet") {
        return std::nullopt;
    }
    s.skip_spaces();
    if (!s.at_end()) return std::nullopt;
    return ar;
}

Affine view_box_transform(const ViewBox& vb, const AspectRatio& ar, double width, double height) {
    double sx = width / vb.w;
    double sy = height / vb.h;
    if (ar.align == Align::None) return Affine{sx, 0.0, 0.0, sy, -vb.x * sx, -vb.y * sy};
    const double s = ar.slice ? std::max(sx, sy) : std::min(sx, sy);
    const double w = vb.w * s, h = vb.h * s;
    double x = -vb.x * s, y = -vb.y * s;
    switch (ar.align) {
        case Align::XMidYMin:
        case Align::XMidYMid:
        case Align::XMidYMax: x += (width - w) / 2.0; break;
        case Align::XMaxYMin:
        case Align::XMaxYMid:
        case Align::XMaxYMax: x += width - w; break;
        default: break;
    }
    switch (ar.align) {
        case Align::XMinYMid:
        case Align::XMidYMid:
        case Align::XMaxYMid: y += (height - h) / 2.0; break;
        case Align::XMinYMax:
        case Align::XMidYMax:
        case Align::XMaxYMax: y += height - h; break;
        default: break;
    }
    return Affine{s, 0.0, 0.0, s, x, y};
}

std::optional<bool> parse_paint_order_stroke_first(std::string_view text) {
    const std::string_view t = trim_xml(text);
    if (t == "normal") return false;
    Stream s(t);
    std::vector<std::string_view> order;
    while (!s.at_end()) {
        s.skip_spaces();
        const std::string_view w = s.ident();
        if (w.empty()) return std::nullopt;
        if (w != "fill" && w != "stroke" && w != "markers") return std::nullopt;
        for (std::string_view seen : order) {
            if (seen == w) return std::nullopt;
        }
        order.push_back(w);
        s.skip_spaces();
    }
    if (order.empty()) return std::nullopt;
    // Missing keywords follow in their usual order: fill, stroke, markers.
    std::size_t fill = order.size(), stroke = order.size();
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] == "fill") fill = i;
        if (order[i] == "stroke") stroke = i;
    }
    if (fill == order.size() && stroke == order.size()) return false;
    if (stroke == order.size()) return false;
    if (fill == order.size()) return true;
    return stroke < fill;
}

}  // namespace tarnolite_svg::syntax
