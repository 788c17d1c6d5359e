// The pre-pass over the raw markup: what the resolved tree no longer shows
// (hidden elements, link targets, data attributes, layer marks, symbol uses,
// non-scaling strokes, linked images) is collected by element id, and the
// text is rewritten where the resolver would otherwise lose an element.
#pragma once

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <variant>
#include <vector>

#include "import/files.hpp"
#include "tarnolite/svg/import.hpp"
#include "tarnolite/svg/xml.hpp"

namespace tarnolite_svg::import {

// Pending edits of the source text.
class Edits {
public:
    // The element's id, given one ("tarnolite-id-" and a counter) when it
    // has none.
    std::string id(std::string_view text, const xml::Document& doc, xml::NodeId element);
    // Gives the element's attribute (without namespace) the value.
    void set(std::string_view text, const xml::Document& doc, xml::NodeId element, std::string_view name,
             std::string_view value);
    void insert(std::uint32_t at, std::string replacement) { m_edits.push_back({at, at, std::move(replacement)}); }
    bool empty() const { return m_edits.empty(); }
    // The text with the edits made; nothing when there are none.
    std::optional<std::string> apply(std::string_view text) const;

private:
    struct Edit {
        std::uint32_t start;
        std::uint32_t end;
        std::string replacement;
    };
    std::vector<Edit> m_edits;
    std::unordered_map<xml::NodeId, std::string> m_ids;
};

// The offset where a new attribute goes in the start tag at `start`.
std::uint32_t tag_name_end(std::string_view text, std::uint32_t start);
// The element's link target: its first attribute named href, in any
// namespace, when not empty.
std::optional<std::string_view> href(const xml::Document& doc, xml::NodeId element);
// The element's kept data attributes (name without "data-", value).
std::vector<std::pair<std::string, std::string>> user_data(const xml::Document& doc, xml::NodeId element);

struct Prepass {
    // The rewritten text; empty when the source is unchanged.
    std::optional<std::string> text;
    std::vector<std::string> warnings;
    std::unordered_map<std::string, std::string> links;
    std::unordered_set<std::string> hidden;
    std::unordered_map<std::string, std::string> uses;
    files::Files files;
    std::unordered_set<std::string> non_scaling;
    std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>> user_data;
    std::unordered_set<std::string> layer_ids;
};

Prepass prepass(std::string_view text, const LinkContext& context);

}  // namespace tarnolite_svg::import
