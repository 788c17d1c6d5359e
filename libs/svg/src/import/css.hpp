// The style sheets of one SVG document: the rules of every "style" element in
// a small CSS subset (type, class, id, universal and attribute selectors,
// descendant and child combinators, selector lists, important declarations),
// and the cascade that gives an element's own value of a property and its
// value once inheritance from its ancestors is counted.
//
// Whatever lies outside the subset is dropped at the smallest unit: one
// selector of a list, one piece of a block, one at-rule.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "tarnolite/svg/xml.hpp"

namespace tarnolite_svg::import::css {

enum class Combinator : std::uint8_t { Descendant, Child };

struct AttrCondition {
    std::string name;
    std::optional<std::string> value;
    bool operator==(const AttrCondition&) const = default;
};

struct Compound {
    std::optional<std::string> tag;
    std::optional<std::string> id;
    std::vector<std::string> classes;
    std::vector<AttrCondition> attrs;
    // The relation to the next compound of the list (the one to its left).
    Combinator combinator = Combinator::Descendant;
    bool operator==(const Compound&) const = default;
};

struct Specificity {
    std::uint32_t ids = 0;
    std::uint32_t classes = 0;
    std::uint32_t types = 0;
    auto operator<=>(const Specificity&) const = default;
};

struct Selector {
    // Subject first.
    std::vector<Compound> compounds;

    [[nodiscard]] static std::optional<Selector> parse(std::string_view text);
    Specificity specificity() const;
    bool matches(const xml::Document& doc, xml::NodeId element) const;
};

struct Declaration {
    std::string name;
    std::string value;
    bool important = false;
    bool operator==(const Declaration&) const = default;
};

std::vector<Declaration> parse_decls(std::string_view text);

struct Rule {
    Selector selector;
    Specificity specificity;
    std::shared_ptr<const std::vector<Declaration>> decls;
};

// An element's declared properties: name to value, in no particular order.
struct DeclMap {
    std::vector<std::pair<std::string, std::string>> entries;
    const std::string* find(std::string_view name) const;
};

class Styles {
public:
    // Every style sheet of the document. Never fails.
    explicit Styles(const xml::Document& doc);

    const xml::Document& doc() const { return *m_doc; }
    const std::vector<Rule>& rules() const { return m_rules; }

    // The element's own value: the cascade of the matching rules and its
    // "style" attribute, else its presentation attribute, else nothing.
    std::optional<std::string_view> own(xml::NodeId element, std::string_view name) const;
    // The own value of the element or of its nearest ancestor that has one
    // other than "inherit".
    std::optional<std::string_view> prop(xml::NodeId element, std::string_view name) const;
    // The cascade's result for the element (computed once).
    const DeclMap& declared(xml::NodeId element) const;

private:
    const xml::Document* m_doc;
    std::vector<Rule> m_rules;
    mutable std::unordered_map<xml::NodeId, std::shared_ptr<const DeclMap>> m_cache;
    DeclMap m_empty;
};

}  // namespace tarnolite_svg::import::css
