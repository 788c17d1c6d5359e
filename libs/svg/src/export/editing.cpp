#include "tarnolite/svg/editing.hpp"

#include "export/editing_hash.hpp"
#include "tarnolite/svg/xml.hpp"
#include "text_util.hpp"

namespace tarnolite_svg {

namespace {

constexpr std::string_view EDITING_NS = "urn:tarnolite:editing";

void append_without_space(std::string& out, std::string_view text) {
    for (std::size_t at = 0; at < text.size();) {
        const auto d = util::decode_at(text, at);
        if (!util::is_white_space(d.cp)) out.append(text.substr(at, d.len));
        at += d.len;
    }
}

}  // namespace

std::optional<Editing> editing(std::string_view text) {
    // Most SVG files carry none: they are not parsed at all.
    if (text.find(EDITING_NS) == std::string_view::npos) return std::nullopt;
    auto parsed = xml::Document::parse(text);
    if (!parsed) return std::nullopt;
    const xml::Document& doc = *parsed;
    xml::NodeId found = xml::NO_NODE;
    for (xml::NodeId id = 0; id < doc.size(); ++id) {
        const auto& n = doc.node(id);
        if (n.kind == xml::NodeKind::Element && n.ns == EDITING_NS) {
            found = id;
            break;
        }
    }
    if (found == xml::NO_NODE || doc.node(found).first_child == xml::NO_NODE) return std::nullopt;

    Editing out;
    for (xml::NodeId c = doc.node(found).first_child; c != xml::NO_NODE; c = doc.node(c).next_sibling) {
        const auto& child = doc.node(c);
        switch (child.kind) {
            case xml::NodeKind::Text:
            case xml::NodeKind::Comment: append_without_space(out.base64, child.text); break;
            case xml::NodeKind::Element:
                if (child.first_child != xml::NO_NODE && doc.node(child.first_child).kind == xml::NodeKind::Text) {
                    append_without_space(out.base64, doc.node(child.first_child).text);
                }
                break;
            default: break;
        }
    }
    if (out.base64.empty()) return std::nullopt;

    const xml::Attr* hash = doc.attr_ns(found, "", "hash");
    if (!hash) return out;
    const xml::NodeId parent = doc.parent_element(found);
    if (parent == xml::NO_NODE) {
        out.unchanged = false;
        return out;
    }
    const auto& p = doc.node(parent);
    if (p.start == xml::NO_POS || p.end == xml::NO_POS || p.start > p.end || p.end > text.size()) {
        out.unchanged = false;
        return out;
    }
    exporter::EditingHash h;
    h.feed(text.substr(0, p.start));
    h.feed(text.substr(p.end));
    out.unchanged = h.hex() == hash->value;
    return out;
}

}  // namespace tarnolite_svg
