#include "cmd/fonts/fonts.hpp"

#include <algorithm>
#include <map>

#include <nlohmann/json.hpp>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "cmd/command_groups.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/doc/text_object.hpp"
#include "tarnolite/engine/cmd/typecmd.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/text/font_db.hpp"

namespace tarnolite_engine::cmd::fonts {
namespace {

using json = nlohmann::json;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodeId;
using tarnolite_text::fontdb::FaceMatch;
using tarnolite_text::fontdb::FontDb;

void text_ids(const Node& node, std::vector<NodeId>& out) {
    node.walk([&](const Node& n) {
        if (n.kind.if_text() && std::find(out.begin(), out.end(), n.id) == out.end()) out.push_back(n.id);
    });
}

struct Entry {
    std::vector<NodeId> objects;
    std::size_t runs = 0;
    std::string text;
};

// Distinct characters of the text other than white space and controls.
std::vector<char32_t> visible_chars(const std::string& text) {
    std::vector<char32_t> out;
    const auto* s = reinterpret_cast<const std::uint8_t*>(text.data());
    int32_t i = 0, n = int32_t(text.size());
    while (i < n) {
        UChar32 c;
        U8_NEXT(s, i, n, c);
        if (c < 0) continue;
        if (c <= 0x1F || (c >= 0x7F && c <= 0x9F) || u_hasBinaryProperty(c, UCHAR_WHITE_SPACE)) continue;
        out.push_back(char32_t(c));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

EngineResult<json> fonts_in_document(const Command& command, const json& params) {
    const Session& session = command.session();
    bool selection_only = false;
    if (auto it = params.find("selectionOnly"); it != params.end() && it->is_boolean()) selection_only = it->get<bool>();
    auto ids = scope(session, selection_only);
    if (!ids) return std::unexpected(ids.error());
    const tarnolite_doc::Document& doc = *(*session.doc())->document;
    std::map<UsedFont, Entry> entries;
    for (NodeId id : *ids) {
        const Node* node = doc.node(id);
        const auto* text = node ? node->kind.if_text() : nullptr;
        if (!text) continue;
        for (const auto& run : text->runs) {
            Entry& e = entries[UsedFont{run.style.font_family, run.style.font_style, run.style.font_version}];
            ++e.runs;
            e.text += run.text;
            if (std::find(e.objects.begin(), e.objects.end(), id) == e.objects.end()) e.objects.push_back(id);
        }
    }
    FontDb& db = FontDb::global();
    json out = json::array();
    for (const auto& [key, entry] : entries) {
        const auto& [family, style, version] = key;
        auto resolved = db.resolve(family, style);
        std::string status = "missing";
        tarnolite_text::fontdb::FontFacePtr face;
        if (resolved) {
            status = resolved->second == FaceMatch::Exact       ? "exact"
                     : resolved->second == FaceMatch::OtherStyle ? "substitute"
                                                                 : "missing";
            face = resolved->first;
            if (auto v = db.face_version(family, style, version)) face = v;
        }
        std::size_t missing = 0;
        for (char32_t c : visible_chars(entry.text))
            if (!face || !face->covers(c)) ++missing;
        json record = {
            {"family", family},
            {"style", style},
            {"runs", entry.runs},
            {"objects", entry.objects.size()},
            {"missing", status == "missing"},
            {"status", status},
            {"resolved", face ? json{{"family", face->family}, {"style", face->style}} : json(nullptr)},
            {"missingGlyphs", missing},
        };
        if (version) record["version"] = *version;
        out.push_back(std::move(record));
    }
    return out;
}

EngineResult<json> font_list(const Command& command, const json& params) {
    FontDb& db = FontDb::global();
    auto it = params.find("family");
    if (it != params.end() && it->is_string()) {
        std::string family = it->get<std::string>();
        if (!db.has_family(family)) return std::unexpected(command.bad("font family `" + family + "` is not available"));
        std::string spelled = family;
        for (const std::string& name : *db.family_list())
            if (tarnolite_text::fontdb::ascii_iequal(name, family)) {
                spelled = name;
                break;
            }
        return json{{"family", spelled}, {"styles", db.styles(family)}};
    }
    return json{{"families", *db.menu_family_list()}};
}

EngineResult<json> rescan_fonts(const Command& command, const json&) {
    FontDb& db = FontDb::global();
    std::size_t faces = db.load_system_fonts();
    // Text is laid out again with the fonts now installed; a document without
    // unsaved changes stays without them.
    for (DocState& state : command.session().documents) {
        std::vector<NodeId> texts;
        for (const auto& layer : state.document->layers) text_ids(*layer, texts);
        if (!texts.empty()) {
            const bool unchanged = state.saved == state.document;
            auto doc = std::make_shared<tarnolite_doc::Document>(*state.document);
            for (NodeId id : texts)
                if (Node* node = doc->node_mut(id))
                    if (auto* text = node->kind.if_text_mut()) typecmd::refresh_bounds(*text);
            state.document = doc;
            if (unchanged) state.saved = state.document;
        }
        ++state.revision;
    }
    return json{{"families", db.menu_family_list()->size()}, {"faces", faces}};
}

}  // namespace

EngineResult<std::vector<NodeId>> scope(const Session& session, bool selection_only) {
    auto state = session.doc();
    if (!state) return std::unexpected(state.error());
    const tarnolite_doc::Document& doc = *(*state)->document;
    std::vector<NodeId> out;
    if (selection_only) {
        for (NodeId id : (*state)->selection.ids)
            if (const Node* node = doc.node(id)) text_ids(*node, out);
    } else {
        for (const auto& layer : doc.layers) text_ids(*layer, out);
    }
    return out;
}

void used_fonts(std::set<UsedFont>& out, const Node& node) {
    node.walk([&](const Node& n) {
        if (const auto* text = n.kind.if_text())
            for (const auto& run : text->runs)
                out.insert(UsedFont{run.style.font_family, run.style.font_style, run.style.font_version});
    });
}

namespace {

constexpr GroupHandler HANDLERS[] = {
    {"text.fonts", fonts_in_document},
    {"text.fontList", font_list},
    {"text.rescanFonts", rescan_fonts},
};

constexpr std::string_view LATER[] = {"text.replaceFont", "select.font"};

}  // namespace

constinit const CommandGroup COMMANDS{"fonts", HANDLERS, LATER};

}  // namespace tarnolite_engine::cmd::fonts
