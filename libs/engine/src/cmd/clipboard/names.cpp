// How clipboard resources meet a document's by name: swatch conflicts and
// the answers to them, candidate names, placing one swatch, comparing art.
#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cmd/clipboard/clipboard.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/swatch_names.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::clipboard {

using tarnolite_color::swatch::Swatch;

namespace {

bool base_colour(const Swatch& swatch) {
    const auto* solid = swatch.paint.if_solid();
    return (swatch.global || swatch.spot) && solid && !solid->swatch;
}

}  // namespace

std::vector<std::pair<const Swatch*, const Swatch*>> conflicts(const Clipboard& clipboard,
                                                                const tarnolite_doc::Document& doc,
                                                                const resources::Used& used) {
    std::vector<std::pair<const Swatch*, const Swatch*>> out;
    for (const Swatch& swatch : clipboard.swatches) {
        if (!base_colour(swatch) || !used.uses(resources::Res::Swatch, swatch.name)) continue;
        const Swatch* theirs = doc.swatch(swatch.name);
        if (!theirs || !base_colour(*theirs)) continue;
        if (theirs->paint == swatch.paint && theirs->spot == swatch.spot) continue;
        out.emplace_back(&swatch, theirs);
    }
    return out;
}

EngineResult<nlohmann::json> conflicts_command(const Command& command, const nlohmann::json&) {
    const Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    nlohmann::json list = nlohmann::json::array();
    const Clipboard& clipboard = session.clipboard;
    if (clipboard.source_doc != state->uid) {
        for (const auto& [ours, theirs] : conflicts(clipboard, *state->document, used(clipboard))) {
            const auto colour = [](const Swatch& s) { return s.paint.if_solid()->color.to_hex(); };
            list.push_back({{"clipboard", colour(*ours)}, {"document", colour(*theirs)}, {"name", ours->name},
                            {"spot", ours->spot}});
        }
    }
    return nlohmann::json{{"swatches", std::move(list)}};
}

}  // namespace tarnolite_engine::cmd::clipboard

namespace tarnolite_engine::cmd::clipboard::resources {

using tarnolite_color::swatch::Swatch;

namespace {

std::optional<SwatchChoice> choice_word(const nlohmann::json& value) {
    if (value == "merge") return SwatchChoice::Merge;
    if (value == "add") return SwatchChoice::Add;
    return std::nullopt;
}

EngineError bad_choice(std::string_view command, const nlohmann::json& value) {
    return EngineError::invalid_params(std::string(command),
                                       fmt::format(R"(swatchConflict must be "merge" or "add", not {})", value.dump()));
}

}  // namespace

EngineResult<SwatchChoices> SwatchChoices::parse(std::string_view command, const nlohmann::json& params) {
    SwatchChoices choices;
    if (!params.is_object()) return choices;
    const auto it = params.find("swatchConflict");
    if (it == params.end() || it->is_null()) return choices;
    if (it->is_object()) {
        for (const auto& [name, value] : it->items()) {
            const auto choice = choice_word(value);
            if (!choice) return std::unexpected(bad_choice(command, value));
            choices.per_name.emplace(name, *choice);
        }
        return choices;
    }
    const auto choice = choice_word(*it);
    if (!choice) return std::unexpected(bad_choice(command, *it));
    choices.default_choice = *choice;
    return choices;
}

SwatchChoice SwatchChoices::choice_for(const std::string& name) const {
    const auto it = per_name.find(name);
    return it == per_name.end() ? default_choice : it->second;
}

void Imported::placed(Res kind, const std::string& name, const Placed& outcome) {
    if (outcome.kind == Placed::Kind::Added || outcome.kind == Placed::Kind::AddedAs) ++added;
    if (outcome.kind == Placed::Kind::ExistingAs || outcome.kind == Placed::Kind::AddedAs) {
        renamed.push_back({{"from", name}, {"kind", std::string(res_name(kind))}, {"to", outcome.name}});
        relink.names[kind][name] = outcome.name;
    }
}

std::vector<std::string> existing(const std::vector<std::string>& names, std::string_view wanted) {
    std::vector<std::string> equal;
    std::vector<std::string> numbered;
    for (const std::string& name : names) {
        if (name == wanted) {
            equal.push_back(name);
            continue;
        }
        if (name.size() < wanted.size() + 2 || !name.starts_with(wanted) || name[wanted.size()] != ' ') continue;
        const std::string_view digits = std::string_view(name).substr(wanted.size() + 1);
        if (std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; })) numbered.push_back(name);
    }
    equal.insert(equal.end(), numbered.begin(), numbered.end());
    return equal;
}

Placed add_swatch(tarnolite_doc::Document& doc, const Swatch& swatch, bool same_document) {
    std::vector<std::string> names;
    for (const Swatch* s : tarnolite_doc::swatches_iter(doc)) names.push_back(s->name);
    const std::vector<std::string> candidates = existing(names, swatch.name);
    if (same_document && !candidates.empty() && candidates.front() == swatch.name) return {Placed::Kind::Existing, {}};
    for (const std::string& candidate : candidates) {
        const Swatch* theirs = doc.swatch(candidate);
        if (theirs && theirs->global == swatch.global && theirs->spot == swatch.spot && theirs->paint == swatch.paint) {
            if (candidate == swatch.name) return {Placed::Kind::Existing, {}};
            return {Placed::Kind::ExistingAs, candidate};
        }
    }
    Swatch added = swatch;
    added.name = tarnolite_doc::free_swatch_name(doc, swatch.name);
    const bool same_name = added.name == swatch.name;
    std::string name = added.name;
    doc.swatches.push_back(std::move(added));
    if (same_name) return {Placed::Kind::Added, {}};
    return {Placed::Kind::AddedAs, std::move(name)};
}

bool same_art(const Relink& relink, const tarnolite_doc::node::ChildList& document_art,
              const tarnolite_doc::node::ChildList& clipboard_art) {
    if (document_art.size() != clipboard_art.size()) return false;
    const Relink nothing;
    for (std::size_t i = 0; i < document_art.size(); ++i) {
        if (!document_art[i] || !clipboard_art[i]) {
            if (document_art[i] != clipboard_art[i]) return false;
            continue;
        }
        tarnolite_doc::node::Node ours = *document_art[i];
        tarnolite_doc::node::Node theirs = *clipboard_art[i];
        nothing.node(ours);
        relink.node(theirs);
        if (!(ours == theirs)) return false;
    }
    return true;
}

}  // namespace tarnolite_engine::cmd::clipboard::resources
