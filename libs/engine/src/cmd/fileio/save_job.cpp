// Save jobs: the document and encoder parameters a plan encodes, the encode
// itself (with the files of separate artboards), and what a finished save
// does to the open documents.
#include <algorithm>
#include <filesystem>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cmd/fileio/save.hpp"
#include "neighbours.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/metadata.hpp"
#include "tarnolite/doc/node.hpp"
#include "tarnolite/engine/catalogue.hpp"
#include "tarnolite/engine/cmd/export_artboards.hpp"
#include "tarnolite/engine/cmd/export_pipeline.hpp"
#include "tarnolite/engine/cmd/fileio/native.hpp"
#include "tarnolite/engine/cmd/fileio/registry.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::fileio::save {

namespace {

using tarnolite_doc::Document;
using tarnolite_doc::node::Node;
using tarnolite_doc::node::NodePtr;

// The formats that carry the native document itself.
bool carries_native(const Format& format) {
    return format.id == "ai" || format.id == "template" || format.id == "tarnolite";
}

// A save or save-as to a file, not a template: the one kind of save that
// gives the document its file.
bool takes_file(const SaveJob& job) {
    return (job.kind == SaveKind::Save || job.kind == SaveKind::SaveAs) && job.format->id != "template" &&
           job.path.has_value();
}

nlohmann::json to_object(const OptionMap& options) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, value] : options) out[key] = value.get();
    return out;
}

// Ids of the placed-document nodes under `children` whose stored file path
// is `path` byte for byte, in pre-order.
void placed_ids(const tarnolite_doc::node::ChildList& children, const std::string& path,
                std::vector<std::uint64_t>& out) {
    for (const NodePtr& child : children) {
        if (!child) continue;
        if (const auto* placed = child->kind.if_placed(); placed && placed->link.path == path) {
            out.push_back(child->id.value);
        }
        if (const auto* nested = child->kind.children()) placed_ids(*nested, path, out);
    }
}

void refresh_placed(Session& session, std::uint64_t serial, const std::string& target) {
    std::error_code ec;
    std::filesystem::path absolute = std::filesystem::absolute(target, ec);
    const std::string path = ec ? target : absolute.string();
    const CommandSpec* update = find_command("links.update");
    if (!update || !update->run) return;
    for (std::size_t i = 0; i < session.documents.size(); ++i) {
        if (session.documents[i].uid == serial) continue;
        std::vector<std::uint64_t> ids;
        placed_ids(session.documents[i].document->layers, path, ids);
        if (ids.empty()) continue;
        const auto former = session.active_index;
        session.active_index = i;
        // The refresh never fails the save: its answer and error are dropped.
        (void)update->run(Command(session, *update), nlohmann::json{{"ids", ids}});
        if (former && *former < session.documents.size()) session.active_index = former;
    }
}

}  // namespace

EngineResult<SaveJob> save_job(Session& session, const SavePlan& plan) {
    if (plan.path && (plan.kind == SaveKind::Save || plan.kind == SaveKind::SaveAs) &&
        plan.format->id != "template") {
        std::optional<std::int64_t> seconds;
        switch (plan.modified.kind) {
            case DateParam::Kind::Seconds: seconds = plan.modified.seconds; break;
            case DateParam::Kind::Clear: break;
            case DateParam::Kind::Absent: seconds = tarnolite_doc::metadata::now_unix(); break;
        }
        session.note_journal("modified", seconds ? nlohmann::json(*seconds) : nlohmann::json(nullptr));
        if (seconds) {
            DocState* state = session.active_doc();
            if (!state) return std::unexpected(EngineError::no_document());
            // Stamped in place of the shared document, without an undo step:
            // the date belongs to the save, not to an edit.
            auto stamped = std::make_shared<Document>(*state->document);
            if (!stamped->metadata.created) stamped->metadata.created = *seconds;
            stamped->metadata.modified = *seconds;
            state->document = std::move(stamped);
        }
    }
    const DocState* state = session.active_doc();
    if (!state) return std::unexpected(EngineError::no_document());
    return job_for(session, *state, plan);
}

EngineResult<SaveJob> job_for(const Session& session, const DocState& state, const SavePlan& plan) {
    const std::string_view id = command_id(plan.kind);
    const Format& format = *plan.format;

    SaveJob job;
    job.kind = plan.kind;
    job.format = plan.format;
    job.options = plan.options;
    job.path = plan.path;
    job.name = plan.name;
    job.folder = plan.folder;
    job.modified = plan.modified;
    job.snapshot = state.document;
    job.document = state.document;

    if (carries_native(format)) {
        const Document& doc = *state.document;
        const std::optional<std::vector<tarnolite_doc::node::NodeId>> rows = state.open_rows.saved(doc);
        if (doc.last_view != state.last_view || doc.layers_open != rows) {
            auto copy = std::make_shared<Document>(doc);
            copy->last_view = state.last_view;
            copy->layers_open = rows;
            job.document = std::move(copy);
        }
        // Linked files also store their paths relative to the target's
        // folder once the link commands are part of the program.
    }

    nlohmann::json params = to_object(plan.options);
    if ((format.id == "svg" || format.id == "svgz") && !params.contains("hiddenLayers")) params["hiddenLayers"] = true;

    if (format.id == "template" || format.id == "tarnolite") {
        // The preference is the default of saves (the option row says so),
        // so the encoder gets the completed parameters too; the remembered
        // options stay as given.
        params = native::with_compression_pref(session.prefs, params);
        TARNOLITE_TRY(native::save_options(id, format.label, *job.document, params));
    }

    if (carries_native(format) && params.is_object()) {
        const auto separate = params.find("separateArtboards");
        if (separate != params.end() && *separate == true) {
            encode::ArtboardPick pick;
            if (const auto range = params.find("range"); range != params.end() && range->is_string()) {
                std::string text = range->get<std::string>();
                const auto first = text.find_first_not_of(" \t\n\r\f\v");
                const auto last = text.find_last_not_of(" \t\n\r\f\v");
                if (first != std::string::npos) pick.range = text.substr(first, last - first + 1);
            }
            const std::size_t count = job.document->artboards.size();
            auto list = pick.resolve(count);
            if (!list) return std::unexpected(bad(id, std::move(list).error()));
            if (*list) {
                job.artboards = std::move(**list);
            } else {
                for (std::size_t i = 0; i < count; ++i) job.artboards.push_back(i);
            }
        }
    }
    // PDF presets are expanded here once the PDF writer is part of the program.
    job.params = std::move(params);
    return job;
}

EngineResult<encode::Encoded> SaveJob::encode_one(const Document& doc) const {
    encode::Encoded out = TARNOLITE_TRY(encode::encode_all(doc, format->id, params.get()));
    if (out.files.size() != 1) {
        return std::unexpected(
            bad(command_id(kind), "Save writes one artboard: name one, or export several with document.export"));
    }
    return out;
}

EngineResult<encode::Encoded> SaveJob::encode() const {
    encode::Encoded out = TARNOLITE_TRY(encode_one(*document));
    for (std::size_t index : artboards) {
        Document clone = *document;
        tarnolite_doc::Artboard board = document->artboards[index];
        const tarnolite_geom::Rect rect = board.rect;
        clone.artboards = std::vector<tarnolite_doc::Artboard>{std::move(board)};
        clone.last_view.reset();
        clone.layers_open.reset();
        for (NodePtr& layer : clone.layers) keep_on(layer, rect);
        encode::Encoded one = TARNOLITE_TRY(encode_one(clone));
        out.files.push_back(encode::EncodedFile{index, std::move(one.files.front().bytes)});
    }
    if (format->id == "pdf" || format->id == "svg" || format->id == "svgz") {
        out.warnings.insert(out.warnings.begin(),
                            fmt::format("{} keeps the artwork but not everything a Tarnolite document holds "
                                        "(editable effects, symbols, swatches, styles): save as Tarnolite to keep it "
                                        "all editable",
                                        format->label));
    }
    return out;
}

void keep_on(NodePtr& node, const tarnolite_geom::Rect& rect) {
    if (!node) return;
    Node& own = tarnolite_doc::node::make_mut(node);
    auto* children = own.kind.children_mut();
    if (!children) return;
    auto touches = [&](const NodePtr& child) {
        if (!child) return false;
        if (child->kind.get_if<tarnolite_doc::node::NodeKind::Layer>()) return true;
        const auto bounds = child->visual_bounds();
        return bounds && rect.x1 >= bounds->x0 && rect.y1 >= bounds->y0 && bounds->x1 >= rect.x0 &&
               bounds->y1 >= rect.y0;
    };
    tarnolite_doc::node::ChildList kept;
    for (const NodePtr& child : *children) {
        if (touches(child)) kept.push_back(child);
    }
    *children = std::move(kept);
    for (NodePtr& child : *children) {
        if (child->kind.get_if<tarnolite_doc::node::NodeKind::Layer>()) keep_on(child, rect);
    }
}

void SaveJob::finish(DocState& state) const {
    if (!takes_file(*this)) return;
    state.file_path = path;
    state.format = std::string(format->id);
    state.format_options = options;
    state.converted = false;
    state.recovered = false;
    state.saved = snapshot;
}

void SaveJob::complete(Session& session, std::uint64_t serial) const {
    for (DocState& state : session.documents) {
        if (state.uid == serial) {
            finish(state);
            break;
        }
    }
    if (takes_file(*this)) neighbours::recovery_forget(session, serial);
    if (path && (format->id == "tarnolite" || format->id == "template")) refresh_placed(session, serial, *path);
}

}  // namespace tarnolite_engine::cmd::fileio::save
