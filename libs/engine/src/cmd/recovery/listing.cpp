// Listing, restoring and discarding recovery copies. Listing only reads;
// restore and discard take only areas whose owner has gone and keep those
// areas locked while they work.
#include <algorithm>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cmd/param_fields.hpp"
#include "cmd/recovery/native_io.hpp"
#include "cmd/recovery/recovery.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::recovery {

namespace {

using json = nlohmann::json;

constexpr std::string_view RESTORABLE_FORMATS[] = {"tarnolite", "template", "pdf", "svg", "svgz", "ai"};

std::string text_of(const Bytes& bytes) { return {bytes.begin(), bytes.end()}; }

Meta meta_of(RecoveryStore& store, const std::string& stem) {
    auto bytes = store.read(stem + ".json");
    if (!bytes) return {};
    return Meta::parse(text_of(*bytes)).value_or(Meta{});
}

std::string_view last_part(std::string_view stem) {
    const std::size_t slash = stem.rfind('/');
    return slash == std::string_view::npos ? stem : stem.substr(slash + 1);
}

json optional_json(const std::optional<std::string>& value) { return value ? json(*value) : json(nullptr); }

// Restore and discard take one copy by its `file`, else every abandoned one.
struct TargetParams {
    std::optional<std::string> file;
};
constexpr ParamField TARGET_FIELDS[] = {
    param<&TargetParams::file, lenient_text>("file"),
};

EngineError store_error(std::string text) { return EngineError::message_text(std::move(text)); }

// Removes the areas left behind without any copy (an instance that ended
// after its copies were forgotten). Listing leaves them, as it only reads, so
// restoring and discarding every copy clear them instead.
void tidy_empty_areas(Session& session, RecoveryStore& store) {
    auto ids = store.list();
    auto areas = store.areas();
    if (!ids || !areas) return;
    const std::vector<CopyEntry> copies = copies_in(*ids);
    for (const std::string& area : *areas) {
        const bool has_copy = std::any_of(copies.begin(), copies.end(),
                                          [&](const CopyEntry& entry) { return entry.first == area; });
        if (has_copy) continue;
        Holders holders;
        if (owner(session, store, area, holders, Take::Yes) == AreaOwner::Abandoned) {
            tidy(store, area, std::move(holders));
        }
    }
}

}  // namespace

EngineResult<json> list(const Command& command, const json&) {
    Session& session = command.session();
    const StorePtr store = TARNOLITE_TRY(need_store(command));
    const std::vector<std::string> open = open_copies(session.documents);
    auto ids = store->list();
    if (!ids) return std::unexpected(store_error(std::move(ids).error()));
    const std::vector<CopyEntry> copies = copies_in(*ids);
    auto areas = store->areas();
    if (!areas) return std::unexpected(store_error(std::move(areas).error()));

    json listed = json::array();
    for (const std::string& area : *areas) {
        Holders holders;
        const AreaOwner whose = owner(session, *store, area, holders, Take::No);
        std::vector<const CopyEntry*> here;
        for (const CopyEntry& entry : copies) {
            if (entry.first == area) here.push_back(&entry);
        }
        // Listing only reads: an abandoned area without copies is left for
        // restore or discard to tidy, never removed by merely looking.
        if (here.empty()) continue;
        for (const CopyEntry* entry : here) {
            const std::string& stem = entry->second;
            Meta meta = meta_of(*store, stem);
            json row = json::object();
            row["file"] = stem;
            row["title"] = meta.title.empty() ? std::string(last_part(stem)) : meta.title;
            row["path"] = optional_json(meta.path);
            row["format"] = meta.format;
            row["saved"] = meta.saved ? json(*meta.saved) : json(nullptr);
            row["open"] = whose == AreaOwner::Mine && std::find(open.begin(), open.end(), stem) != open.end();
            row["running"] = whose == AreaOwner::Running;
            listed.push_back(std::move(row));
        }
    }
    json out = json::object();
    out["copies"] = std::move(listed);
    out["location"] = store->location();
    return out;
}

EngineResult<std::vector<Target>> targets(const Command& command, RecoveryStore& store,
                                          const std::optional<std::string>& named) {
    Session& session = command.session();
    auto ids = store.list();
    if (!ids) return std::unexpected(store_error(std::move(ids).error()));
    const std::vector<CopyEntry> copies = copies_in(*ids);

    std::vector<std::string> visit;
    if (named) {
        const auto it = std::find_if(copies.begin(), copies.end(),
                                     [&](const CopyEntry& entry) { return entry.second == *named; });
        if (it == copies.end()) {
            return std::unexpected(command.bad(fmt::format("no recovery copy `{}` (see file.recovery.list)", *named)));
        }
        visit.push_back(it->first);
    } else {
        for (const CopyEntry& entry : copies) {
            if (visit.empty() || visit.back() != entry.first) visit.push_back(entry.first);
        }
    }

    std::vector<Target> out;
    for (const std::string& area : visit) {
        Holders holders;
        switch (owner(session, store, area, holders, Take::Yes)) {
            case AreaOwner::Abandoned: {
                Target target{area, {}, std::move(holders)};
                if (named) {
                    target.stems.push_back(*named);
                } else {
                    for (const CopyEntry& entry : copies) {
                        if (entry.first == area) target.stems.push_back(entry.second);
                    }
                }
                out.push_back(std::move(target));
                break;
            }
            case AreaOwner::Mine:
                if (named) {
                    return std::unexpected(command.bad(fmt::format("`{}` is the copy of a document open now", *named)));
                }
                break;
            case AreaOwner::Running:
                if (named) {
                    return std::unexpected(
                        command.bad(fmt::format("`{}` belongs to a Tarnolite that is running", *named)));
                }
                break;
        }
    }
    return out;
}

EngineResult<json> restore_one(Session& session, const StorePtr& store, std::string_view stem_view) {
    const std::string stem(stem_view);
    auto copy = store->read(stem + ".tarnolite");
    if (!copy) return std::unexpected(store_error(std::move(copy).error()));
    auto meta_bytes = store->read(stem + ".json");
    Meta meta = meta_bytes ? Meta::parse(text_of(*meta_bytes)).value_or(Meta{}) : Meta{};
    auto read = native_io::read(*copy);
    if (!read) return std::unexpected(store_error(fmt::format("recovery copy `{}`: {}", stem, read.error())));

    const std::string area = TARNOLITE_TRY(claim(session, store));
    auto ids = store->list();
    if (!ids) return std::unexpected(store_error(std::move(ids).error()));
    std::vector<std::string> taken;
    for (const auto& entry : copies_in(*ids)) taken.push_back(entry.second);
    for (std::string& open : open_copies(session.documents)) taken.push_back(std::move(open));

    const std::string_view base = last_part(stem);
    std::string moved = fmt::format("{}/{}", area, base);
    if (std::find(taken.begin(), taken.end(), moved) != taken.end()) moved = fresh_name(area, base, taken);

    // Written under the new stem before the old one goes, so a failure part
    // way never loses the copy.
    const Bytes no_meta;
    const Bytes& meta_out = meta_bytes ? *meta_bytes : no_meta;
    if (auto done = store->write(moved + ".tarnolite", *copy); !done) return std::unexpected(store_error(done.error()));
    if (auto done = store->write(moved + ".json", meta_out); !done) return std::unexpected(store_error(done.error()));
    if (auto done = store->remove(stem + ".tarnolite"); !done) return std::unexpected(store_error(done.error()));
    if (auto done = store->remove(stem + ".json"); !done) return std::unexpected(store_error(done.error()));

    tarnolite_doc::Document document = std::move(read->document);
    if (document.title.empty()) document.title = meta.title.empty() ? std::string(base) : meta.title;
    json links = native_io::resolve_links(document, meta.path, session.prefs.update_links == "automatically");

    const std::size_t index = session.add_document(std::move(document), meta.path);
    DocState& state = session.documents[index];
    state.recovered = true;
    state.lossy_source = meta.imported_from;
    state.import_warnings = meta.import_losses;
    const bool known = std::find(std::begin(RESTORABLE_FORMATS), std::end(RESTORABLE_FORMATS), meta.format) !=
                       std::end(RESTORABLE_FORMATS);
    state.format = known ? meta.format : "tarnolite";
    state.mark_unsaved();
    state.recovery_copy = RecoveryCopy{moved, state.document};

    json out = json::object();
    out["index"] = index;
    out["title"] = state.title();
    out["file"] = moved;
    out["path"] = optional_json(meta.path);
    out["warnings"] = read->warnings;
    for (auto& [key, value] : links.items()) out[key] = std::move(value);
    return out;
}

EngineResult<json> restore(const Command& command, const json& params) {
    Session& session = command.session();
    const StorePtr store = TARNOLITE_TRY(need_store(command));
    const TargetParams p = TARNOLITE_TRY(read_params<TargetParams>(command, params, TARGET_FIELDS));
    std::vector<Target> chosen = TARNOLITE_TRY(targets(command, *store, p.file));
    const bool named = p.file.has_value();
    json restored = json::array();
    json failed = json::array();
    for (Target& target : chosen) {
        for (const std::string& stem : target.stems) {
            auto one = restore_one(session, store, stem);
            if (one) {
                restored.push_back(std::move(*one));
            } else if (named) {
                return std::unexpected(std::move(one).error());
            } else {
                json row = json::object();
                row["file"] = stem;
                row["error"] = one.error().message();
                failed.push_back(std::move(row));
            }
        }
        tidy(*store, target.area, std::move(target.holders));
    }
    if (!named) tidy_empty_areas(session, *store);
    json out = json::object();
    out["failed"] = std::move(failed);
    out["restored"] = std::move(restored);
    return out;
}

EngineResult<json> discard(const Command& command, const json& params) {
    Session& session = command.session();
    const StorePtr store = TARNOLITE_TRY(need_store(command));
    const TargetParams p = TARNOLITE_TRY(read_params<TargetParams>(command, params, TARGET_FIELDS));
    std::vector<Target> chosen = TARNOLITE_TRY(targets(command, *store, p.file));
    json discarded = json::array();
    for (Target& target : chosen) {
        for (const std::string& stem : target.stems) {
            if (auto done = store->remove(stem + ".tarnolite"); !done) return std::unexpected(store_error(done.error()));
            if (auto done = store->remove(stem + ".json"); !done) return std::unexpected(store_error(done.error()));
            discarded.push_back(stem);
        }
        tidy(*store, target.area, std::move(target.holders));
    }
    if (!p.file) tidy_empty_areas(session, *store);
    json out = json::object();
    out["discarded"] = std::move(discarded);
    return out;
}

}  // namespace tarnolite_engine::cmd::recovery
