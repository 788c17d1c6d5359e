#include "tarnolite/doc/para_style_json.hpp"

#include "record_json.hpp"

namespace tarnolite_doc::text {

using namespace json_detail;

namespace {

enum ParaKey : std::size_t {
    JUSTIFY, JUSTIFY_AUTO, LEFT_INDENT, RIGHT_INDENT, FIRST_LINE_INDENT, SPACE_BEFORE, SPACE_AFTER, HYPHENATE,
    COMPOSER, TABS, STYLE_NAME, MOJIKUMI, DIRECTION, LEADING_MODEL, BURASAGARI, KINSOKU, PARA_KEY_COUNT,
};
constexpr std::string_view PARA_KEYS[PARA_KEY_COUNT] = {
    "justify", "justify_auto", "left_indent", "right_indent", "first_line_indent", "space_before", "space_after",
    "hyphenate", "composer", "tabs", "style_name", "mojikumi", "direction", "leading_model", "burasagari", "kinsoku",
};
constexpr RecordShape PARA_FILE{"ParaStyleFile", PARA_KEYS, 0};

constexpr std::string_view JUSTIFY_NAMES[] = {"Auto",        "Left",          "Center",       "Right",
                                              "JustifyLeft", "JustifyCenter", "JustifyRight", "JustifyAll"};
constexpr std::string_view COMPOSER_NAMES[] = {"singleLine", "everyLine"};
constexpr std::string_view DIRECTION_NAMES[] = {"leftToRight", "rightToLeft"};
constexpr std::string_view LEADING_NAMES[] = {"romanBaseline", "emBoxTop"};
constexpr std::string_view MOJIKUMI_NAMES[] = {"none", "lineEndHalf"};
constexpr std::string_view KINSOKU_NAMES[] = {"none", "hard", "soft"};
constexpr std::string_view BURASAGARI_NAMES[] = {"none", "standard", "forced"};

constexpr std::string_view TAB_KEYS[] = {"position", "align", "leader", "alignOn"};
constexpr RecordShape TAB_STOP{"TabStop", TAB_KEYS, 0b1};
constexpr std::string_view TAB_ALIGNS[] = {"left", "center", "right", "decimal"};

Result<TabStop> read_tab_stop(ValueRef v) {
    TabStop t;
    TARNOLITE_TRY(read_record_fields(v, TAB_STOP, [&](std::size_t i, ValueRef e) -> Result<void> {
        switch (i) {
            case 0: t.position = TARNOLITE_TRY(tarnolite_json::read_f64(e)); break;
            case 1: t.align = TARNOLITE_TRY(read_unit_enum<TabAlign>(e, TAB_ALIGNS)); break;
            case 2: t.leader = TARNOLITE_TRY(tarnolite_json::read_string(e)); break;
            default: t.align_on = TARNOLITE_TRY(read_char(e)); break;
        }
        return {};
    }));
    return t;
}

}  // namespace

Result<ParaStyle> read_para_style(ValueRef v) {
    ParaStyle p;
    bool justify_auto = false;
    TARNOLITE_TRY(read_record_fields(v, PARA_FILE, [&](std::size_t i, ValueRef e) -> Result<void> {
        using tarnolite_json::read_bool;
        using tarnolite_json::read_f64;
        switch (i) {
            case JUSTIFY: p.justify = TARNOLITE_TRY(read_unit_enum<Justify>(e, JUSTIFY_NAMES)); break;
            case JUSTIFY_AUTO: justify_auto = TARNOLITE_TRY(read_bool(e)); break;
            case LEFT_INDENT: p.left_indent = TARNOLITE_TRY(read_f64(e)); break;
            case RIGHT_INDENT: p.right_indent = TARNOLITE_TRY(read_f64(e)); break;
            case FIRST_LINE_INDENT: p.first_line_indent = TARNOLITE_TRY(read_f64(e)); break;
            case SPACE_BEFORE: p.space_before = TARNOLITE_TRY(read_f64(e)); break;
            case SPACE_AFTER: p.space_after = TARNOLITE_TRY(read_f64(e)); break;
            case HYPHENATE: p.hyphenate = TARNOLITE_TRY(read_bool(e)); break;
            case COMPOSER: p.composer = TARNOLITE_TRY(read_unit_enum<Composer>(e, COMPOSER_NAMES)); break;
            case TABS: p.tabs = TARNOLITE_TRY(read_tab_stops(e)); break;
            case STYLE_NAME: p.style_name = TARNOLITE_TRY(read_opt_string(e)); break;
            case MOJIKUMI: p.mojikumi = TARNOLITE_TRY(read_unit_enum<Mojikumi>(e, MOJIKUMI_NAMES)); break;
            case DIRECTION:
                p.direction = TARNOLITE_TRY(read_opt(e, [](ValueRef d) {
                    return read_unit_enum<ParaDirection>(d, DIRECTION_NAMES);
                }));
                break;
            case LEADING_MODEL: p.leading_model = TARNOLITE_TRY(read_unit_enum<LeadingModel>(e, LEADING_NAMES)); break;
            case BURASAGARI: p.burasagari = TARNOLITE_TRY(read_unit_enum<Burasagari>(e, BURASAGARI_NAMES)); break;
            default: p.kinsoku = TARNOLITE_TRY(read_unit_enum<Kinsoku>(e, KINSOKU_NAMES)); break;
        }
        return {};
    }));
    // The file form's flag wins over whatever alignment stands beside it.
    if (justify_auto) p.justify = Justify::Auto;
    return p;
}

void write_para_style(Writer& w, const ParaStyle& p) {
    const ParaStyle d;
    auto key = [&w](ParaKey k) { w.key(PARA_KEYS[k]); };
    Justify justify = p.justify;
    if (justify == Justify::Auto) {
        justify = p.direction == ParaDirection::RightToLeft ? Justify::Right : Justify::Left;
    }
    w.begin_object();
    key(JUSTIFY);
    write_name(w, justify, JUSTIFY_NAMES);
    if (p.justify == Justify::Auto) {
        key(JUSTIFY_AUTO);
        w.boolean(true);
    }
    key(LEFT_INDENT);
    w.f64(p.left_indent);
    key(RIGHT_INDENT);
    w.f64(p.right_indent);
    key(FIRST_LINE_INDENT);
    w.f64(p.first_line_indent);
    key(SPACE_BEFORE);
    w.f64(p.space_before);
    key(SPACE_AFTER);
    w.f64(p.space_after);
    key(HYPHENATE);
    w.boolean(p.hyphenate);
    if (p.composer != d.composer) {
        key(COMPOSER);
        write_name(w, p.composer, COMPOSER_NAMES);
    }
    if (!p.tabs.empty()) {
        key(TABS);
        write_tab_stops(w, p.tabs);
    }
    if (p.style_name) {
        key(STYLE_NAME);
        w.string(*p.style_name);
    }
    if (p.mojikumi != d.mojikumi) {
        key(MOJIKUMI);
        write_name(w, p.mojikumi, MOJIKUMI_NAMES);
    }
    if (p.direction) {
        key(DIRECTION);
        write_name(w, *p.direction, DIRECTION_NAMES);
    }
    if (p.leading_model != d.leading_model) {
        key(LEADING_MODEL);
        write_name(w, p.leading_model, LEADING_NAMES);
    }
    if (p.burasagari != d.burasagari) {
        key(BURASAGARI);
        write_name(w, p.burasagari, BURASAGARI_NAMES);
    }
    if (p.kinsoku != d.kinsoku) {
        key(KINSOKU);
        write_name(w, p.kinsoku, KINSOKU_NAMES);
    }
    w.end_object();
}

Result<std::vector<ParaStyle>> read_para_styles(ValueRef v) { return tarnolite_json::read_vec<ParaStyle>(v, read_para_style); }

void write_para_styles(Writer& w, const std::vector<ParaStyle>& styles) {
    w.begin_array();
    for (const auto& p : styles) write_para_style(w, p);
    w.end_array();
}

Result<std::vector<TabStop>> read_tab_stops(ValueRef v) { return tarnolite_json::read_vec<TabStop>(v, read_tab_stop); }

void write_tab_stops(Writer& w, const std::vector<TabStop>& tabs) {
    w.begin_array();
    for (const auto& t : tabs) {
        w.begin_object();
        w.key("position");
        w.f64(t.position);
        w.key("align");
        write_name(w, t.align, TAB_ALIGNS);
        if (!t.leader.empty()) {
            w.key("leader");
            w.string(t.leader);
        }
        w.key("alignOn");
        w.string(utf8_of(t.align_on));
        w.end_object();
    }
    w.end_array();
}

}  // namespace tarnolite_doc::text
