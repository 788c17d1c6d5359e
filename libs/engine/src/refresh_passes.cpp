#include "refresh_passes.hpp"

#include "tarnolite/doc/document.hpp"

namespace tarnolite_engine::passes {

using tarnolite_doc::Document;

namespace {

// Passes whose subsystems are not part of the program yet do nothing.
void inline_symbols(const Document&, Document&) {}
void text_wrap(const Document&, Document&) {}
void mask_edit_sync(const Document&, Document&) {}
void thread_reflow(const Document&, Document&) {}
void prune_variable_bindings(const Document&, Document&) {}

void prune_assets(const Document&, Document& doc) { doc.prune_assets(); }

bool always(const Document&) { return true; }
bool mask_editing(const Document& doc) { return doc.mask_edit.has_value(); }
bool has_threads(const Document& doc) { return !doc.text_threads.empty(); }
bool has_assets(const Document& doc) { return !doc.assets.empty(); }
bool has_bindings(const Document& doc) { return !doc.variables.bindings.empty(); }

struct RefreshPass {
    bool (*applies)(const Document& doc);
    void (*run)(const Document& before, Document& doc);
};

constexpr RefreshPass REFRESH_PASSES[] = {
    {always, inline_symbols},
    {always, text_wrap},
    {mask_editing, mask_edit_sync},
    {has_threads, thread_reflow},
    {has_assets, prune_assets},
    {has_bindings, prune_variable_bindings},
};

}  // namespace

EngineResult<void> shaper_refresh(const Document&, Document&) { return {}; }

void run_refresh_passes(const Document& before, Document& doc) {
    for (const RefreshPass& pass : REFRESH_PASSES) {
        if (pass.applies(doc)) pass.run(before, doc);
    }
}

}  // namespace tarnolite_engine::passes
