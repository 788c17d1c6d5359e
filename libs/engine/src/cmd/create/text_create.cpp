#include <algorithm>
#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "cmd/create/create.hpp"
#include "tarnolite/engine/cmd/create.hpp"
#include "tarnolite/engine/cmd/typecmd.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::create {
namespace {

using json = nlohmann::json;
using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeKind;
using tarnolite_doc::text::AreaFit;
using tarnolite_doc::text::CharAlign;
using tarnolite_doc::text::CharStyle;
using tarnolite_doc::text::TextKind;
using tarnolite_doc::text::TextObject;
using tarnolite_doc::text::TextRun;

constexpr double MIN_SIZE = 0.1;
constexpr double MAX_SIZE = 1296.0;
constexpr double DEFAULT_AREA_WIDTH = 200.0;
constexpr double DEFAULT_AREA_HEIGHT = 100.0;

// The interface counts as Japanese when its language is "ja" in any case.
// The session's override is the only source of the language so far.
bool japanese_interface(const Session& session) {
    const std::string language = session.language_override.value_or("");
    return language.size() == 2 && std::tolower(static_cast<unsigned char>(language[0])) == 'j' &&
           std::tolower(static_cast<unsigned char>(language[1])) == 'a';
}

// Lower-cased ASCII letters without blanks, hyphens and underscores.
std::string fit_word(std::string_view word) {
    std::string out;
    for (char c : word) {
        if (c == ' ' || c == '-' || c == '_') continue;
        out += char(std::tolower(static_cast<unsigned char>(c)));
    }
    return out;
}

double limited_percent(double m) { return std::isfinite(m) ? std::clamp(m, 10.0, 100.0) : 50.0; }

// `fit` and `fitMinPercent` for a new object (no current fit): none given
// answers nothing.
EngineResult<std::optional<AreaFit>> fit_param(const json& params, std::string_view command) {
    if (!params.is_object()) return std::nullopt;
    std::optional<double> m;
    if (auto it = params.find("fitMinPercent"); it != params.end() && it->is_number()) m = it->get<double>();
    const auto it = params.find("fit");
    if (it == params.end() || it->is_null()) return std::nullopt;
    if (!it->is_string())
        return std::unexpected(bad(command, "bad fit: expected \"none\", \"autoHeight\" or \"shrinkText\""));
    const std::string given = it->get<std::string>();
    const std::string word = fit_word(given);
    AreaFit fit;
    if (word == "off" || word == "none") return fit;
    if (word == "autoheight" || word == "autosize") {
        fit.value = AreaFit::AutoHeight{};
        return fit;
    }
    if (word == "shrink" || word == "shrinktext" || word == "shrinktexttofit") {
        fit.value = AreaFit::ShrinkText{limited_percent(m.value_or(50.0))};
        return fit;
    }
    return std::unexpected(bad(command, "fit must be none|autoHeight|shrinkText, got " + given));
}

std::optional<CharAlign> char_align_word(std::string_view word) {
    if (word == "romanBaseline") return CharAlign::RomanBaseline;
    if (word == "emBoxTop") return CharAlign::EmBoxTop;
    if (word == "emBoxCenter") return CharAlign::EmBoxCenter;
    if (word == "emBoxBottom") return CharAlign::EmBoxBottom;
    if (word == "icfTop") return CharAlign::IcfTop;
    if (word == "icfBottom") return CharAlign::IcfBottom;
    return std::nullopt;
}

bool plain_white(const Paint& paint) {
    const auto* solid = paint.if_solid();
    return solid && !solid->swatch && solid->tint == 1.0f && solid->color == Color::rgb(1.0f, 1.0f, 1.0f);
}

}  // namespace

CharStyle new_type_style(const Session& session, const json& params) {
    CharStyle style;
    if (!params.is_object()) return style;
    if (auto it = params.find("size"); it != params.end() && it->is_number()) {
        const double size = it->get<double>();
        style.size = std::isnan(size) ? style.size : std::clamp(size, MIN_SIZE, MAX_SIZE);
    }
    if (auto font = str_param(params, "font")) style.font_family = std::string(*font);
    if (auto face = str_param(params, "style")) style.font_style = std::string(*face);
    std::optional<Color> color;
    if (auto it = params.find("color"); it != params.end()) color = color_value(*it);
    if (color) {
        style.fill = Paint::solid(*color);
    } else {
        const Paint& current = session.paint_defaults.fill;
        style.fill = current.is_none() || plain_white(current) ? Paint::solid(Color::rgb(0.0f, 0.0f, 0.0f)) : current;
    }
    return style;
}

EngineResult<void> new_type_alignment(Session& session, const json& params, std::string_view command,
                                      TextObject& text) {
    const bool japanese = japanese_interface(session);
    using tarnolite_doc::text::LeadingModel;
    LeadingModel model = japanese ? LeadingModel::EmBoxTop : LeadingModel::RomanBaseline;
    std::optional<std::string> model_note;
    const auto lm = params.is_object() ? params.find("leadingModel") : params.end();
    if (!params.is_object() || lm == params.end() || lm->is_null()) {
        model_note = japanese ? "emBoxTop" : "romanBaseline";
    } else if (lm->is_string() && (*lm == "romanBaseline" || *lm == "emBoxTop")) {
        model = *lm == "emBoxTop" ? LeadingModel::EmBoxTop : LeadingModel::RomanBaseline;
    } else {
        return std::unexpected(bad(command, "`leadingModel` must be \"romanBaseline\" or \"emBoxTop\""));
    }
    CharAlign align = japanese ? CharAlign::EmBoxCenter : CharAlign::RomanBaseline;
    std::optional<std::string> align_note;
    const auto ca = params.is_object() ? params.find("charAlign") : params.end();
    if (!params.is_object() || ca == params.end() || ca->is_null()) {
        align_note = japanese ? "emBoxCenter" : "romanBaseline";
    } else if (const auto word = ca->is_string() ? char_align_word(ca->get<std::string>()) : std::nullopt) {
        align = *word;
    } else {
        return std::unexpected(bad(command, "`charAlign` must be \"romanBaseline\", \"emBoxTop\", \"emBoxCenter\", "
                                            "\"emBoxBottom\", \"icfTop\" or \"icfBottom\""));
    }
    text.para.leading_model = model;
    for (auto& para : text.paras) para.leading_model = model;
    for (auto& run : text.runs) run.style.char_align = align;
    if (model_note) session.note_journal("leadingModel", *model_note);
    if (align_note) session.note_journal("charAlign", *align_note);
    return {};
}

EngineResult<AreaFit> new_area_fit(bool auto_size, const json& params, std::string_view command) {
    auto fit = fit_param(params, command);
    if (!fit) return std::unexpected(fit.error());
    if (*fit) return **fit;
    AreaFit out;
    if (auto_size) out.value = AreaFit::AutoHeight{};
    return out;
}

EngineResult<json> text_create(const Command& command, const json& params) {
    Session& session = command.session();
    const std::string_view id = command.id();
    auto x = f64_req(params, "x", id);
    if (!x) return std::unexpected(x.error());
    auto y = f64_req(params, "y", id);
    if (!y) return std::unexpected(y.error());
    const auto words = str_param(params, "text");
    TextObject text;
    TextRun run;
    run.text = words ? std::string(*words) : std::string();
    run.style = new_type_style(session, params);
    text.runs.push_back(std::move(run));
    text.xf = tarnolite_geom::Affine::translate({*x, *y});
    if (auto it = params.find("vertical"); it != params.end() && it->is_boolean()) text.vertical = it->get<bool>();
    text.para.mojikumi = tarnolite_doc::text::Mojikumi::LineEndHalf;
    text.para.burasagari = tarnolite_doc::text::Burasagari::Standard;
    if (auto aligned = new_type_alignment(session, params, id, text); !aligned)
        return std::unexpected(aligned.error());
    if (auto area = params.find("area"); area != params.end()) {
        double w = DEFAULT_AREA_WIDTH, h = DEFAULT_AREA_HEIGHT;
        if (area->is_object()) {
            w = f64_or(*area, "width", w);
            h = f64_or(*area, "height", h);
        }
        // No preference turns Auto Size on for new area type yet.
        auto fit = new_area_fit(false, *area, id);
        if (!fit) return std::unexpected(fit.error());
        text.kind.value = TextKind::Area{};
        typecmd::auto_height(0.0, 0.0, text, w, h);
        text.area.fit = *fit;
    }
    if (auto it = params.find("placeholder"); it != params.end() && it->is_boolean() && it->get<bool>())
        return std::unexpected(EngineError::unavailable(std::string(id), "placeholder text is not available yet"));
    typecmd::refresh_bounds(text);
    newart::NewArt look;
    NodeKind kind;
    kind.value.emplace<NodeKind::Text>(std::move(text));
    auto result = add_look(session, "Type", std::move(kind), look, std::nullopt);
    if (!result) return result;
    return session.noted(std::move(*result));
}

}  // namespace tarnolite_engine::cmd::create
