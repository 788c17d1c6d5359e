#include "import/fx.hpp"

#include <cmath>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace tarnolite_svg::import::fx {

namespace {

using Kind = V::Kind;
using nlohmann::json;


V plain_alpha() {
    V v;
    v.kind = Kind::Alpha;
    return v;
}

bool is_plain_alpha(const V& v) {
    return v.kind == Kind::Alpha && v.blur == 0.0 && v.dx == 0.0 && v.dy == 0.0 && !v.offset && !v.inverted;
}

tarnolite_color::Color rgb(tree::Color c) {
    return tarnolite_color::Color::rgb(static_cast<float>(c.r) / 255.0f, static_cast<float>(c.g) / 255.0f,
                                       static_cast<float>(c.b) / 255.0f);
}

using Results = std::unordered_map<std::string, V>;

std::optional<V> eval(const tree::Input& in, const Results& results) {
    switch (in.kind) {
        case tree::Input::Kind::SourceGraphic: return V{};
        case tree::Input::Kind::SourceAlpha: return plain_alpha();
        case tree::Input::Kind::Reference: {
            const auto it = results.find(in.name);
            if (it == results.end()) return std::nullopt;
            return it->second;
        }
        case tree::Input::Kind::Unsupported: return std::nullopt;
    }
    return std::nullopt;
}

double add_blur(double b, double sigma) { return std::sqrt(b * b + sigma * sigma); }

bool only_offset_entries(const std::vector<float>& m) {
    if (m.size() < 20) return false;
    for (std::size_t i = 0; i < m.size(); ++i) {
        if (i == 4 || i == 9 || i == 14 || i == 18) continue;
        if (m[i] != 0.0f) return false;
    }
    return true;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

std::optional<V> primitive(const tree::Primitive& p, const Results& results) {
    using namespace tree::fe;
    if (const auto* k = std::get_if<GaussianBlur>(&p.kind)) {
        auto in = eval(k->input, results);
        if (!in) return std::nullopt;
        const double sigma = (static_cast<double>(k->sx) + static_cast<double>(k->sy)) / 2.0;
        if (sigma <= 0.0) return in;
        if (in->kind == Kind::Source) {
            V v;
            v.kind = Kind::Blur;
            v.blur = sigma;
            return v;
        }
        if (in->kind == Kind::Blur || in->kind == Kind::Alpha || (in->kind == Kind::Shadow && !in->inner)) {
            in->blur = add_blur(in->blur, sigma);
            return in;
        }
        return std::nullopt;
    }
    if (const auto* k = std::get_if<Offset>(&p.kind)) {
        auto in = eval(k->input, results);
        if (!in) return std::nullopt;
        if ((in->kind == Kind::Source || in->kind == Kind::Blur) && k->dx == 0.0f && k->dy == 0.0f) return in;
        if (in->kind == Kind::Alpha || (in->kind == Kind::Shadow && !in->inner)) {
            in->dx += k->dx;
            in->dy += k->dy;
            in->offset = true;
            return in;
        }
        return std::nullopt;
    }
    if (const auto* k = std::get_if<Flood>(&p.kind)) {
        V v;
        v.kind = Kind::Flood;
        v.color = rgb(k->color);
        v.opacity = k->opacity;
        return v;
    }
    if (const auto* k = std::get_if<DropShadow>(&p.kind)) {
        auto in = eval(k->input, results);
        if (!in || in->kind != Kind::Source) return std::nullopt;
        V shadow;
        shadow.kind = Kind::Shadow;
        shadow.blur = (static_cast<double>(k->sx) + static_cast<double>(k->sy)) / 2.0;
        shadow.dx = k->dx;
        shadow.dy = k->dy;
        shadow.offset = true;
        shadow.opacity = k->opacity;
        shadow.color = rgb(k->color);
        V layers;
        layers.kind = Kind::Layers;
        layers.layers = {shadow, V{}};
        return layers;
    }
    if (const auto* k = std::get_if<ColorMatrix>(&p.kind)) {
        auto in = eval(k->input, results);
        if (!in || k->kind != ColorMatrix::Kind::Matrix || !only_offset_entries(k->values)) return std::nullopt;
        if (in->kind != Kind::Blur && in->kind != Kind::Alpha) return std::nullopt;
        V shadow;
        shadow.kind = Kind::Shadow;
        shadow.blur = in->blur;
        if (in->kind == Kind::Alpha) {
            shadow.dx = in->dx;
            shadow.dy = in->dy;
            shadow.offset = in->offset;
            shadow.inverted = in->inverted;
        }
        shadow.opacity = clamp01(k->values[18]);
        shadow.color = tarnolite_color::Color::rgb(clamp01(k->values[4]), clamp01(k->values[9]), clamp01(k->values[14]));
        return shadow;
    }
    if (const auto* k = std::get_if<ComponentTransfer>(&p.kind)) {
        using F = tree::TransferFunction::Kind;
        auto in = eval(k->input, results);
        if (!in) return std::nullopt;
        const bool rgb_identity = k->r.kind == F::Identity && k->g.kind == F::Identity && k->b.kind == F::Identity;
        const bool invert = (k->a.kind == F::Linear && k->a.slope == -1.0f && k->a.intercept == 1.0f) ||
                            (k->a.kind == F::Table && k->a.values.size() == 2 && k->a.values[0] == 1.0f &&
                             k->a.values[1] == 0.0f);
        if (!rgb_identity || !invert || in->kind != Kind::Alpha || in->blur != 0.0) return std::nullopt;
        in->inverted = !in->inverted;
        return in;
    }
    if (const auto* k = std::get_if<Composite>(&p.kind)) {
        auto a = eval(k->input, results);
        auto b = eval(k->input2, results);
        if (!a || !b) return std::nullopt;
        if (k->op == Composite::Operator::Over) {
            V v;
            v.kind = Kind::Layers;
            v.layers = b->as_layers();
            for (V& l : a->as_layers()) v.layers.push_back(std::move(l));
            return v;
        }
        if (k->op != Composite::Operator::In) return std::nullopt;
        V in2 = *b;
        if (in2.kind == Kind::Source) in2 = plain_alpha();
        if (in2.kind != Kind::Alpha) return std::nullopt;
        switch (a->kind) {
            case Kind::Source: {
                if (in2.offset || in2.inverted) return std::nullopt;
                V v;
                v.kind = Kind::Feather;
                v.radius = in2.blur;
                return v;
            }
            case Kind::Flood: {
                V v;
                v.kind = Kind::Shadow;
                v.blur = in2.blur;
                v.dx = in2.dx;
                v.dy = in2.dy;
                v.offset = in2.offset;
                v.inverted = in2.inverted;
                v.color = a->color;
                v.opacity = a->opacity;
                return v;
            }
            case Kind::Shadow: {
                if (!is_plain_alpha(in2)) return std::nullopt;
                V v = *a;
                v.inner = true;
                return v;
            }
            case Kind::Feather:
                if (!is_plain_alpha(in2)) return std::nullopt;
                return a;
            default: return std::nullopt;
        }
    }
    if (const auto* k = std::get_if<Merge>(&p.kind)) {
        V v;
        v.kind = Kind::Layers;
        for (const tree::Input& input : k->inputs) {
            auto x = eval(input, results);
            if (!x) return std::nullopt;
            for (V& l : x->as_layers()) v.layers.push_back(std::move(l));
        }
        return v;
    }
    return std::nullopt;
}

json number(double v) {
    const double r = round3(v);
    if (!std::isfinite(r)) return nullptr;
    return r;
}

std::string hex_color(const tarnolite_color::Color& c) {
    const auto rgb = c.to_rgb();
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(static_cast<double>(v), 0.0, 1.0) * 255.0)); };
    return fmt::format("#{:02x}{:02x}{:02x}", byte(rgb.r), byte(rgb.g), byte(rgb.b));
}

}  // namespace

std::vector<V> V::as_layers() const {
    if (kind == Kind::Layers) return layers;
    return {*this};
}

double round3(double v) {
    const double scaled = v * 1000.0;
    const double r = scaled < 0 ? -std::floor(-scaled + 0.5) : std::floor(scaled + 0.5);
    return r / 1000.0;
}

std::optional<std::vector<tarnolite_doc::appearance::Effect>> effects(
    const std::vector<std::shared_ptr<const tree::Filter>>& filters, const tarnolite_geom::Affine& m,
    const std::unordered_map<std::string, std::string>& blends) {
    const double s = std::sqrt(std::fabs(m.a * m.d - m.b * m.c));
    std::vector<tarnolite_doc::appearance::Effect> out;
    for (const auto& f : filters) {
        if (!f) return std::nullopt;
        std::string mode = "normal";
        if (auto it = blends.find(f->id); it != blends.end()) mode = it->second;
        if (f->primitives.empty()) continue;
        Results results;
        std::optional<V> last;
        for (const tree::Primitive& p : f->primitives) {
            auto v = primitive(p, results);
            if (!v) return std::nullopt;
            results[p.result] = *v;
            last = std::move(v);
        }
        const V& v = *last;
        json params = json::object();
        std::string id;
        auto shadow_params = [&](const V& sh) {
            params["blur"] = number(2.0 * sh.blur * s);
            params["color"] = hex_color(sh.color);
            params["opacity"] = number(static_cast<double>(sh.opacity) * 100.0);
            params["mode"] = mode;
        };
        switch (v.kind) {
            case Kind::Source: continue;
            case Kind::Blur:
                id = "blur.gaussian";
                params["radius"] = number(2.0 * v.blur * s);
                break;
            case Kind::Feather:
                id = "stylize.feather";
                params["radius"] = number(2.0 * v.radius * s);
                break;
            case Kind::Layers: {
                if (v.layers.size() != 2) return std::nullopt;
                const V& a = v.layers[0];
                const V& b = v.layers[1];
                if (a.kind == Kind::Shadow && !a.inner && !a.inverted && b.kind == Kind::Source) {
                    if (a.offset) {
                        id = "stylize.dropShadow";
                        params["x"] = number(m.a * a.dx + m.c * a.dy);
                        params["y"] = number(m.b * a.dx + m.d * a.dy);
                    } else {
                        id = "stylize.outerGlow";
                    }
                    shadow_params(a);
                } else if (a.kind == Kind::Source && b.kind == Kind::Shadow && b.inner && !b.offset) {
                    id = "stylize.innerGlow";
                    shadow_params(b);
                    params["source"] = b.inverted ? "edge" : "center";
                } else {
                    return std::nullopt;
                }
                break;
            }
            default: return std::nullopt;
        }
        out.push_back(tarnolite_doc::appearance::Effect{id, tarnolite_doc::JsonValue(std::move(params)), true});
    }
    return out;
}

}  // namespace tarnolite_svg::import::fx
