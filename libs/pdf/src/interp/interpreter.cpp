#include "interp/interpreter.hpp"

#include <cmath>

#include "filters.hpp"
#include "hashes.hpp"
#include "interp/color_space.hpp"
#include "interp/font.hpp"
#include "interp/shading.hpp"
#include "tarnolite/pdf/encrypt.hpp"

namespace tarnolite_pdf::interp {

namespace {

using encrypt::Object;
using tarnolite_geom::ClosePath;
using tarnolite_geom::CurveTo;
using tarnolite_geom::LineTo;
using tarnolite_geom::MoveTo;
using tarnolite_geom::Point;

struct ColorState {
    ColorSpacePtr space = ColorSpace::device_gray();
    std::vector<float> components{0.0f};
    // Set when the space is Pattern and a pattern was named.
    Obj pattern;
};

struct TextState {
    float char_spacing = 0.0f;
    float word_spacing = 0.0f;
    float scale = 1.0f;  // Tz / 100
    float leading = 0.0f;
    float size = 0.0f;
    float rise = 0.0f;
    int render = 0;
    FontPtr font;
};

struct GState {
    Affine ctm;
    ColorState fill;
    ColorState stroke;
    StrokeProps line;
    TextState text;
    float fill_alpha = 1.0f;
    float stroke_alpha = 1.0f;
    BlendMode blend = BlendMode::Normal;
    std::shared_ptr<const SoftMask> soft_mask;
    // Clips pushed while this state was current (popped when it is
    // restored).
    int clips = 0;
};

float num(const Object& o) {
    if (const auto* i = std::get_if<std::int64_t>(&o.value)) return static_cast<float>(*i);
    if (const auto* d = std::get_if<double>(&o.value)) return static_cast<float>(*d);
    return 0.0f;
}

bool is_num(const Object& o) {
    return std::holds_alternative<std::int64_t>(o.value) || std::holds_alternative<double>(o.value);
}

bool finite(const Affine& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) && std::isfinite(m.e) &&
           std::isfinite(m.f);
}

// The parser's object for an operand read by the lexer (names, numbers,
// strings, arrays and dictionaries of inline images and marked content).
Obj to_obj(const Object& o) {
    return std::visit(
        [](const auto& v) -> Obj {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                return Obj::newNull();
            } else if constexpr (std::is_same_v<T, bool>) {
                return Obj::newBool(v);
            } else if constexpr (std::is_same_v<T, std::int64_t>) {
                return Obj::newInteger(v);
            } else if constexpr (std::is_same_v<T, double>) {
                return Obj::newReal(v, 6);
            } else if constexpr (std::is_same_v<T, encrypt::String>) {
                return Obj::newString(v.bytes);
            } else if constexpr (std::is_same_v<T, encrypt::Name>) {
                return Obj::newName("/" + v.text);
            } else if constexpr (std::is_same_v<T, encrypt::Array>) {
                Obj a = Obj::newArray();
                for (const Object& item : v) a.appendItem(to_obj(item));
                return a;
            } else if constexpr (std::is_same_v<T, encrypt::Dict>) {
                Obj d = Obj::newDictionary();
                for (const auto& [key, value] : v) {
                    if (!d.hasKey("/" + key)) d.replaceKey("/" + key, to_obj(value));
                }
                return d;
            } else {
                return Obj::newNull();
            }
        },
        o.value);
}

Rect transformed_rect(const Affine& m, double x0, double y0, double x1, double y1) {
    Rect r = Rect::from_points(m * Point{x0, y0}, m * Point{x1, y1});
    r = r.union_pt(m * Point{x0, y1});
    return r.union_pt(m * Point{x1, y0});
}

BezPath rect_path(double x, double y, double w, double h) {
    return {MoveTo{{x, y}}, LineTo{{x + w, y}}, LineTo{{x + w, y + h}}, LineTo{{x, y + h}}, ClosePath{}};
}

BezPath transformed(BezPath path, const Affine& m) {
    tarnolite_geom::transform(path, m);
    return path;
}

std::optional<Affine> matrix_of(Obj o) {
    const auto v = pdfobj::numbers(o);
    if (!v || v->size() != 6) return std::nullopt;
    const Affine m{(*v)[0], (*v)[1], (*v)[2], (*v)[3], (*v)[4], (*v)[5]};
    if (!finite(m)) return std::nullopt;
    return m;
}

}  // namespace

FormSkip form_skip(Obj form, int depth, const Settings& settings, std::vector<std::uint8_t>* content) {
    try {
        if (depth > MAX_FORM_DEPTH) return FormSkip::TooDeep;
        Obj oc = form.isStream() ? form.getDict().getKey("/OC") : Obj::newNull();
        if (oc.isDictionary() && settings.hidden &&
            !import_scan::oc_on(oc, oc.isIndirect() ? std::optional(import_scan::id_of(oc)) : std::nullopt,
                                *settings.hidden)) {
            return FormSkip::Hidden;
        }
        if (!pdfobj::rect(pdfobj::key(form, "BBox"))) return FormSkip::NoBBox;
        auto data = filters::decode_data(form);
        if (!data) return FormSkip::Undecodable;
        if (content) *content = std::move(*data);
        return FormSkip::None;
    } catch (...) {
        return FormSkip::Undecodable;
    }
}

// One run of content: the state stacks and the operator loop.
struct Interpreter::Impl {
    Interpreter& in;
    Device& dev;
    // The resources in force, and those of the enclosing content (forms
    // find XObjects, fonts and the rest there when their own lack them).
    Obj resources;
    std::vector<Obj> enclosing;
    int form_depth = 0;
    std::vector<GState> stack;
    GState gs;
    // The path under construction, in user space.
    BezPath path;
    Point current{0, 0};
    Point subpath_start{0, 0};
    bool has_current = false;
    std::optional<FillRule> pending_clip;
    // Text.
    Affine tm;
    Affine tlm;
    bool in_text = false;
    BezPath text_clip;
    // Content hidden by optional content: the depth of marked-content spans
    // opened since the first hidden one (0: visible).
    std::vector<bool> marked_hidden;
    int hidden = 0;
    // The base transformation of patterns: the page's, or the form's at the
    // point it was drawn.
    Affine base;

    Impl(Interpreter& interp, Device& device, Obj res, const Affine& ctm, int depth)
        : in(interp), dev(device), resources(res), form_depth(depth), base(ctm) {
        gs.ctm = ctm;
    }

    Cache& cache() { return in.m_cache; }

    Obj resource(std::string_view category, const std::string& name) {
        Obj found = pdfobj::key(pdfobj::key(resources, category), name);
        for (auto it = enclosing.rbegin(); found.isNull() && it != enclosing.rend(); ++it) {
            found = pdfobj::key(pdfobj::key(*it, category), name);
        }
        return found;
    }

    // ---- the operator loop

    void run(std::span<const std::uint8_t> content) {
        ContentReader reader(content);
        std::string name;
        std::vector<Object> operands;
        while (in.m_operators < MAX_OPERATORS && reader.next(name, operands)) {
            ++in.m_operators;
            try {
                if (name == "BI") {
                    inline_image(reader);
                } else {
                    op(name, operands);
                }
            } catch (...) {
                // A damaged resource met through the parser: skip the
                // operator.
            }
        }
        // Unbalanced content: close its spans and restore what it saved.
        while (!marked_hidden.empty()) end_marked();
        while (!stack.empty()) restore();
        pop_clips(gs.clips);
        gs.clips = 0;
    }

    void op(const std::string& name, const std::vector<Object>& a) {
        const std::size_t n = a.size();
        if (name == "q") return save();
        if (name == "Q") return restore();
        if (name == "cm") {
            if (n < 6) return;
            const Affine m{num(a[n - 6]), num(a[n - 5]), num(a[n - 4]), num(a[n - 3]), num(a[n - 2]), num(a[n - 1])};
            if (finite(m)) gs.ctm = gs.ctm * m;
            return;
        }
        // Path construction.
        if (name == "m" && n >= 2) return move(Point{num(a[n - 2]), num(a[n - 1])});
        if (name == "l" && n >= 2) return line(Point{num(a[n - 2]), num(a[n - 1])});
        if (name == "c" && n >= 6) {
            return curve(Point{num(a[n - 6]), num(a[n - 5])}, Point{num(a[n - 4]), num(a[n - 3])},
                         Point{num(a[n - 2]), num(a[n - 1])});
        }
        if (name == "v" && n >= 4) return curve(current, Point{num(a[n - 4]), num(a[n - 3])}, Point{num(a[n - 2]), num(a[n - 1])});
        if (name == "y" && n >= 4) {
            const Point p{num(a[n - 2]), num(a[n - 1])};
            return curve(Point{num(a[n - 4]), num(a[n - 3])}, p, p);
        }
        if (name == "h") return close();
        if (name == "re" && n >= 4) {
            const double x = num(a[n - 4]), y = num(a[n - 3]), w = num(a[n - 2]), h = num(a[n - 1]);
            move(Point{x, y});
            line(Point{x + w, y});
            line(Point{x + w, y + h});
            line(Point{x, y + h});
            close();
            return;
        }
        // Painting.
        if (name == "S") return paint(false, true, FillRule::NonZero, false);
        if (name == "s") return paint(false, true, FillRule::NonZero, true);
        if (name == "f" || name == "F") return paint(true, false, FillRule::NonZero, false);
        if (name == "f*") return paint(true, false, FillRule::EvenOdd, false);
        if (name == "B") return paint(true, true, FillRule::NonZero, false);
        if (name == "B*") return paint(true, true, FillRule::EvenOdd, false);
        if (name == "b") return paint(true, true, FillRule::NonZero, true);
        if (name == "b*") return paint(true, true, FillRule::EvenOdd, true);
        if (name == "n") return paint(false, false, FillRule::NonZero, false);
        if (name == "W") {
            pending_clip = FillRule::NonZero;
            return;
        }
        if (name == "W*") {
            pending_clip = FillRule::EvenOdd;
            return;
        }
        // Line state.
        if (name == "w" && n >= 1) {
            gs.line.width = std::fabs(num(a[n - 1]));
            return;
        }
        if (name == "J" && n >= 1) {
            const int v = static_cast<int>(num(a[n - 1]));
            gs.line.cap = v == 1 ? LineCap::Round : v == 2 ? LineCap::Square : LineCap::Butt;
            return;
        }
        if (name == "j" && n >= 1) {
            const int v = static_cast<int>(num(a[n - 1]));
            gs.line.join = v == 1 ? LineJoin::Round : v == 2 ? LineJoin::Bevel : LineJoin::Miter;
            return;
        }
        if (name == "M" && n >= 1) {
            gs.line.miter_limit = std::max(1.0f, num(a[n - 1]));
            return;
        }
        if (name == "d" && n >= 2) return dash(to_obj(a[n - 2]), num(a[n - 1]));
        if (name == "gs" && n >= 1) {
            if (const auto* nm = a[n - 1].name()) ext_gstate(resource("ExtGState", nm->text));
            return;
        }
        // Colour (held fixed in the cell of an uncoloured pattern).
        const bool colour_op = name == "CS" || name == "cs" || name == "SC" || name == "SCN" || name == "sc" ||
                               name == "scn" || name == "g" || name == "G" || name == "rg" || name == "RG" ||
                               name == "k" || name == "K";
        if (colour_op && color_locked) return;
        if (name == "CS" || name == "cs") {
            if (n >= 1) {
                if (const auto* nm = a[n - 1].name()) set_space(name == "cs" ? gs.fill : gs.stroke, nm->text);
            }
            return;
        }
        if (name == "SC" || name == "SCN" || name == "sc" || name == "scn") {
            return set_color(name[0] == 's' ? gs.fill : gs.stroke, a);
        }
        if (name == "g" || name == "G") return device_color(name == "g" ? gs.fill : gs.stroke, ColorSpace::device_gray(), a);
        if (name == "rg" || name == "RG") return device_color(name == "rg" ? gs.fill : gs.stroke, ColorSpace::device_rgb(), a);
        if (name == "k" || name == "K") return device_color(name == "k" ? gs.fill : gs.stroke, ColorSpace::device_cmyk(), a);
        if (name == "sh" && n >= 1) {
            if (const auto* nm = a[n - 1].name()) shade(resource("Shading", nm->text));
            return;
        }
        if (name == "Do" && n >= 1) {
            if (const auto* nm = a[n - 1].name()) xobject(resource("XObject", nm->text));
            return;
        }
        // Marked content.
        if (name == "BMC" && n >= 1) return begin_marked(a[n - 1], nullptr);
        if (name == "BDC" && n >= 2) return begin_marked(a[n - 2], &a[n - 1]);
        if (name == "EMC") return end_marked();
        // Text.
        if (name == "BT") {
            tm = Affine::identity();
            tlm = Affine::identity();
            in_text = true;
            text_clip.clear();
            return;
        }
        if (name == "ET") return end_text();
        if (name == "Tc" && n >= 1) {
            gs.text.char_spacing = num(a[n - 1]);
            return;
        }
        if (name == "Tw" && n >= 1) {
            gs.text.word_spacing = num(a[n - 1]);
            return;
        }
        if (name == "Tz" && n >= 1) {
            gs.text.scale = num(a[n - 1]) / 100.0f;
            return;
        }
        if (name == "TL" && n >= 1) {
            gs.text.leading = num(a[n - 1]);
            return;
        }
        if (name == "Ts" && n >= 1) {
            gs.text.rise = num(a[n - 1]);
            return;
        }
        if (name == "Tr" && n >= 1) {
            const int r = static_cast<int>(num(a[n - 1]));
            if (r >= 0 && r <= 7) gs.text.render = r;
            return;
        }
        if (name == "Tf" && n >= 2) {
            gs.text.size = num(a[n - 1]);
            if (const auto* nm = a[n - 2].name()) {
                Obj dict = resource("Font", nm->text);
                gs.text.font = dict.isDictionary() ? cache().font(dict) : nullptr;
                if (!dict.isDictionary()) cache().report(FONT_UNREADABLE);
            }
            return;
        }
        if (name == "Td" && n >= 2) return next_line(num(a[n - 2]), num(a[n - 1]));
        if (name == "TD" && n >= 2) {
            gs.text.leading = -num(a[n - 1]);
            return next_line(num(a[n - 2]), num(a[n - 1]));
        }
        if (name == "Tm" && n >= 6) {
            const Affine m{num(a[n - 6]), num(a[n - 5]), num(a[n - 4]), num(a[n - 3]), num(a[n - 2]), num(a[n - 1])};
            if (finite(m)) {
                tm = m;
                tlm = m;
            }
            return;
        }
        if (name == "T*") return next_line(0, -gs.text.leading);
        if (name == "Tj" && n >= 1) {
            if (const auto* s = a[n - 1].string()) show(s->bytes);
            return;
        }
        if (name == "'" && n >= 1) {
            next_line(0, -gs.text.leading);
            if (const auto* s = a[n - 1].string()) show(s->bytes);
            return;
        }
        if (name == "\"" && n >= 3) {
            gs.text.word_spacing = num(a[n - 3]);
            gs.text.char_spacing = num(a[n - 2]);
            next_line(0, -gs.text.leading);
            if (const auto* s = a[n - 1].string()) show(s->bytes);
            return;
        }
        if (name == "TJ" && n >= 1) {
            if (const auto* arr = a[n - 1].array()) {
                for (const Object& item : *arr) {
                    if (const auto* s = item.string()) {
                        show(s->bytes);
                    } else if (is_num(item)) {
                        advance(-num(item) / 1000.0f * gs.text.size * gs.text.scale);
                    }
                }
            }
            return;
        }
        // d0, d1, ri, i, BX, EX, MP, DP and unknown operators change nothing
        // the import keeps.
    }

    // ---- graphics state

    void save() {
        if (stack.size() >= MAX_STATE_DEPTH) {
            ++overflow;
            return;
        }
        stack.push_back(gs);
        gs.clips = 0;
    }

    void restore() {
        if (overflow > 0) {
            --overflow;
            return;
        }
        if (stack.empty()) return;
        pop_clips(gs.clips);
        gs = std::move(stack.back());
        stack.pop_back();
    }

    int overflow = 0;
    bool color_locked = false;

    void pop_clips(int count) {
        for (int i = 0; i < count; ++i) dev.pop_clip();
    }

    void dash(Obj array, float phase) {
        std::vector<float> d;
        if (const auto v = pdfobj::numbers(array)) {
            for (double x : *v) d.push_back(static_cast<float>(std::fabs(x)));
        }
        // A dash of zero length throughout draws the line solid.
        bool any = false;
        for (float x : d) any = any || x > 0.0f;
        gs.line.dash = any ? d : std::vector<float>{};
        gs.line.dash_phase = phase;
    }

    void ext_gstate(Obj g) {
        if (!g.isDictionary()) return;
        if (const auto v = pdfobj::number(pdfobj::key(g, "LW"))) gs.line.width = static_cast<float>(std::fabs(*v));
        if (const auto v = pdfobj::integer(pdfobj::key(g, "LC"))) {
            gs.line.cap = *v == 1 ? LineCap::Round : *v == 2 ? LineCap::Square : LineCap::Butt;
        }
        if (const auto v = pdfobj::integer(pdfobj::key(g, "LJ"))) {
            gs.line.join = *v == 1 ? LineJoin::Round : *v == 2 ? LineJoin::Bevel : LineJoin::Miter;
        }
        if (const auto v = pdfobj::number(pdfobj::key(g, "ML"))) gs.line.miter_limit = std::max(1.0f, static_cast<float>(*v));
        Obj d = pdfobj::key(g, "D");
        if (d.isArray() && d.getArrayNItems() == 2) {
            dash(d.getArrayItem(0), static_cast<float>(pdfobj::number(d.getArrayItem(1)).value_or(0.0)));
        }
        if (const auto v = pdfobj::number(pdfobj::key(g, "CA"))) gs.stroke_alpha = std::clamp(static_cast<float>(*v), 0.0f, 1.0f);
        if (const auto v = pdfobj::number(pdfobj::key(g, "ca"))) gs.fill_alpha = std::clamp(static_cast<float>(*v), 0.0f, 1.0f);
        Obj bm = pdfobj::key(g, "BM");
        if (bm.isArray() && bm.getArrayNItems() > 0) bm = bm.getArrayItem(0);
        if (const auto b = pdfobj::name(bm)) gs.blend = BlendMode::parse(*b).value_or(BlendMode::Normal);
        Obj sm = pdfobj::key(g, "SMask");
        if (sm.isName()) {
            gs.soft_mask = nullptr;
        } else if (sm.isDictionary()) {
            gs.soft_mask = soft_mask(sm);
        }
        Obj font = pdfobj::key(g, "Font");
        if (font.isArray() && font.getArrayNItems() == 2 && font.getArrayItem(0).isDictionary()) {
            gs.text.font = cache().font(font.getArrayItem(0));
            gs.text.size = static_cast<float>(pdfobj::number(font.getArrayItem(1)).value_or(gs.text.size));
        }
    }

    std::shared_ptr<const SoftMask> soft_mask(Obj sm) {
        Obj group = pdfobj::key(sm, "G");
        if (!group.isStream()) return nullptr;
        auto mask = std::make_shared<SoftMask>();
        mask->group = group;
        mask->resources = pdfobj::key(group, "Resources");
        mask->ctm = gs.ctm;
        const auto bbox = pdfobj::rect(pdfobj::key(group, "BBox"));
        if (!bbox) return nullptr;
        const Affine form = matrix_of(pdfobj::key(group, "Matrix")).value_or(Affine::identity());
        mask->bbox = transformed_rect(gs.ctm * form, (*bbox)[0], (*bbox)[1], (*bbox)[2], (*bbox)[3]);
        mask->luminosity = !pdfobj::is_name(pdfobj::key(sm, "S"), "Alpha");
        Obj tr = pdfobj::key(sm, "TR");
        if (!tr.isNull() && !pdfobj::is_name(tr, "Identity")) mask->transfer = cache().function(tr);
        if (mask->luminosity) {
            if (const auto bc = pdfobj::numbers(pdfobj::key(sm, "BC"))) {
                Obj gr = pdfobj::key(group, "Group");
                ColorSpacePtr cs = parse_color_space(pdfobj::key(gr, "CS"), mask->resources, cache());
                if (cs && static_cast<int>(bc->size()) == cs->n) {
                    ColorPaint p;
                    p.space = cs;
                    for (double v : *bc) p.components.push_back(static_cast<float>(v));
                    mask->backdrop = std::move(p);
                }
            }
        }
        // The key tells masks apart: the group's identity and the state it
        // was set in.
        const std::string text = fmt::format("{} {} {} {} {} {} {} {} {}", group.getObjectID(), group.getGeneration(),
                                             gs.ctm.a, gs.ctm.b, gs.ctm.c, gs.ctm.d, gs.ctm.e, gs.ctm.f,
                                             mask->luminosity ? 1 : 0);
        mask->key = digest_with_length(std::string_view(text));
        return mask;
    }

    // ---- colour

    void set_space(ColorState& c, const std::string& name) {
        ColorSpacePtr cs = parse_color_space(Obj::newName("/" + name), resources, cache());
        if (!cs) cs = ColorSpace::device_gray();
        c.space = cs;
        c.components = cs->initial();
        c.pattern = Obj::newNull();
    }

    void set_color(ColorState& c, const std::vector<Object>& a) {
        if (c.space->family == Family::Pattern) {
            if (!a.empty()) {
                if (const auto* nm = a.back().name()) c.pattern = resource("Pattern", nm->text);
            }
            // An uncoloured pattern's colour comes before its name.
            c.components.clear();
            for (const Object& o : a) {
                if (is_num(o)) c.components.push_back(num(o));
            }
            return;
        }
        std::vector<float> v;
        for (const Object& o : a) {
            if (is_num(o)) v.push_back(num(o));
        }
        if (static_cast<int>(v.size()) < c.space->n) return;
        v.erase(v.begin(), v.end() - c.space->n);
        c.components = std::move(v);
    }

    void device_color(ColorState& c, const ColorSpacePtr& cs, const std::vector<Object>& a) {
        if (static_cast<int>(a.size()) < cs->n) return;
        std::vector<float> v;
        for (std::size_t i = a.size() - static_cast<std::size_t>(cs->n); i < a.size(); ++i) v.push_back(num(a[i]));
        c.space = cs;
        c.components = std::move(v);
        c.pattern = Obj::newNull();
    }

    // The paint of a colour state; none when it paints nothing readable.
    std::optional<Paint> paint_of(const ColorState& c, float alpha) {
        if (c.space->family != Family::Pattern) {
            ColorPaint p;
            p.space = c.space;
            p.components = c.components;
            p.alpha = alpha;
            return p;
        }
        Obj pat = c.pattern;
        if (!pat.isDictionary() && !pat.isStream()) return std::nullopt;
        const Affine matrix = base * matrix_of(pdfobj::key(pat, "Matrix")).value_or(Affine::identity());
        const auto type = pdfobj::integer(pdfobj::key(pat, "PatternType"));
        if (type == 2) {
            ShadingPtr s = cache().shading(pdfobj::key(pat, "Shading"), resources);
            if (!s) return std::nullopt;
            return ShadingPaint{s, matrix, alpha};
        }
        if (type != 1 || !pat.isStream()) return std::nullopt;
        const auto bbox = pdfobj::rect(pdfobj::key(pat, "BBox"));
        const auto xstep = pdfobj::number(pdfobj::key(pat, "XStep"));
        const auto ystep = pdfobj::number(pdfobj::key(pat, "YStep"));
        if (!bbox || !xstep || !ystep || *xstep == 0.0 || *ystep == 0.0) return std::nullopt;
        auto tp = std::make_shared<TilingPattern>();
        tp->stream = pat;
        tp->resources = pdfobj::key(pat, "Resources");
        tp->bbox = *bbox;
        tp->xstep = static_cast<float>(*xstep);
        tp->ystep = static_cast<float>(*ystep);
        tp->coloured = pdfobj::integer(pdfobj::key(pat, "PaintType")).value_or(1) != 2;
        tp->key = digest_with_length(std::string_view(fmt::format("{} {}", pat.getObjectID(), pat.getGeneration())));
        TilingPaint paint{tp, matrix, std::nullopt, alpha};
        if (!tp->coloured) {
            ColorSpacePtr under = c.space->alternate;
            if (!under || static_cast<int>(c.components.size()) != under->n) return std::nullopt;
            paint.color = ColorPaint{under, c.components, alpha};
        }
        return paint;
    }

    // ---- paths

    void move(Point p) {
        path.push_back(MoveTo{p});
        current = p;
        subpath_start = p;
        has_current = true;
    }

    void line(Point p) {
        if (!has_current) return;
        path.push_back(LineTo{p});
        current = p;
    }

    void curve(Point c1, Point c2, Point p) {
        if (!has_current) return;
        path.push_back(CurveTo{c1, c2, p});
        current = p;
    }

    void close() {
        if (!has_current) return;
        path.push_back(ClosePath{});
        current = subpath_start;
    }

    bool visible() const { return hidden == 0; }

    void before_paint(const std::shared_ptr<const SoftMask>& mask) {
        dev.set_soft_mask(mask);
        dev.set_blend(gs.blend);
    }

    void paint(bool fill, bool stroke, FillRule rule, bool close_first) {
        if (close_first) close();
        if (visible() && !path.empty()) {
            if (fill) {
                if (const auto p = paint_of(gs.fill, gs.fill_alpha)) {
                    before_paint(gs.soft_mask);
                    DrawMode mode;
                    mode.kind = DrawMode::Kind::Fill;
                    mode.rule = rule;
                    dev.draw_path(path, gs.ctm, *p, mode);
                }
            }
            if (stroke) {
                if (const auto p = paint_of(gs.stroke, gs.stroke_alpha)) {
                    before_paint(gs.soft_mask);
                    DrawMode mode;
                    mode.kind = DrawMode::Kind::Stroke;
                    mode.stroke = gs.line;
                    dev.draw_path(path, gs.ctm, *p, mode);
                }
            }
        }
        if (pending_clip) {
            // A clip applies even to hidden content's successors, so it is
            // kept regardless of visibility.
            dev.push_clip(transformed(path, gs.ctm), *pending_clip);
            ++gs.clips;
            pending_clip.reset();
        }
        path.clear();
        has_current = false;
    }

    // ---- shadings, forms and images

    void shade(Obj sh) {
        if (!visible() || sh.isNull()) return;
        ShadingPtr s = cache().shading(sh, resources);
        if (!s) return;
        before_paint(gs.soft_mask);
        const Rect& r = in.m_page_rect;
        DrawMode mode;
        dev.draw_path(rect_path(r.x0, r.y0, r.width(), r.height()), Affine::identity(),
                      ShadingPaint{s, gs.ctm, gs.fill_alpha}, mode);
    }

    void xobject(Obj x) {
        if (!x.isStream()) return;
        const auto subtype = pdfobj::name(pdfobj::key(x, "Subtype"));
        if (subtype == "Image") return image_xobject(x);
        if (subtype == "Form") return form(x);
    }

    void form(Obj x) {
        if (!visible()) return;
        std::vector<std::uint8_t> content;
        if (form_skip(x, form_depth + 1, in.m_settings, &content) != FormSkip::None) return;
        const auto bbox = *pdfobj::rect(pdfobj::key(x, "BBox"));
        const Affine m = matrix_of(pdfobj::key(x, "Matrix")).value_or(Affine::identity());
        save();
        gs.ctm = gs.ctm * m;
        Obj group = pdfobj::key(x, "Group");
        const bool is_group = group.isDictionary() && pdfobj::is_name(pdfobj::key(group, "S"), "Transparency");
        if (is_group) {
            dev.push_group(gs.fill_alpha, gs.soft_mask, gs.blend);
        }
        dev.push_clip(transformed(rect_path(bbox[0], bbox[1], bbox[2] - bbox[0], bbox[3] - bbox[1]), gs.ctm),
                      FillRule::NonZero);
        {
            Obj res = pdfobj::key(x, "Resources");
            Impl inner(in, dev, res.isDictionary() ? res : resources, gs.ctm, form_depth + 1);
            inner.enclosing = enclosing;
            if (res.isDictionary()) inner.enclosing.push_back(resources);
            inner.gs = gs;
            inner.gs.clips = 0;
            if (is_group) {
                // The group carries opacity, blend and mask; its content
                // starts without them.
                inner.gs.fill_alpha = 1.0f;
                inner.gs.stroke_alpha = 1.0f;
                inner.gs.blend = BlendMode::Normal;
                inner.gs.soft_mask = nullptr;
            }
            inner.run(content);
        }
        dev.pop_clip();
        if (is_group) dev.pop_group();
        restore();
    }

    void draw_image(std::shared_ptr<ImageSource> src) {
        if (!visible() || src->width <= 0 || src->height <= 0) return;
        ImageDraw draw;
        draw.image = src;
        if (src->image_mask) {
            draw.stencil_paint = paint_of(gs.fill, gs.fill_alpha);
            if (!draw.stencil_paint) return;
        }
        const bool own_mask = !src->image_mask && (!pdfobj::key(src->dict, "SMask").isNull() ||
                                                   !pdfobj::key(src->dict, "Mask").isNull());
        const Affine to_unit{1.0 / src->width, 0, 0, -1.0 / src->height, 0, 1};
        dev.push_group(gs.fill_alpha, own_mask ? nullptr : gs.soft_mask, gs.blend);
        dev.draw_image(draw, gs.ctm * to_unit);
        dev.pop_group();
    }

    void image_xobject(Obj x) {
        Obj oc = x.getDict().getKey("/OC");
        if (oc.isDictionary() && in.m_settings.hidden &&
            !import_scan::oc_on(oc, oc.isIndirect() ? std::optional(import_scan::id_of(oc)) : std::nullopt,
                                *in.m_settings.hidden)) {
            return;
        }
        auto src = std::make_shared<ImageSource>();
        src->stream = x;
        src->dict = x.getDict();
        src->resources = resources;
        src->width = static_cast<int>(pdfobj::integer(pdfobj::key(x, "Width")).value_or(0));
        src->height = static_cast<int>(pdfobj::integer(pdfobj::key(x, "Height")).value_or(0));
        src->image_mask = pdfobj::boolean(pdfobj::key(x, "ImageMask")).value_or(false);
        draw_image(std::move(src));
    }

    void inline_image(const ContentReader& reader) {
        auto src = std::make_shared<ImageSource>();
        Object whole;
        whole.value = reader.image_dict;
        src->dict = to_obj(whole);
        src->inline_data.assign(reader.image_data.begin(), reader.image_data.end());
        src->resources = resources;
        src->width = static_cast<int>(pdfobj::integer(pdfobj::key2(src->dict, "Width", "W")).value_or(0));
        src->height = static_cast<int>(pdfobj::integer(pdfobj::key2(src->dict, "Height", "H")).value_or(0));
        src->image_mask = pdfobj::boolean(pdfobj::key2(src->dict, "ImageMask", "IM")).value_or(false);
        draw_image(std::move(src));
    }

    // ---- marked content

    void begin_marked(const Object& tag, const Object* props) {
        const auto* nm = tag.name();
        dev.begin_marked(nm ? std::string_view(nm->text) : std::string_view());
        bool hide = false;
        if (props && in.m_settings.hidden && in.m_settings.qpdf) {
            // Properties are looked up in the content's own resources, as
            // the page walk does.
            if (const auto oc = import_scan::marked_oc(*props, resources, *in.m_settings.qpdf)) {
                hide = !import_scan::oc_on(oc->dict, oc->id, *in.m_settings.hidden);
            }
        }
        marked_hidden.push_back(hide);
        if (hide) ++hidden;
    }

    void end_marked() {
        if (marked_hidden.empty()) return;
        if (marked_hidden.back()) --hidden;
        marked_hidden.pop_back();
        dev.end_marked();
    }

    // ---- text

    void next_line(float tx, float ty) {
        tlm = tlm * Affine::translate({tx, ty});
        tm = tlm;
    }

    void advance(float tx) { tm = tm * Affine::translate({tx, 0}); }

    void end_text() {
        if (!in_text) return;
        in_text = false;
        if (gs.text.render >= 4 && !text_clip.empty() && visible()) {
            dev.push_clip(text_clip, FillRule::NonZero);
            ++gs.clips;
        }
        text_clip.clear();
    }

    void show(const std::string& bytes) {
        const FontPtr font = gs.text.font;
        if (!font || !in_text) return;
        std::vector<Font::Code> codes;
        font->decode(bytes, codes);
        const TextState& t = gs.text;
        for (const Font::Code& code : codes) {
            const Affine text_to_user = tm * Affine{t.size * t.scale, 0, 0, t.size, 0, t.rise};
            if (visible() && t.render != 7) glyph(*font, code.code, text_to_user);
            if (visible() && t.render >= 4 && font->kind != Font::Kind::Type3) {
                if (const Font::GlyphData* g = font->glyph(code.code)) {
                    BezPath outline = g->outline;
                    tarnolite_geom::transform(outline, gs.ctm * text_to_user * Affine::scale(0.001));
                    text_clip.insert(text_clip.end(), outline.begin(), outline.end());
                }
            }
            const float w = font->width(code.code) / 1000.0f;
            float tx = w * t.size + t.char_spacing;
            if (code.bytes == 1 && code.code == 32) tx += t.word_spacing;
            advance(tx * t.scale);
        }
    }

    void glyph(const Font& font, std::uint32_t code, const Affine& text_to_user) {
        const int mode = gs.text.render % 4;
        auto call = [&](const Glyph& g, const Affine& glyph_to_doc) {
            const bool fills = mode == 0 || mode == 2;
            const bool strokes = mode == 1 || mode == 2;
            if (mode == 3) {
                before_paint(gs.soft_mask);
                DrawMode m;
                m.kind = DrawMode::Kind::Invisible;
                dev.draw_glyph(g, gs.ctm, glyph_to_doc, ColorPaint{gs.fill.space, gs.fill.components, 0.0f}, m);
                return;
            }
            if (fills) {
                if (const auto p = paint_of(gs.fill, gs.fill_alpha)) {
                    before_paint(gs.soft_mask);
                    dev.draw_glyph(g, gs.ctm, glyph_to_doc, *p, DrawMode{});
                }
            }
            if (strokes) {
                if (const auto p = paint_of(gs.stroke, gs.stroke_alpha)) {
                    before_paint(gs.soft_mask);
                    DrawMode m;
                    m.kind = DrawMode::Kind::Stroke;
                    m.stroke = gs.line;
                    dev.draw_glyph(g, gs.ctm, glyph_to_doc, *p, m);
                }
            }
        };
        if (font.kind == Font::Kind::Type3) {
            Obj proc = font.procedure(code);
            if (!proc.isStream() || in.m_capture_depth >= MAX_CAPTURE_DEPTH) return;
            const Affine glyph_to_doc = gs.ctm * text_to_user * font.font_matrix;
            Obj res = font.resources;
            if (!res.isDictionary()) res = resources;
            Interpreter* interp = &in;
            const GState state = gs;
            Type3Glyph g;
            g.run = [interp, proc, res, glyph_to_doc, state](Device& device) {
                auto data = filters::decode_data(proc);
                if (!data || interp->m_capture_depth >= MAX_CAPTURE_DEPTH) return;
                ++interp->m_capture_depth;
                Impl inner(*interp, device, res, glyph_to_doc, 0);
                inner.gs.fill = state.fill;
                inner.gs.stroke = state.stroke;
                inner.gs.fill_alpha = state.fill_alpha;
                inner.gs.stroke_alpha = state.stroke_alpha;
                inner.gs.line = state.line;
                inner.run(*data);
                --interp->m_capture_depth;
            };
            call(g, glyph_to_doc);
            return;
        }
        const Font::GlyphData* data = font.glyph(code);
        if (!data) return;
        OutlineGlyph g;
        g.outline = data->outline;
        g.glyph_id = data->glyph_id;
        g.text = font.text(code);
        g.advance = font.width(code);
        g.font = font.facts;
        call(g, gs.ctm * text_to_user * Affine::scale(0.001));
    }
};

Interpreter::Interpreter(Cache& cache, Settings settings, const Affine& page_transform, const Rect& page_rect)
    : m_cache(cache), m_settings(std::move(settings)), m_page_transform(page_transform), m_page_rect(page_rect) {}

Interpreter::~Interpreter() = default;

void Interpreter::run_page(Obj page, Device& device) {
    const std::vector<std::uint8_t> content = import_scan::page_content(page);
    Obj resources;
    try {
        resources = pdfobj::inherited(page, "Resources");
    } catch (...) {
        resources = Obj::newNull();
    }
    run_content(content, resources, m_page_transform, device);
}

void Interpreter::run_content(std::span<const std::uint8_t> content, Obj resources, const Affine& ctm, Device& device) {
    Impl run(*this, device, resources, ctm, 0);
    run.run(content);
}

void Interpreter::run_soft_mask(const SoftMask& mask, Device& device) {
    if (m_capture_depth >= MAX_CAPTURE_DEPTH) return;
    std::vector<std::uint8_t> content;
    if (form_skip(mask.group, 1, m_settings, &content) != FormSkip::None) return;
    ++m_capture_depth;
    const Affine m = matrix_of(pdfobj::key(mask.group, "Matrix")).value_or(Affine::identity());
    Impl run(*this, device, mask.resources, mask.ctm * m, 1);
    run.run(content);
    --m_capture_depth;
}

bool Interpreter::run_pattern(const TilingPattern& pattern, const std::optional<ColorPaint>& color, Device& device) {
    if (m_capture_depth >= MAX_CAPTURE_DEPTH) return false;
    const auto content = filters::decode_data(pattern.stream);
    if (!content) return false;
    ++m_capture_depth;
    const auto& b = pattern.bbox;
    device.push_clip(rect_path(std::min(b[0], b[2]), std::min(b[1], b[3]), std::fabs(b[2] - b[0]), std::fabs(b[3] - b[1])),
                     FillRule::NonZero);
    Impl run(*this, device, pattern.resources, Affine::identity(), 1);
    if (color) {
        // An uncoloured cell's shapes take the given colour; its own colour
        // operators are ignored.
        run.gs.fill.space = color->space;
        run.gs.fill.components = color->components;
        run.gs.stroke = run.gs.fill;
        run.color_locked = true;
    }
    run.run(*content);
    --m_capture_depth;
    return true;
}

}  // namespace tarnolite_pdf::interp
