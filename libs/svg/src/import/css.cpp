#include "import/css.hpp"

#include <tuple>

#include "text_util.hpp"

namespace tarnolite_svg::import::css {

namespace {

using util::trim;

bool ident_char(std::string_view s, std::size_t at, std::size_t& len) {
    const util::Decoded d = util::decode_at(s, at);
    len = d.len;
    return d.cp == '-' || d.cp == '_' || util::is_alphanumeric(d.cp);
}

// A maximal run of identifier characters from `at`.
std::string_view ident(std::string_view s, std::size_t& at) {
    const std::size_t start = at;
    std::size_t len = 0;
    while (at < s.size() && ident_char(s, at, len)) at += len;
    return s.substr(start, at - start);
}

bool all_ident(std::string_view s) {
    std::size_t at = 0;
    ident(s, at);
    return at == s.size();
}

std::string strip_comments(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (;;) {
        const auto open = text.find("/*");
        if (open == std::string_view::npos) {
            out.append(text);
            return out;
        }
        out.append(text.substr(0, open));
        const auto close = text.find("*/", open + 2);
        if (close == std::string_view::npos) return out;
        text.remove_prefix(close + 2);
    }
}

void parse_sheet(std::string_view raw, std::vector<Rule>& rules) {
    const std::string sheet = strip_comments(raw);
    std::string_view rest = sheet;
    for (;;) {
        rest = util::trim_start(rest);
        if (rest.empty()) return;
        const auto brace = rest.find('{');
        if (brace == std::string_view::npos) return;
        const std::string_view prelude = trim(rest.substr(0, brace));
        if (prelude.starts_with('@')) {
            const auto semi = rest.find(';');
            if (semi != std::string_view::npos && semi < brace) {
                rest.remove_prefix(semi + 1);
                continue;
            }
            int depth = 0;
            std::size_t i = brace;
            for (; i < rest.size(); ++i) {
                if (rest[i] == '{') ++depth;
                if (rest[i] == '}' && --depth == 0) break;
            }
            if (i >= rest.size()) return;
            rest.remove_prefix(i + 1);
            continue;
        }
        const auto close = rest.find('}', brace + 1);
        const std::string_view block =
            close == std::string_view::npos ? rest.substr(brace + 1) : rest.substr(brace + 1, close - brace - 1);
        auto decls = std::make_shared<const std::vector<Declaration>>(parse_decls(block));
        std::string_view list = prelude;
        for (;;) {
            const auto comma = list.find(',');
            const std::string_view piece = trim(list.substr(0, comma));
            if (auto selector = Selector::parse(piece)) {
                const Specificity specificity = selector->specificity();
                rules.push_back(Rule{std::move(*selector), specificity, decls});
            }
            if (comma == std::string_view::npos) break;
            list.remove_prefix(comma + 1);
        }
        if (close == std::string_view::npos) return;
        rest.remove_prefix(close + 1);
    }
}

std::string sheet_text(const xml::Document& doc, xml::NodeId style) {
    std::string out;
    for (xml::NodeId c = doc.node(style).first_child; c != xml::NO_NODE; c = doc.node(c).next_sibling) {
        const xml::Node& n = doc.node(c);
        switch (n.kind) {
            case xml::NodeKind::Text:
            case xml::NodeKind::Comment: out.append(n.text); break;
            case xml::NodeKind::Element: {
                const xml::NodeId first = n.first_child;
                if (first != xml::NO_NODE && doc.node(first).kind == xml::NodeKind::Text) out.append(doc.node(first).text);
                break;
            }
            default: break;
        }
    }
    return out;
}

struct Key {
    bool important;
    bool from_style;
    Specificity specificity;
    std::uint32_t order;
    auto operator<=>(const Key&) const = default;
};

bool compound_matches(const Compound& c, const xml::Document& doc, xml::NodeId e) {
    const xml::Node& n = doc.node(e);
    if (c.tag && n.local != *c.tag) return false;
    if (c.id) {
        const xml::Attr* id = doc.attr(e, "id");
        if (id == nullptr || id->value != *c.id) return false;
    }
    if (!c.classes.empty()) {
        const xml::Attr* cls = doc.attr(e, "class");
        if (cls == nullptr) return false;
        const auto words = util::split_white_space(cls->value);
        for (const std::string& want : c.classes) {
            bool found = false;
            for (std::string_view w : words) {
                if (w == want) {
                    found = true;
                    break;
                }
            }
            if (!found) return false;
        }
    }
    for (const AttrCondition& a : c.attrs) {
        const xml::Attr* at = doc.attr(e, a.name);
        if (at == nullptr) return false;
        if (a.value && at->value != *a.value) return false;
    }
    return true;
}

// Matches compounds[pos...] with compounds[pos] against `e`. Failures of a
// (position, element) pair are remembered so that chains of descendant
// combinators stay linear in the depth of the tree.
struct Matcher {
    const Selector& s;
    const xml::Document& doc;
    std::vector<std::pair<std::size_t, xml::NodeId>> failed;

    bool known_failure(std::size_t pos, xml::NodeId e) const {
        for (const auto& f : failed) {
            if (f.first == pos && f.second == e) return true;
        }
        return false;
    }

    bool go(std::size_t pos, xml::NodeId e) {
        if (!compound_matches(s.compounds[pos], doc, e)) return false;
        if (pos + 1 == s.compounds.size()) return true;
        if (s.compounds[pos].combinator == Combinator::Child) {
            const xml::NodeId p = doc.parent_element(e);
            return p != xml::NO_NODE && go(pos + 1, p);
        }
        for (xml::NodeId p = doc.parent_element(e); p != xml::NO_NODE; p = doc.parent_element(p)) {
            if (known_failure(pos + 1, p)) continue;
            if (go(pos + 1, p)) return true;
            failed.emplace_back(pos + 1, p);
        }
        return false;
    }
};

}  // namespace

std::vector<Declaration> parse_decls(std::string_view text) {
    std::vector<Declaration> out;
    for (;;) {
        const auto semi = text.find(';');
        const std::string_view piece = text.substr(0, semi);
        const auto colon = piece.find(':');
        if (colon != std::string_view::npos) {
            Declaration d;
            d.name = util::ascii_lower(trim(piece.substr(0, colon)));
            std::string_view value = trim(piece.substr(colon + 1));
            constexpr std::string_view KEYWORD = "important";
            if (value.size() > 8 && value.ends_with(KEYWORD)) {
                const std::string_view before = util::trim_end(value.substr(0, value.size() - KEYWORD.size()));
                if (before.ends_with('!')) {
                    value = util::trim_end(before.substr(0, before.size() - 1));
                    d.important = true;
                }
            }
            d.value = std::string(value);
            out.push_back(std::move(d));
        }
        if (semi == std::string_view::npos) break;
        text.remove_prefix(semi + 1);
    }
    return out;
}

std::optional<Selector> Selector::parse(std::string_view text) {
    text = trim(text);
    std::vector<Compound> compounds;  // left to right
    std::optional<Compound> open;
    bool pending = false;  // a combinator has been read
    Combinator pending_kind = Combinator::Descendant;
    std::size_t i = 0;
    while (i < text.size()) {
        const util::Decoded d = util::decode_at(text, i);
        if (util::is_white_space(d.cp) || d.cp == '>') {
            if (open) {
                compounds.push_back(std::move(*open));
                open.reset();
                pending = true;
                pending_kind = Combinator::Descendant;
            } else if (!pending) {
                return std::nullopt;  // a selector that begins with a combinator
            }
            if (d.cp == '>') pending_kind = Combinator::Child;
            i += d.len;
            continue;
        }
        if (!open) {
            open.emplace();
            // The combinator between this compound and the previous one is
            // stored on this compound once the list is reversed.
            open->combinator = pending ? pending_kind : Combinator::Descendant;
            pending = false;
        }
        if (d.cp == '#' || d.cp == '.') {
            ++i;
            const std::string_view name = ident(text, i);
            if (name.empty()) return std::nullopt;
            if (d.cp == '#') {
                open->id = std::string(name);
            } else {
                open->classes.emplace_back(name);
            }
        } else if (d.cp == '*') {
            ++i;
        } else if (d.cp == '[') {
            const auto close = text.find(']', i + 1);
            const std::string_view cond =
                close == std::string_view::npos ? text.substr(i + 1) : text.substr(i + 1, close - i - 1);
            i = close == std::string_view::npos ? text.size() : close + 1;
            AttrCondition a;
            const auto eq = cond.find('=');
            std::string_view name = trim(eq == std::string_view::npos ? cond : cond.substr(0, eq));
            if (name.empty() || !all_ident(name)) return std::nullopt;
            a.name = std::string(name);
            if (eq != std::string_view::npos) {
                std::string_view v = trim(cond.substr(eq + 1));
                while (!v.empty() && (v.front() == '"' || v.front() == '\'')) v.remove_prefix(1);
                while (!v.empty() && (v.back() == '"' || v.back() == '\'')) v.remove_suffix(1);
                a.value = std::string(v);
            }
            open->attrs.push_back(std::move(a));
        } else {
            std::size_t len = 0;
            if (!ident_char(text, i, len)) return std::nullopt;
            open->tag = std::string(ident(text, i));
        }
    }
    if (open) {
        compounds.push_back(std::move(*open));
    } else if (pending && pending_kind == Combinator::Child) {
        return std::nullopt;
    }
    if (compounds.empty()) return std::nullopt;
    // Reverse to subject first; each compound then carries the combinator
    // that joins it to the next one of the list (the one to its left).
    Selector s;
    s.compounds.reserve(compounds.size());
    for (std::size_t k = compounds.size(); k-- > 0;) {
        Compound c = std::move(compounds[k]);
        c.combinator = k > 0 ? compounds[k].combinator : Combinator::Descendant;
        s.compounds.push_back(std::move(c));
    }
    return s;
}

Specificity Selector::specificity() const {
    Specificity s;
    for (const Compound& c : compounds) {
        if (c.id) ++s.ids;
        s.classes += static_cast<std::uint32_t>(c.classes.size() + c.attrs.size());
        if (c.tag) ++s.types;
    }
    return s;
}

bool Selector::matches(const xml::Document& doc, xml::NodeId element) const {
    Matcher m{*this, doc, {}};
    return m.go(0, element);
}

const std::string* DeclMap::find(std::string_view name) const {
    for (const auto& [k, v] : entries) {
        if (k == name) return &v;
    }
    return nullptr;
}

Styles::Styles(const xml::Document& doc) : m_doc(&doc) {
    for (xml::NodeId id = 0; id < doc.size(); ++id) {
        const xml::Node& n = doc.node(id);
        if (n.kind != xml::NodeKind::Element || n.local != "style") continue;
        if (const xml::Attr* type = doc.attr(id, "type")) {
            const std::string_view t = trim(type->value);
            if (!t.empty() && t != "text/css") continue;
        }
        parse_sheet(sheet_text(doc, id), m_rules);
    }
}

const DeclMap& Styles::declared(xml::NodeId element) const {
    const xml::Attr* style = m_doc->attr(element, "style");
    if (m_rules.empty() && style == nullptr) return m_empty;
    if (auto it = m_cache.find(element); it != m_cache.end()) return *it->second;

    auto map = std::make_shared<DeclMap>();
    std::vector<Key> keys;
    std::uint32_t order = 0;
    auto consider = [&](const Declaration& d, Key key) {
        for (std::size_t i = 0; i < map->entries.size(); ++i) {
            if (map->entries[i].first == d.name) {
                if (key >= keys[i]) {
                    map->entries[i].second = d.value;
                    keys[i] = key;
                }
                return;
            }
        }
        map->entries.emplace_back(d.name, d.value);
        keys.push_back(key);
    };
    for (const Rule& rule : m_rules) {
        if (!rule.selector.matches(*m_doc, element)) continue;
        for (const Declaration& d : *rule.decls) consider(d, Key{d.important, false, rule.specificity, order++});
    }
    if (style != nullptr) {
        for (const Declaration& d : parse_decls(style->value)) consider(d, Key{d.important, true, {}, order++});
    }
    const DeclMap& out = *map;
    m_cache.emplace(element, std::move(map));
    return out;
}

std::optional<std::string_view> Styles::own(xml::NodeId element, std::string_view name) const {
    if (const std::string* v = declared(element).find(name)) return std::string_view(*v);
    if (const xml::Attr* a = m_doc->attr(element, name)) return trim(a->value);
    return std::nullopt;
}

std::optional<std::string_view> Styles::prop(xml::NodeId element, std::string_view name) const {
    for (xml::NodeId e = element; e != xml::NO_NODE; e = m_doc->parent_element(e)) {
        const auto v = own(e, name);
        if (v && *v != "inherit") return v;
    }
    return std::nullopt;
}

}  // namespace tarnolite_svg::import::css
