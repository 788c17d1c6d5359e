#include "export/writer.hpp"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "tarnolite/svg/numbers.hpp"
#include "tarnolite/svg/xml_escape.hpp"

namespace tarnolite_svg::exporter {

using tarnolite_doc::node::KindTag;
using tarnolite_doc::node::Node;

Writer::Writer(const tarnolite_doc::Document& document, const ExportOptions& options, std::string uniqueness)
    : doc(document), opt(options), token(std::move(uniqueness)), knockout(document.page_knockout) {}

void Writer::line(std::string_view text) {
    if (opt.minify) {
        body.append(text);
        return;
    }
    body.append(2 * static_cast<std::size_t>(depth), ' ');
    body.append(text);
    body.push_back('\n');
}

void Writer::def(std::uint32_t level, std::string_view text) {
    if (opt.minify) {
        defs.append(text);
        return;
    }
    defs.append(2 * (static_cast<std::size_t>(level) + 1), ' ');
    defs.append(text);
    defs.push_back('\n');
}

void Writer::warn(std::string_view message) {
    std::string text(message);
    if (m_warned.insert(text).second) warnings.push_back(std::move(text));
}

std::string Writer::num(double v) const { return fmt_num(v, opt.decimals); }

std::string Writer::matrix(const tarnolite_geom::Affine& m) const {
    std::string out = "matrix(";
    const auto k = m.coeffs();
    for (std::size_t i = 0; i < 6; ++i) {
        if (i) out.push_back(' ');
        append_num(out, k[i], opt.decimals);
    }
    out.push_back(')');
    return out;
}

// ---- ids

namespace {

bool has_children_to_walk(KindTag tag) {
    switch (tag) {
        case KindTag::Layer:
        case KindTag::Group:
        case KindTag::Compound:
        case KindTag::Blend:
        case KindTag::Envelope:
        case KindTag::Repeat: return true;
        default: return false;
    }
}

void collect_names(const Node& node, std::vector<std::pair<tarnolite_doc::node::NodeId, std::string>>& out) {
    if (node.name) out.emplace_back(node.id, sanitize_id(*node.name));
    if (!has_children_to_walk(node.kind.tag())) return;
    if (const auto* kids = node.kind.children()) {
        for (const auto& k : *kids) {
            if (k) collect_names(*k, out);
        }
    }
}

// Keys of data attributes: ASCII letters, digits, "-", "." and "_", not
// "name" and not our own "qz-" prefix.
bool data_key_ok(std::string_view key) {
    if (key.empty() || key == "name" || key.starts_with("qz-")) return false;
    for (const char c : key) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                        c == '.' || c == '_';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

void Writer::assign_name_ids() {
    std::vector<std::pair<tarnolite_doc::node::NodeId, std::string>> names;
    for (const auto& layer : doc.layers) {
        if (layer) collect_names(*layer, names);
    }
    for (auto& [id, name] : names) id_map.emplace(id, unique_id(name));
}

std::string Writer::id_attr(const Node& node) const {
    if (secondary) return {};
    std::string out;
    if (const auto it = id_map.find(node.id); it != id_map.end()) {
        out += " id=\"";
        out += xml_escape(it->second);
        out += '"';
        if (node.name && *node.name != it->second) {
            out += " data-name=\"";
            out += xml_escape(*node.name);
            out += '"';
        }
        if (node.kind.tag() == KindTag::Layer && layer_nesting >= 2) out += " data-qz-layer=\"sublayer\"";
    }
    if (node.attrs) {
        for (const auto& [key, value] : node.attrs->data) {
            if (!data_key_ok(key)) continue;
            out += " data-";
            out += key;
            out += "=\"";
            out += xml_escape(value);
            out += '"';
        }
    }
    return out;
}

std::string Writer::fresh_id(std::string_view base) {
    for (std::uint64_t n = 1;; ++n) {
        std::string candidate = fmt::format("{}{}-{}", token, base, n);
        if (used_ids.insert(candidate).second) return candidate;
    }
}

std::string Writer::unique_id(std::string_view name) {
    std::string candidate = token;
    candidate += name;
    if (used_ids.insert(candidate).second) return candidate;
    for (std::uint64_t n = 2;; ++n) {
        std::string next = fmt::format("{}-{}", candidate, n);
        if (used_ids.insert(next).second) return next;
    }
}

// ---- attributes

namespace {

bool style_only(std::string_view name) {
    return name == "isolation" || name == "font-kerning" || name == "mix-blend-mode" ||
           name == "font-feature-settings";
}

std::string declarations(const Props& props) {
    std::string out;
    for (const auto& p : props) {
        if (!out.empty()) out.push_back(';');
        out.append(p.name);
        out.push_back(':');
        out.append(p.value);
    }
    return out;
}

// Most values hold nothing to escape: they are appended as they are.
void append_escaped(std::string& out, std::string_view value) {
    if (value.find_first_of("&<>\"'") == std::string_view::npos) {
        out.append(value);
    } else {
        out += xml_escape(value);
    }
}

constexpr std::string_view TINY_NO_STYLE =
    "SVG Tiny 1.2 has no style sheets: blend modes, isolation and font features are left out";

}  // namespace

std::size_t Writer::style_class(const std::string& text) {
    if (const auto it = style_index.find(text); it != style_index.end()) return it->second;
    styles.push_back(text);
    style_index.emplace(text, styles.size());
    return styles.size();
}

std::string Writer::attrs(const Props& props) {
    if (props.empty()) return {};
    std::string out;
    if (opt.profile == Profile::Tiny12 || opt.styling == Styling::Presentation) {
        std::string style;
        bool dropped = false;
        for (const auto& p : props) {
            if (style_only(p.name)) {
                if (opt.profile == Profile::Tiny12) {
                    dropped = true;
                    continue;
                }
                if (!style.empty()) style.push_back(';');
                style.append(p.name);
                style.push_back(':');
                style.append(p.value);
                continue;
            }
            out.push_back(' ');
            out.append(p.name);
            out += "=\"";
            append_escaped(out, p.value);
            out.push_back('"');
        }
        if (dropped) warn(TINY_NO_STYLE);
        if (!style.empty()) {
            out += " style=\"";
            out += xml_escape(style);
            out.push_back('"');
        }
        return out;
    }
    switch (opt.styling) {
        case Styling::Style: return fmt::format(" style=\"{}\"", xml_escape(declarations(props)));
        case Styling::Entities: return fmt::format(" style=\"&st{};\"", style_class(declarations(props)));
        case Styling::Css: return fmt::format(" class=\"{}cls-{}\"", token, style_class(declarations(props)));
        case Styling::Presentation: break;
    }
    return out;
}

// ---- transparency

std::string_view blend_name(tarnolite_color::blend::BlendMode mode) {
    using B = tarnolite_color::blend::BlendMode;
    switch (static_cast<B::Value>(mode)) {
        case B::Normal: return {};
        case B::Darken: return "darken";
        case B::Multiply: return "multiply";
        case B::ColorBurn: return "color-burn";
        case B::Lighten: return "lighten";
        case B::Screen: return "screen";
        case B::ColorDodge: return "color-dodge";
        case B::Overlay: return "overlay";
        case B::SoftLight: return "soft-light";
        case B::HardLight: return "hard-light";
        case B::Difference: return "difference";
        case B::Exclusion: return "exclusion";
        case B::Hue: return "hue";
        case B::Saturation: return "saturation";
        case B::Color: return "color";
        case B::Luminosity: return "luminosity";
    }
    return {};
}

Props transparency(const Node& node) {
    Props out;
    if (!node.visible) out.push_back({"display", "none"});
    if (node.opacity < 1.0f) out.push_back({"opacity", fmt_num(node.opacity, 3)});
    if (const auto name = blend_name(node.blend); !name.empty()) out.push_back({"mix-blend-mode", std::string(name)});
    if (node.isolate) out.push_back({"isolation", "isolate"});
    return out;
}

std::string color_hex(const tarnolite_color::Color& color) {
    const auto rgb = color.to_rgb();
    auto channel = [](float v) {
        double x = std::isnan(v) ? 0.0 : std::clamp(static_cast<double>(v), 0.0, 1.0);
        x = std::round(x * 255.0);
        return static_cast<unsigned>(std::clamp(x, 0.0, 255.0));
    };
    return fmt::format("#{:02x}{:02x}{:02x}", channel(rgb.r), channel(rgb.g), channel(rgb.b));
}

}  // namespace tarnolite_svg::exporter
