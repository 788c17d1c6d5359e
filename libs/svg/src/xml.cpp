#include "tarnolite/svg/xml.hpp"

#include <cstring>
#include <string>
#include <unordered_set>

#include <expat.h>
#include <fmt/format.h>

namespace tarnolite_svg::xml {

// Interned names and copied values; addresses never move.
struct Document::Storage {
    std::unordered_set<std::string> names;
    std::vector<std::unique_ptr<char[]>> blocks;
    std::size_t used = 0;
    std::size_t capacity = 0;

    std::string_view intern(std::string_view s) { return *names.emplace(s).first; }

    std::string_view copy(std::string_view s) {
        if (s.empty()) return {};
        if (s.size() > capacity - used) {
            const std::size_t size = std::max<std::size_t>(s.size(), 64 * 1024);
            blocks.push_back(std::make_unique<char[]>(size));
            used = 0;
            capacity = size;
        }
        char* at = blocks.back().get() + used;
        std::memcpy(at, s.data(), s.size());
        used += s.size();
        return {at, s.size()};
    }
};

namespace {

constexpr char NS_SEPARATOR = '\x01';

bool xml_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One attribute of a start tag as written.
struct RawAttr {
    std::string_view qname;
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    std::uint32_t sep_len = 0;
    // Between the quotes.
    std::string_view raw_value;
};

// Reads the start tag at `at` again: its qualified name and its attributes
// with their places. False when the text there is not a well-formed start
// tag (expat has accepted it, so that only happens for elements that came
// from an entity's replacement text).
bool lex_start_tag(std::string_view src, std::size_t at, std::size_t length, std::string_view& qname,
                   std::vector<RawAttr>& out) {
    out.clear();
    if (at >= src.size() || length > src.size() - at || length < 2 || src[at] != '<') return false;
    const std::string_view tag = src.substr(at, length);
    std::size_t i = 1;
    while (i < tag.size() && !xml_space(tag[i]) && tag[i] != '/' && tag[i] != '>') ++i;
    qname = tag.substr(1, i - 1);
    for (;;) {
        while (i < tag.size() && xml_space(tag[i])) ++i;
        if (i >= tag.size() || tag[i] == '/' || tag[i] == '>') return true;
        const std::size_t name_start = i;
        while (i < tag.size() && !xml_space(tag[i]) && tag[i] != '=') ++i;
        const std::size_t name_end = i;
        while (i < tag.size() && xml_space(tag[i])) ++i;
        if (i >= tag.size() || tag[i] != '=') return false;
        ++i;
        while (i < tag.size() && xml_space(tag[i])) ++i;
        if (i >= tag.size() || (tag[i] != '"' && tag[i] != '\'')) return false;
        const char quote = tag[i];
        const std::size_t value_start = i + 1;
        const std::size_t close = tag.find(quote, value_start);
        if (close == std::string_view::npos) return false;
        RawAttr a;
        a.qname = tag.substr(name_start, name_end - name_start);
        a.start = static_cast<std::uint32_t>(at + name_start);
        a.end = static_cast<std::uint32_t>(at + close + 1);
        a.sep_len = static_cast<std::uint32_t>(value_start - 1 - name_end);
        a.raw_value = tag.substr(value_start, close - value_start);
        out.push_back(a);
        i = close + 1;
    }
}

bool is_namespace_declaration(std::string_view qname) {
    return qname == "xmlns" || qname.starts_with("xmlns:");
}

}  // namespace

struct Builder {
    Document& doc;
    XML_Parser parser;
    ParseOptions options;
    std::vector<NodeId> open;  // open elements, innermost last
    std::vector<std::uint32_t> start_lengths;
    std::string pending_text;
    std::optional<SvgError> error;
    std::vector<RawAttr> raw;

    void append(NodeId id) {
        Node& n = doc.m_nodes[id];
        const NodeId parent = open.empty() ? 0 : open.back();
        n.parent = parent;
        Node& p = doc.m_nodes[parent];
        if (p.last_child == NO_NODE) {
            p.first_child = id;
        } else {
            doc.m_nodes[p.last_child].next_sibling = id;
        }
        p.last_child = id;
    }

    NodeId add(NodeKind kind) {
        if (doc.m_nodes.size() >= NO_NODE - 1) {
            fail(SvgErrorKind::TooLarge, "the document has too many XML nodes");
            return NO_NODE;
        }
        const NodeId id = static_cast<NodeId>(doc.m_nodes.size());
        doc.m_nodes.push_back(Node{});
        doc.m_nodes.back().kind = kind;
        append(id);
        return id;
    }

    void fail(SvgErrorKind kind, std::string reason) {
        if (!error) error = SvgError(kind, std::move(reason), static_cast<std::uint64_t>(XML_GetCurrentByteIndex(parser)));
        XML_StopParser(parser, XML_FALSE);
    }

    void leaf(NodeKind kind, const XML_Char* text) {
        flush_text();
        const NodeId id = add(kind);
        if (id != NO_NODE) doc.m_nodes[id].text = doc.m_storage->copy(text);
    }

    void flush_text() {
        if (pending_text.empty()) return;
        const NodeId id = add(NodeKind::Text);
        if (id != NO_NODE) doc.m_nodes[id].text = doc.m_storage->copy(pending_text);
        pending_text.clear();
    }

    // "uri SEP local SEP prefix" (or "local") into its parts.
    void split_name(const XML_Char* full, std::string_view& ns, std::string_view& local, std::string_view& prefix) {
        std::string_view s(full);
        const auto first = s.find(NS_SEPARATOR);
        if (first == std::string_view::npos) {
            ns = {};
            local = s;
            prefix = {};
            return;
        }
        ns = s.substr(0, first);
        std::string_view rest = s.substr(first + 1);
        const auto second = rest.find(NS_SEPARATOR);
        local = rest.substr(0, second);
        prefix = second == std::string_view::npos ? std::string_view() : rest.substr(second + 1);
    }

    void start(const XML_Char* name, const XML_Char** atts) {
        flush_text();
        if (open.size() >= options.max_depth) {
            fail(SvgErrorKind::TooLarge, fmt::format("elements are nested more than {} deep", options.max_depth));
            return;
        }
        const NodeId id = add(NodeKind::Element);
        if (id == NO_NODE) return;
        std::string_view ns, local, prefix;
        split_name(name, ns, local, prefix);
        {
            Node& n = doc.m_nodes[id];
            n.ns = doc.m_storage->intern(ns);
            n.local = doc.m_storage->intern(local);
            n.attr_begin = static_cast<std::uint32_t>(doc.m_attrs.size());
        }

        const XML_Index index = XML_GetCurrentByteIndex(parser);
        const int count = XML_GetCurrentByteCount(parser);
        const std::string_view src = doc.m_source;
        std::string_view qname;
        bool placed = index >= 0 && count > 0 &&
                      lex_start_tag(src, static_cast<std::size_t>(index), static_cast<std::size_t>(count), qname, raw);
        if (placed) {
            const bool same_name = prefix.empty() ? qname == local
                                                  : (qname.size() == prefix.size() + 1 + local.size() &&
                                                     qname.starts_with(prefix) && qname[prefix.size()] == ':' &&
                                                     qname.ends_with(local));
            placed = same_name;
        }
        if (placed) {
            std::erase_if(raw, [](const RawAttr& a) { return is_namespace_declaration(a.qname); });
        }
        const int specified = XML_GetSpecifiedAttributeCount(parser) / 2;
        std::uint32_t count_attrs = 0;
        for (int i = 0; atts[i] != nullptr; i += 2) {
            Attr a;
            std::string_view ans, alocal, aprefix;
            split_name(atts[i], ans, alocal, aprefix);
            a.ns = doc.m_storage->intern(ans);
            a.local = doc.m_storage->intern(alocal);
            const std::string_view value(atts[i + 1]);
            const int k = i / 2;
            if (placed && k < specified && static_cast<std::size_t>(k) < raw.size()) {
                const RawAttr& r = raw[static_cast<std::size_t>(k)];
                a.start = r.start;
                a.end = r.end;
                a.qname_len = static_cast<std::uint32_t>(r.qname.size());
                a.sep_len = r.sep_len;
                a.value = r.raw_value == value ? r.raw_value : doc.m_storage->copy(value);
            } else {
                a.value = doc.m_storage->copy(value);
            }
            doc.m_attrs.push_back(a);
            ++count_attrs;
        }
        Node& n = doc.m_nodes[id];
        n.attr_count = count_attrs;
        if (placed) n.start = static_cast<std::uint32_t>(index);
        open.push_back(id);
        start_lengths.push_back(placed ? static_cast<std::uint32_t>(count) : 0);
    }

    void end() {
        flush_text();
        if (open.empty()) return;
        const NodeId id = open.back();
        const std::uint32_t start_len = start_lengths.back();
        open.pop_back();
        start_lengths.pop_back();
        Node& n = doc.m_nodes[id];
        if (n.start == NO_POS) return;
        const XML_Index index = XML_GetCurrentByteIndex(parser);
        const int count = XML_GetCurrentByteCount(parser);
        if (count > 0 && index >= 0 && static_cast<std::size_t>(index) < doc.m_source.size() &&
            doc.m_source[static_cast<std::size_t>(index)] == '<') {
            n.end = static_cast<std::uint32_t>(index + count);
        } else if (count == 0) {
            // An empty-element tag ends where it starts.
            n.end = n.start + start_len;
        }
    }
};

namespace {

void on_start(void* data, const XML_Char* name, const XML_Char** atts) {
    static_cast<Builder*>(data)->start(name, atts);
}
void on_end(void* data, const XML_Char*) { static_cast<Builder*>(data)->end(); }
void on_text(void* data, const XML_Char* s, int len) {
    static_cast<Builder*>(data)->pending_text.append(s, static_cast<std::size_t>(len));
}
void on_comment(void* data, const XML_Char* text) { static_cast<Builder*>(data)->leaf(NodeKind::Comment, text); }
void on_instruction(void* data, const XML_Char*, const XML_Char* text) {
    static_cast<Builder*>(data)->leaf(NodeKind::Instruction, text);
}

}  // namespace

Document::Document() : m_storage(std::make_unique<Storage>()) {}
Document::~Document() = default;
Document::Document(Document&&) noexcept = default;
Document& Document::operator=(Document&&) noexcept = default;

SvgResult<Document> Document::parse(std::string_view text, const ParseOptions& options) {
    Document doc;
    if (text.size() >= NO_POS) {
        return std::unexpected(SvgError(SvgErrorKind::TooLarge, "the SVG text is larger than 4 GB"));
    }
    doc.m_source = text;
    doc.m_nodes.reserve(text.size() / 48 + 16);
    doc.m_attrs.reserve(text.size() / 24 + 16);
    doc.m_nodes.push_back(Node{});  // the root

    XML_Parser parser = XML_ParserCreateNS("UTF-8", NS_SEPARATOR);
    if (parser == nullptr) return std::unexpected(SvgError(SvgErrorKind::TooLarge, "out of memory"));
    Builder builder{doc, parser, options, {}, {}, {}, std::nullopt, {}};
    XML_SetReturnNSTriplet(parser, 1);
    XML_SetUserData(parser, &builder);
    XML_SetElementHandler(parser, on_start, on_end);
    XML_SetCharacterDataHandler(parser, on_text);
    XML_SetCommentHandler(parser, on_comment);
    XML_SetProcessingInstructionHandler(parser, on_instruction);
    XML_SetParamEntityParsing(parser, XML_PARAM_ENTITY_PARSING_NEVER);

    // One pass; expat takes its input in pieces of at most INT_MAX bytes.
    constexpr std::size_t PIECE = 1u << 30;
    std::size_t at = 0;
    XML_Status status = XML_STATUS_OK;
    do {
        const std::size_t n = std::min(PIECE, text.size() - at);
        const bool last = at + n == text.size();
        status = XML_Parse(parser, text.data() + at, static_cast<int>(n), last ? XML_TRUE : XML_FALSE);
        at += n;
        if (last) break;
    } while (status == XML_STATUS_OK);

    std::optional<SvgError> error = builder.error;
    if (!error && status != XML_STATUS_OK) {
        const XML_Error code = XML_GetErrorCode(parser);
        error = SvgError(SvgErrorKind::Malformed,
                         fmt::format("{} at line {}, column {}", XML_ErrorString(code),
                                     XML_GetCurrentLineNumber(parser), XML_GetCurrentColumnNumber(parser) + 1),
                         static_cast<std::uint64_t>(XML_GetCurrentByteIndex(parser)));
    }
    XML_ParserFree(parser);
    if (error) return std::unexpected(std::move(*error));
    builder.flush_text();
    return doc;
}

NodeId Document::root_element() const { return first_element_child(0); }

const Attr* Document::attr(NodeId id, std::string_view local) const {
    for (const Attr& a : attrs(id)) {
        if (a.local == local) return &a;
    }
    return nullptr;
}

const Attr* Document::attr_ns(NodeId id, std::string_view ns, std::string_view local) const {
    for (const Attr& a : attrs(id)) {
        if (a.local == local && a.ns == ns) return &a;
    }
    return nullptr;
}

NodeId Document::parent_element(NodeId id) const {
    const NodeId p = m_nodes[id].parent;
    return p != NO_NODE && m_nodes[p].kind == NodeKind::Element ? p : NO_NODE;
}

NodeId Document::first_element_child(NodeId id) const {
    NodeId c = m_nodes[id].first_child;
    while (c != NO_NODE && m_nodes[c].kind != NodeKind::Element) c = m_nodes[c].next_sibling;
    return c;
}

NodeId Document::next_element_sibling(NodeId id) const {
    NodeId c = m_nodes[id].next_sibling;
    while (c != NO_NODE && m_nodes[c].kind != NodeKind::Element) c = m_nodes[c].next_sibling;
    return c;
}

}  // namespace tarnolite_svg::xml
