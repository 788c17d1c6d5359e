// `file.new`: a new untitled document from a preset or the Letter default,
// changed by the caller's settings, titled from the session's untitled
// counter, dated, made active and remembered among the recent sizes.
#include <algorithm>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cmd/newdoc/names.hpp"
#include "cmd/newdoc/newdoc.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/metadata.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/params.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::newdoc {

namespace {

// The settings keep the preset's name while they still have its unit and its
// pair of sides; turning the page alone keeps the name.
bool same_size_as(const DocSettings& a, const DocSettings& b) {
    return a.units == b.units && std::min(a.width, a.height) == std::min(b.width, b.height) &&
           std::max(a.width, a.height) == std::max(b.width, b.height);
}

// The title the caller gave (`name` hides `title` whenever it is a text), or
// the next "Untitled-N". Giving exactly the next untitled title uses that
// number up as well.
std::string take_title(Session& session, const nlohmann::json& params) {
    std::optional<std::string_view> given = str_param(params, "name");
    if (!given) given = str_param(params, "title");
    const std::string_view trimmed = given ? trim_unicode(*given) : std::string_view();
    if (!trimmed.empty()) {
        if (trimmed == fmt::format("Untitled-{}", std::uint64_t{session.untitled_counter} + 1)) {
            session.untitled_counter += 1;
        }
        return std::string(trimmed);
    }
    session.untitled_counter += 1;
    return fmt::format("Untitled-{}", session.untitled_counter);
}

void remember_recent(Session& session, DocSettings settings) {
    auto& recent = session.prefs.recent_new_docs;
    std::erase_if(recent, [&](const DocSettings& r) {
        return r.width == settings.width && r.height == settings.height && r.units == settings.units;
    });
    recent.insert(recent.begin(), std::move(settings));
    if (recent.size() > RECENT_LIMIT) recent.resize(RECENT_LIMIT);
}

}  // namespace

EngineResult<nlohmann::json> file_new(const Command& command, const nlohmann::json& params) {
    Session& session = command.session();
    const auto preset_name = str_param(params, "preset");
    std::optional<DocSettings> preset;
    if (preset_name) {
        preset = find(session, *preset_name);
        if (!preset) {
            return std::unexpected(command.bad(fmt::format("no preset called `{}` (see file.newPresets)", *preset_name)));
        }
    }
    DocSettings settings = TARNOLITE_TRY((preset ? *preset : letter_default(session)).with_params(params, command.id()));
    if (!preset || !same_size_as(settings, *preset)) settings.name = "Custom";

    tarnolite_doc::Document doc = settings.document();
    doc.title = take_title(session, params);

    const DateParam created = TARNOLITE_TRY(date_param(params, "created", command.id()));
    std::optional<std::int64_t> stamp;
    switch (created.kind) {
        case DateParam::Kind::Absent: stamp = tarnolite_doc::metadata::now_unix(); break;
        case DateParam::Kind::Clear: break;
        case DateParam::Kind::Seconds: stamp = created.seconds; break;
    }
    // A replay of the journal must date the document exactly as this run did.
    session.note_journal("created", stamp ? nlohmann::json(*stamp) : nlohmann::json());
    doc.metadata.created = stamp;

    const std::size_t index = session.add_document(std::move(doc), std::nullopt);

    if (settings.preview_mode == PreviewMode::Overprint) {
        // Overprint Preview never refuses; its answer is not part of ours.
        (void)session.execute("view.overprintPreview", nlohmann::json{{"on", true}});
    }

    const PreviewMode preview = settings.preview_mode;
    remember_recent(session, std::move(settings));
    return nlohmann::json{{"index", index}, {"previewMode", std::string(preview_mode_name(preview))}};
}

}  // namespace tarnolite_engine::cmd::newdoc
