// `file.recovery.save`: a copy of every modified document that changed since
// its last copy, written into this session's own area. Nothing is claimed in
// the store until some document needs a copy.
#include <nlohmann/json.hpp>

#include "cmd/recovery/native_io.hpp"
#include "cmd/recovery/recovery.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/cmd/fileio/registry.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::recovery {

namespace {

using json = nlohmann::json;

constexpr std::size_t COMPLEX_NODES = 20000;
constexpr std::string_view UNCHANGED = "unchanged since its last recovery copy";
constexpr std::string_view COMPLEX = "complex document (Data Recovery is off for complex documents)";

bool changed_since_copy(const DocState& state) {
    return !state.recovery_copy || state.recovery_copy->document != state.document;
}

json skip(const DocState& state, std::string_view reason) {
    json out = json::object();
    out["title"] = state.title();
    out["reason"] = reason;
    return out;
}

}  // namespace

EngineResult<std::pair<std::vector<RecoveryJob>, std::vector<json>>> jobs(Session& session, const StorePtr& store) {
    repair(session);
    const bool skip_complex = session.prefs.recovery_off_for_complex;
    auto complex = [&](const DocState& state) {
        return skip_complex && state.document->node_count() > COMPLEX_NODES;
    };

    std::vector<json> skipped;
    std::vector<std::size_t> due;
    for (std::size_t i = 0; i < session.documents.size(); ++i) {
        const DocState& state = session.documents[i];
        if (!state.modified()) continue;
        if (!changed_since_copy(state)) {
            skipped.push_back(skip(state, UNCHANGED));
        } else if (complex(state)) {
            skipped.push_back(skip(state, COMPLEX));
        } else {
            due.push_back(i);
        }
    }
    if (due.empty()) return std::pair{std::vector<RecoveryJob>{}, std::move(skipped)};

    const std::string area = TARNOLITE_TRY(claim(session, store));
    auto ids = store->list();
    if (!ids) return std::unexpected(EngineError::message_text(std::move(ids).error()));
    std::vector<std::string> taken;
    for (const auto& [entry_area, stem] : copies_in(*ids)) {
        if (entry_area == area) taken.push_back(stem);
    }
    for (std::string& stem : open_copies(session.documents)) taken.push_back(std::move(stem));

    if (!fileio::format_by_id("tarnolite")) return std::unexpected(EngineError::message_text("no native format"));
    const std::optional<std::int64_t> saved = store->now();

    std::vector<RecoveryJob> out;
    for (std::size_t i : due) {
        const DocState& state = session.documents[i];
        std::string title = state.title();
        std::string name;
        if (state.recovery_copy) {
            name = state.recovery_copy->name;
        } else {
            name = fresh_name(area, base_name(title), taken);
            taken.push_back(name);
        }
        fileio::save::SaveJob save_job = TARNOLITE_TRY(native_io::job(session, state, name + ".tarnolite"));
        RecoveryJob job;
        job.meta = Meta{title, state.file_path, state.format, saved, state.lossy_source, state.import_warnings};
        job.save_job = std::make_shared<const fileio::save::SaveJob>(std::move(save_job));
        job.name = std::move(name);
        job.title = std::move(title);
        job.serial = state.uid;
        out.push_back(std::move(job));
    }
    return std::pair{std::move(out), std::move(skipped)};
}

EngineResult<json> save(const Command& command, const json&) {
    Session& session = command.session();
    const StorePtr store = TARNOLITE_TRY(need_store(command));
    auto [due, skipped] = TARNOLITE_TRY(jobs(session, store));
    json saved = json::array();
    for (RecoveryJob& job : due) {
        auto written = job.write(*store);
        if (!written) return std::unexpected(EngineError::message_text(std::move(written).error()));
        saved.push_back(std::move(*written));
        RecoveryJob::finish(std::move(job), session);
    }
    forget_clean(session);
    if (session.recovery.own && session.recovery.own->by_heartbeat) {
        (void)beat(*session.recovery.own->store, session.recovery.own->area);
    }
    repair(session);
    json out = json::object();
    out["location"] = store->location();
    out["saved"] = std::move(saved);
    out["skipped"] = json(std::move(skipped));
    return out;
}

}  // namespace tarnolite_engine::cmd::recovery
