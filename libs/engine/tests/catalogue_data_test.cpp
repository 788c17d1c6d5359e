// The catalogue rows against the shape the catalogue promises: the group
// lists in their order, the per-prefix figures, the shortcut table, the use
// of the enabling checks, and a sample of records checked field by field.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "cmd/catalogue_data.hpp"

namespace {

using tarnolite_engine::cmd::catalogue_records;
using tarnolite_engine::cmd::CatalogueRecord;

const CatalogueRecord* find_record(std::string_view id) {
    for (const CatalogueRecord& row : catalogue_records()) {
        if (row.id == id) return &row;
    }
    return nullptr;
}

std::string_view prefix_of(std::string_view id) { return id.substr(0, id.find('.')); }

std::string_view first_menu_entry(std::string_view menu) { return menu.substr(0, menu.find(" > ")); }

std::vector<std::string_view> menu_entries(std::string_view menu) {
    std::vector<std::string_view> entries;
    if (menu.empty()) return entries;
    for (;;) {
        const auto at = menu.find(" > ");
        entries.push_back(menu.substr(0, at));
        if (at == std::string_view::npos) break;
        menu.remove_prefix(at + 3);
    }
    return entries;
}

bool ends_with_ellipsis(std::string_view label) { return label.ends_with("\u2026"); }

TEST(CatalogueData, HoldsDistinctIdsInCatalogueOrder) {
    const auto rows = catalogue_records();
    ASSERT_EQ(rows.size(), 724u);
    std::set<std::string_view> ids;
    for (const CatalogueRecord& row : rows) {
        SCOPED_TRACE(row.id);
        EXPECT_TRUE(ids.insert(row.id).second) << "duplicate id";
        EXPECT_FALSE(row.id.empty());
        EXPECT_EQ(row.id.find(' '), std::string_view::npos);
        EXPECT_NE(row.id.find('.'), std::string_view::npos);
    }
    EXPECT_EQ(rows.front().id, "file.new");
    EXPECT_EQ(rows.back().id, "perspective.grid.rulers");
    EXPECT_EQ(rows[404].id, "help.discord");
}

struct GroupRun {
    std::string_view group;
    std::size_t count;
    std::size_t first_position;  // from 1
    std::string_view first_id;
};

// The 84 group lists, joined first to last.
const std::vector<GroupRun> GROUP_RUNS = {
    {"edit", 19, 1, "file.new"},
    {"clipboard", 11, 20, "clipboard.exportSvg"},
    {"recolor", 4, 31, "recolor.colors"},
    {"fileio", 17, 35, "document.open"},
    {"create", 13, 52, "shape.rectangle"},
    {"object", 34, 65, "object.transform"},
    {"path", 13, 99, "path.appendAnchor"},
    {"select", 28, 112, "select.all"},
    {"wand", 3, 140, "select.magicWand"},
    {"paint", 7, 143, "paint.setFill"},
    {"stroke", 6, 150, "stroke.set"},
    {"appearance", 14, 156, "appearance.addFill"},
    {"style", 13, 170, "graphicStyle.apply"},
    {"swatch", 15, 183, "swatch.new"},
    {"gradient", 3, 198, "paint.editGradient"},
    {"opacitymask", 13, 201, "transparency.makeOpacityMask"},
    {"layer", 19, 214, "layer.new"},
    {"layerpanel", 13, 233, "layer.merge"},
    {"draw2", 14, 246, "path.freehand"},
    {"xform", 4, 260, "object.distort"},
    {"effectcmd", 7, 264, "effect.apply"},
    {"pathops", 17, 271, "object.pathfinder.unite"},
    {"typecmd", 8, 288, "type.orientation.vertical"},
    {"menucmds", 14, 296, "object.lock.above"},
    {"live", 28, 310, "object.blend.make"},
    {"colorcmds", 10, 338, "edit.colors.invert"},
    {"colormgmt", 13, 348, "edit.colorSettings"},
    {"typemenu", 10, 361, "type.changeCase"},
    {"textedit", 9, 371, "text.editRange"},
    {"inline", 1, 380, "text.insertInline"},
    {"textstyles", 16, 381, "charStyle.list"},
    {"fonts", 5, 397, "text.fonts"},
    {"fontfiles", 3, 402, "text.missingFonts"},
    {"help", 4, 405, "help.discord"},
    {"threads", 4, 409, "text.thread.create"},
    {"textwrap", 3, 413, "object.textWrap.make"},
    {"graph", 3, 416, "graph.create"},
    {"rasterfx", 1, 419, "document.rasterEffectsSettings"},
    {"views", 4, 420, "view.saved.new"},
    {"maskedit", 3, 424, "transparency.editOpacityMask"},
    {"tabs", 3, 427, "text.tabs.set"},
    {"docmenu", 28, 430, "select.same.symbolInstance"},
    {"variablecmds", 19, 458, "variable.define"},
    {"docinfo", 2, 477, "document.info"},
    {"panelcmds", 5, 479, "artboard.reorder"},
    {"buildcmds", 15, 484, "shapeBuilder.merge"},
    {"shaper", 4, 499, "shaper.scribble"},
    {"brushsym", 24, 503, "brush.list"},
    {"patterncmds", 15, 527, "object.pattern.make"},
    {"prefscmds", 4, 542, "prefs.get"},
    {"distortcmds", 20, 546, "stroke.widthPoint.set"},
    {"paint::proxy_specs", 6, 566, "paint.invert"},
    {"overprint", 2, 572, "object.setOverprint"},
    {"swatchlib", 7, 574, "swatch.library.list"},
    {"freeform", 7, 581, "paint.freeform.addPoint"},
    {"flatten", 7, 588, "object.flattenTransparency"},
    {"stylelib", 5, 595, "graphicStyle.libraries"},
    {"library", 15, 600, "library.list"},
    {"expand", 2, 615, "object.expand"},
    {"attributes", 2, 617, "attributes.set"},
    {"newart", 2, 619, "appearance.setNewArtBasic"},
    {"colortheme", 4, 621, "colorTheme.list"},
    {"fileio::pdf", 2, 625, "document.exportPdf"},
    {"docsetup", 1, 627, "document.setup"},
    {"newdoc", 3, 628, "file.newPresets"},
    {"place", 4, 631, "file.place"},
    {"links", 10, 635, "links.check"},
    {"pdfcmds", 5, 645, "pdf.preset.list"},
    {"fileio::dxf", 1, 650, "document.exportDxf"},
    {"fileio::eps", 1, 651, "document.exportEps"},
    {"package", 1, 652, "file.package"},
    {"slices", 19, 653, "object.slice.make"},
    {"print", 3, 672, "print.setup"},
    {"recovery", 4, 675, "file.recovery.save"},
    {"fileio::dxfimport", 1, 679, "document.dxfInfo"},
    {"webexport", 6, 680, "document.exportForWeb"},
    {"assets", 6, 686, "assets.add"},
    {"css", 3, 692, "css.selection"},
    {"printpresets", 5, 695, "print.presets.list"},
    {"printtiling", 3, 700, "view.printTiling"},
    {"plugin", 6, 703, "plugin.list"},
    {"cut", 3, 709, "path.mirrorCut"},
    {"halftone", 1, 712, "object.vectorHalftone"},
    {"perspgrid", 12, 713, "perspective.grid.get"},
};

TEST(CatalogueData, GroupListsFollowEachOtherInOrder) {
    const auto rows = catalogue_records();
    std::vector<GroupRun> runs;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (runs.empty() || runs.back().group != rows[i].group) {
            runs.push_back({rows[i].group, 0, i + 1, rows[i].id});
        }
        ++runs.back().count;
    }
    ASSERT_EQ(runs.size(), GROUP_RUNS.size()) << "a group's rows are split or a group is missing";
    for (std::size_t i = 0; i < runs.size(); ++i) {
        SCOPED_TRACE(GROUP_RUNS[i].group);
        EXPECT_EQ(runs[i].group, GROUP_RUNS[i].group);
        EXPECT_EQ(runs[i].count, GROUP_RUNS[i].count);
        EXPECT_EQ(runs[i].first_position, GROUP_RUNS[i].first_position);
        EXPECT_EQ(runs[i].first_id, GROUP_RUNS[i].first_id);
    }
}

struct PrefixShape {
    std::string_view prefix;
    int records;
    int acting;
    int with_shortcut;
    std::map<std::string_view, int> menus;   // first menu entry ("" for none) -> records
    std::map<std::string_view, int> checks;  // enabling check -> records
};

// One row per id prefix, in the order of the prefix's first record.
const std::vector<PrefixShape> PREFIX_SHAPES = {
    {"file", 23, 18, 9, {{"", 12}, {"File", 11}},
     {{"has_doc", 11}, {"always", 6}, {"recovery::has_store", 4}, {"fileio::save::can_revert", 1}, {"newdoc::has_saved_presets", 1}}},
    {"document", 26, 14, 0, {{"", 20}, {"File", 4}, {"Effect", 1}, {"Window", 1}},
     {{"has_doc", 19}, {"always", 6}, {"has_selection", 1}}},
    {"edit", 26, 26, 12, {{"Edit", 25}, {"", 1}},
     {{"has_selection", 10}, {"has_clipboard", 6}, {"has_doc", 4}, {"has_selection_or_artboard_tool", 2}, {"can_undo", 1}, {"can_redo", 1}, {"has_selection_or_guides", 1}, {"always", 1}}},
    {"clipboard", 11, 0, 0, {{"", 11}},
     {{"has_doc", 6}, {"always", 5}}},
    {"recolor", 4, 1, 0, {{"", 3}, {"Edit", 1}},
     {{"has_selection", 2}, {"has_doc", 1}, {"always", 1}}},
    {"command", 1, 0, 0, {{"", 1}},
     {{"has_doc", 1}}},
    {"shape", 10, 10, 0, {{"", 10}},
     {{"has_doc", 10}}},
    {"path", 32, 32, 2, {{"", 28}, {"Object", 4}},
     {{"has_doc", 20}, {"has_selection", 9}, {"has_anchors", 3}}},
    {"view", 16, 6, 6, {{"View", 13}, {"", 3}},
     {{"has_doc", 11}, {"always", 4}, {"has_selection", 1}}},
    {"text", 27, 19, 0, {{"", 19}, {"Type", 6}, {"Window", 2}},
     {{"has_doc", 15}, {"has_selection", 5}, {"always", 4}, {"threads::has_thread_selection", 2}, {"has_multi", 1}}},
    {"object", 132, 129, 23, {{"Object", 84}, {"", 35}, {"Window", 13}},
     {{"has_selection", 64}, {"has_doc", 33}, {"has_multi", 5}, {"live::has_blend", 5}, {"live::has_envelope", 5}, {"slices::slices_targeted", 5}, {"menucmds::has_image", 3}, {"patterncmds::in_pattern_edit", 3}, {"patterncmds::has_repeat", 3}, {"always", 2}, {"has_selection_or_guides", 1}, {"live::has_mesh", 1}, {"patterncmds::can_edit_pattern", 1}, {"slices::doc_has_slices", 1}}},
    {"select", 47, 46, 6, {{"Select", 38}, {"", 9}},
     {{"has_doc", 23}, {"has_selection", 22}, {"docmenu::has_saved_selection", 2}}},
    {"magicWand", 2, 0, 0, {{"Window", 1}, {"", 1}},
     {{"always", 2}}},
    {"paint", 22, 19, 6, {{"", 21}, {"Window", 1}},
     {{"has_doc", 19}, {"always", 3}}},
    {"transparency", 17, 15, 0, {{"Window", 14}, {"", 3}},
     {{"has_doc", 15}, {"always", 2}}},
    {"stroke", 10, 9, 0, {{"", 9}, {"Window", 1}},
     {{"has_doc", 6}, {"stroke::has_saved_profiles", 2}, {"stroke::can_add_profile", 1}, {"always", 1}}},
    {"appearance", 16, 15, 0, {{"", 9}, {"Window", 7}},
     {{"has_doc", 13}, {"always", 2}, {"has_selection", 1}}},
    {"graphicStyle", 18, 13, 0, {{"Window", 13}, {"", 5}},
     {{"has_doc", 14}, {"always", 4}}},
    {"swatch", 23, 19, 0, {{"Window", 19}, {"", 4}},
     {{"has_doc", 19}, {"always", 3}, {"swatchlib::has_user_folder", 1}}},
    {"gradient", 1, 1, 0, {{"", 1}},
     {{"always", 1}}},
    {"layer", 26, 26, 1, {{"Window", 21}, {"", 5}},
     {{"has_doc", 26}}},
    {"node", 1, 1, 0, {{"", 1}},
     {{"has_doc", 1}}},
    {"artboard", 12, 12, 0, {{"Window", 4}, {"Object", 4}, {"", 4}},
     {{"has_doc", 10}, {"has_selection", 2}}},
    {"eyedropper", 1, 1, 0, {{"", 1}},
     {{"always", 1}}},
    {"effect", 7, 6, 0, {{"", 6}, {"Object", 1}},
     {{"has_doc", 5}, {"always", 1}, {"effectcmd::can_expand", 1}}},
    {"type", 14, 14, 3, {{"Type", 11}, {"", 3}},
     {{"has_selection", 12}, {"has_doc", 2}}},
    {"color", 5, 1, 0, {{"", 5}},
     {{"always", 4}, {"has_doc", 1}}},
    {"charStyle", 8, 7, 0, {{"", 4}, {"Window", 4}},
     {{"has_doc", 8}}},
    {"paraStyle", 8, 7, 0, {{"", 4}, {"Window", 4}},
     {{"has_doc", 8}}},
    {"help", 4, 0, 0, {{"Help", 3}, {"", 1}},
     {{"always", 4}}},
    {"graph", 3, 3, 0, {{"Object", 2}, {"", 1}},
     {{"has_selection", 2}, {"has_doc", 1}}},
    {"guide", 5, 4, 0, {{"", 5}},
     {{"docmenu::guides_unlocked", 3}, {"has_doc", 2}}},
    {"variable", 9, 8, 0, {{"Window", 7}, {"", 2}},
     {{"has_doc", 7}, {"has_selection", 2}}},
    {"dataset", 10, 9, 0, {{"Window", 9}, {"", 1}},
     {{"has_doc", 10}}},
    {"shapeBuilder", 2, 1, 0, {{"", 2}},
     {{"patterncmds::has_selection_or_ids", 2}}},
    {"livePaint", 7, 6, 1, {{"Object", 4}, {"", 3}},
     {{"patterncmds::has_selection_or_ids", 4}, {"has_doc", 3}}},
    {"imageTrace", 6, 5, 0, {{"Object", 4}, {"", 2}},
     {{"patterncmds::has_selection_or_ids", 5}, {"always", 1}}},
    {"shaper", 4, 4, 0, {{"", 2}, {"Object", 2}},
     {{"has_doc", 4}}},
    {"brush", 10, 8, 0, {{"", 10}},
     {{"has_doc", 9}, {"has_selection", 1}}},
    {"symbol", 13, 11, 0, {{"", 13}},
     {{"has_doc", 8}, {"has_selection", 5}}},
    {"pattern", 4, 3, 0, {{"", 3}, {"Window", 1}},
     {{"has_doc", 3}, {"patterncmds::has_selection_or_ids", 1}}},
    {"prefs", 4, 0, 0, {{"", 4}},
     {{"always", 4}}},
    {"perspective", 25, 18, 1, {{"", 25}},
     {{"has_doc", 18}, {"always", 6}, {"has_selection", 1}}},
    {"attributes", 2, 1, 0, {{"", 2}},
     {{"has_doc", 2}}},
    {"flattener", 6, 0, 0, {{"", 6}},
     {{"always", 5}, {"has_doc", 1}}},
    {"library", 15, 11, 0, {{"", 15}},
     {{"always", 13}, {"has_doc", 2}}},
    {"colorTheme", 4, 3, 0, {{"Window", 3}, {"", 1}},
     {{"always", 2}, {"colortheme::has_themes", 1}, {"has_doc", 1}}},
    {"image", 1, 0, 0, {{"", 1}},
     {{"has_doc", 1}}},
    {"links", 10, 7, 0, {{"", 10}},
     {{"has_doc", 10}}},
    {"pdf", 5, 0, 0, {{"", 5}},
     {{"always", 5}}},
    {"slice", 1, 0, 0, {{"", 1}},
     {{"has_doc", 1}}},
    {"print", 9, 2, 0, {{"", 9}},
     {{"always", 5}, {"has_doc", 4}}},
    {"webExport", 4, 0, 0, {{"", 4}},
     {{"always", 4}}},
    {"assets", 6, 5, 0, {{"", 5}, {"Object", 1}},
     {{"has_doc", 6}}},
    {"css", 3, 1, 0, {{"", 3}},
     {{"has_doc", 3}}},
    {"plugin", 6, 1, 0, {{"", 5}, {"Object", 1}},
     {{"always", 5}, {"has_doc", 1}}},
};

TEST(CatalogueData, EachPrefixHasItsShape) {
    std::vector<std::string_view> order;
    std::map<std::string_view, PrefixShape> seen;
    for (const CatalogueRecord& row : catalogue_records()) {
        const auto prefix = prefix_of(row.id);
        auto [it, fresh] = seen.try_emplace(prefix, PrefixShape{prefix, 0, 0, 0, {}, {}});
        if (fresh) order.push_back(prefix);
        PrefixShape& shape = it->second;
        ++shape.records;
        shape.acting += row.acting ? 1 : 0;
        shape.with_shortcut += row.shortcut.empty() ? 0 : 1;
        ++shape.menus[first_menu_entry(row.menu)];
        ++shape.checks[row.check];
    }
    ASSERT_EQ(order.size(), PREFIX_SHAPES.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        const PrefixShape& want = PREFIX_SHAPES[i];
        SCOPED_TRACE(want.prefix);
        EXPECT_EQ(order[i], want.prefix);
        const PrefixShape& got = seen[want.prefix];
        EXPECT_EQ(got.records, want.records);
        EXPECT_EQ(got.acting, want.acting);
        EXPECT_EQ(got.with_shortcut, want.with_shortcut);
        EXPECT_EQ(got.menus, want.menus);
        EXPECT_EQ(got.checks, want.checks);
    }
}

// The 70 shortcuts, in catalogue order.
const std::vector<std::pair<std::string_view, std::string_view>> SHORTCUTS = {
    {"file.close", "Cmd+W"},
    {"edit.undo", "Cmd+Z"},
    {"edit.redo", "Cmd+Shift+Z"},
    {"edit.cut", "Cmd+X"},
    {"edit.copy", "Cmd+C"},
    {"edit.paste", "Cmd+V"},
    {"edit.pasteInFront", "Cmd+F"},
    {"edit.pasteInBack", "Cmd+B"},
    {"edit.pasteInPlace", "Cmd+Shift+V"},
    {"edit.pasteOnAllArtboards", "Cmd+Alt+Shift+V"},
    {"edit.clear", "Delete"},
    {"file.saveAs", "Cmd+Shift+S"},
    {"file.saveCopy", "Cmd+Alt+S"},
    {"file.newFromTemplate", "Cmd+Shift+N"},
    {"file.revert", "F12"},
    {"view.drawMode", "Shift+D"},
    {"object.move", "Cmd+Shift+M"},
    {"object.transformAgain", "Cmd+D"},
    {"object.arrange.bringToFront", "Cmd+Shift+]"},
    {"object.arrange.bringForward", "Cmd+]"},
    {"object.arrange.sendBackward", "Cmd+["},
    {"object.arrange.sendToBack", "Cmd+Shift+["},
    {"object.group", "Cmd+G"},
    {"object.ungroup", "Cmd+Shift+G"},
    {"object.lock", "Cmd+2"},
    {"object.unlockAll", "Cmd+Alt+2"},
    {"object.hide", "Cmd+3"},
    {"object.showAll", "Cmd+Alt+3"},
    {"object.compoundPath.make", "Cmd+8"},
    {"object.compoundPath.release", "Cmd+Alt+Shift+8"},
    {"object.clippingMask.make", "Cmd+7"},
    {"object.clippingMask.release", "Cmd+Alt+7"},
    {"path.join", "Cmd+J"},
    {"path.average", "Cmd+Alt+J"},
    {"select.all", "Cmd+A"},
    {"select.allOnArtboard", "Cmd+Alt+A"},
    {"select.none", "Cmd+Shift+A"},
    {"select.reselect", "Cmd+6"},
    {"select.nextAbove", "Cmd+Alt+]"},
    {"select.nextBelow", "Cmd+Alt+["},
    {"paint.swap", "Shift+X"},
    {"paint.default", "D"},
    {"paint.toggleActive", "X"},
    {"paint.none", "/"},
    {"layer.new", "Cmd+L"},
    {"type.createOutlines", "Cmd+Shift+O"},
    {"object.transformEach", "Cmd+Alt+Shift+D"},
    {"object.blend.make", "Cmd+Alt+B"},
    {"object.blend.release", "Cmd+Alt+Shift+B"},
    {"object.envelope.makeWithWarp", "Cmd+Alt+Shift+W"},
    {"object.envelope.makeWithMesh", "Cmd+Alt+M"},
    {"object.envelope.makeWithTopObject", "Cmd+Alt+C"},
    {"edit.colorSettings", "Cmd+Shift+K"},
    {"view.overprintPreview", "Cmd+Alt+Shift+Y"},
    {"edit.pasteWithoutFormatting", "Cmd+Alt+V"},
    {"type.size.increase", "Cmd+Shift+."},
    {"type.size.decrease", "Cmd+Shift+,"},
    {"view.transparencyGrid", "Cmd+Shift+D"},
    {"view.guides.make", "Cmd+5"},
    {"view.guides.release", "Cmd+Alt+5"},
    {"view.guides.lock", "Cmd+Alt+;"},
    {"file.closeAll", "Cmd+Alt+W"},
    {"file.info", "Cmd+Alt+Shift+I"},
    {"livePaint.make", "Cmd+Alt+X"},
    {"object.pattern.edit", "Cmd+Shift+F8"},
    {"perspective.grid.show", "Cmd+Shift+I"},
    {"paint.lastColor", ","},
    {"paint.lastGradient", "."},
    {"file.place", "Cmd+Shift+P"},
    {"file.print", "Cmd+P"},
};

TEST(CatalogueData, ShortcutsMatchTheShortcutTable) {
    std::vector<std::pair<std::string_view, std::string_view>> got;
    for (const CatalogueRecord& row : catalogue_records()) {
        if (!row.shortcut.empty()) got.emplace_back(row.id, row.shortcut);
    }
    EXPECT_EQ(got, SHORTCUTS);

    // Notation: modifiers Cmd, Alt, Shift in that order, then one key.
    std::set<std::string_view> keys;
    for (const auto& [id, shortcut] : got) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(keys.insert(shortcut).second) << "shortcut shared";
        std::string_view rest = shortcut;
        for (std::string_view modifier : {"Cmd+", "Alt+", "Shift+"}) {
            if (rest.size() > modifier.size() && rest.starts_with(modifier)) rest.remove_prefix(modifier.size());
        }
        EXPECT_FALSE(rest.empty());
        EXPECT_EQ(rest.find('+'), std::string_view::npos) << "modifier out of order or unknown";
        EXPECT_EQ(shortcut.find("Ctrl"), std::string_view::npos);
    }
}

TEST(CatalogueData, TotalsOfTheWholeCatalogue) {
    int acting = 0, on_no_menu = 0, ellipsis = 0, brace = 0;
    std::vector<std::string_view> same_as;
    std::size_t shortest = SIZE_MAX, longest = 0;
    for (const CatalogueRecord& row : catalogue_records()) {
        acting += row.acting ? 1 : 0;
        on_no_menu += row.menu.empty() ? 1 : 0;
        ellipsis += ends_with_ellipsis(row.label) ? 1 : 0;
        brace += row.params.starts_with('{') ? 1 : 0;
        if (row.params.starts_with("same as ")) same_as.push_back(row.id);
        shortest = std::min(shortest, row.params.size());
        longest = std::max(longest, row.params.size());
    }
    EXPECT_EQ(acting, 578);
    EXPECT_EQ(on_no_menu, 379);
    EXPECT_EQ(ellipsis, 68);
    EXPECT_EQ(brace, 720);
    EXPECT_EQ(same_as, (std::vector<std::string_view>{"paint.setStroke", "appearance.addEffect",
                                                       "object.convertDocumentColorMode",
                                                       "imageTrace.makeAndExpand"}));
    EXPECT_EQ(shortest, 2u);
    EXPECT_EQ(longest, 5367u);
}

TEST(CatalogueData, EveryRowIsWellFormed) {
    for (const CatalogueRecord& row : catalogue_records()) {
        SCOPED_TRACE(row.id);
        EXPECT_FALSE(row.group.empty());
        EXPECT_FALSE(row.label.empty());
        EXPECT_EQ(row.label.find_first_of("\"`"), std::string_view::npos);
        EXPECT_FALSE(row.check.empty());
        const auto entries = menu_entries(row.menu);
        EXPECT_LE(entries.size(), 3u);
        for (std::string_view entry : entries) {
            EXPECT_FALSE(entry.empty());
            EXPECT_FALSE(entry.starts_with(' ') || entry.ends_with(' ')) << row.menu;
        }
    }
}

// How many records use each enabling check, and which records use the rarer ones.
TEST(CatalogueData, EnablingChecksAreUsedAsDeclared) {
    const std::map<std::string_view, int> counts = {
        {"always", 107}, {"has_doc", 398}, {"has_selection", 140}, {"has_selection_or_guides", 2},
        {"has_selection_or_artboard_tool", 2}, {"has_multi", 6}, {"has_clipboard", 6}, {"has_anchors", 3},
        {"can_undo", 1}, {"can_redo", 1},
        {"patterncmds::has_selection_or_ids", 12}, {"live::has_blend", 5}, {"live::has_envelope", 5},
        {"slices::slices_targeted", 5}, {"recovery::has_store", 4}, {"menucmds::has_image", 3},
        {"docmenu::guides_unlocked", 3}, {"patterncmds::in_pattern_edit", 3}, {"patterncmds::has_repeat", 3},
        {"threads::has_thread_selection", 2}, {"stroke::has_saved_profiles", 2},
        {"docmenu::has_saved_selection", 2}, {"stroke::can_add_profile", 1}, {"patterncmds::can_edit_pattern", 1},
        {"live::has_mesh", 1}, {"effectcmd::can_expand", 1}, {"fileio::save::can_revert", 1},
        {"slices::doc_has_slices", 1}, {"swatchlib::has_user_folder", 1}, {"colortheme::has_themes", 1},
        {"newdoc::has_saved_presets", 1},
    };
    std::map<std::string_view, int> got;
    for (const CatalogueRecord& row : catalogue_records()) ++got[row.check];
    EXPECT_EQ(got, counts);

    const std::vector<std::pair<std::string_view, std::vector<std::string_view>>> users = {
        {"can_undo", {"edit.undo"}},
        {"can_redo", {"edit.redo"}},
        {"has_selection_or_artboard_tool", {"edit.cut", "edit.copy"}},
        {"has_selection_or_guides", {"edit.clear", "object.nudge"}},
        {"has_clipboard", {"edit.paste", "edit.pasteInFront", "edit.pasteInBack", "edit.pasteInPlace",
                           "edit.pasteOnAllArtboards", "edit.pasteWithoutFormatting"}},
        {"has_anchors", {"path.deleteAnchors", "path.cutAtAnchors", "path.removeAnchors"}},
        {"has_multi", {"object.clippingMask.make", "object.distribute", "object.distributeSpacing",
                       "object.pathfinder.crop", "object.envelope.makeWithTopObject", "text.thread.create"}},
        {"live::has_blend", {"object.blend.release", "object.blend.expand", "object.blend.replaceSpine",
                             "object.blend.reverseSpine", "object.blend.reverseFrontToBack"}},
        {"recovery::has_store",
         {"file.recovery.save", "file.recovery.list", "file.recovery.restore", "file.recovery.discard"}},
        {"fileio::save::can_revert", {"file.revert"}},
        {"effectcmd::can_expand", {"effect.expandAppearance"}},
    };
    for (const auto& [check, ids] : users) {
        SCOPED_TRACE(check);
        std::vector<std::string_view> got_ids;
        for (const CatalogueRecord& row : catalogue_records()) {
            if (row.check == check) got_ids.push_back(row.id);
        }
        std::vector<std::string_view> want = ids;
        std::sort(want.begin(), want.end());
        std::sort(got_ids.begin(), got_ids.end());
        EXPECT_EQ(got_ids, want);
    }
}

void expect_record(const CatalogueRecord& want) {
    SCOPED_TRACE(want.id);
    const CatalogueRecord* got = find_record(want.id);
    ASSERT_NE(got, nullptr);
    EXPECT_EQ(got->group, want.group);
    EXPECT_EQ(got->label, want.label);
    EXPECT_EQ(got->menu, want.menu);
    EXPECT_EQ(got->params, want.params);
    EXPECT_EQ(got->shortcut, want.shortcut);
    EXPECT_EQ(got->acting, want.acting);
    EXPECT_EQ(got->check, want.check);
}

TEST(CatalogueData, HelpRecordsInFull) {
    const CatalogueRecord help[] = {
        {"help", "help.discord", "Contact Morvaxe Labs", "Help", "{} → {url} Morvaxe Labs contact page", "", false,
         "always"},
        {"help", "help.website", "Morvaxe Labs Website", "Help", "{} → {url}", "", false, "always"},
        {"help", "help.appPage", "Tarnolite on morvaxe.com", "Help", "{} → {url} this app's page", "", false,
         "always"},
        {"help", "help.links", "Links", "", "{} → {discord, website, appPage}", "", false, "always"},
    };
    for (const CatalogueRecord& row : help) expect_record(row);
    const auto rows = catalogue_records();
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(rows[404 + i].id, help[i].id);
}

TEST(CatalogueData, RecordsQuotedInFull) {
    const CatalogueRecord quoted[] = {
        {"edit", "file.close", "Close", "File", "{index?}", "Cmd+W", true, "has_doc"},
        {"edit", "document.activate", "Activate Document", "", "{index}", "", true, "always"},
        {"edit", "document.inspect", "Inspect Document", "",
         "{depth?, childLimit?} → layer tree, artboards, selection, history (a sliced tree reports childCount)", "",
         false, "has_doc"},
        {"edit", "edit.undo", "Undo", "Edit", "{}", "Cmd+Z", true, "can_undo"},
        {"edit", "edit.copy", "Copy", "Edit", "{} (the Artboard tool chosen: artboard.copy)", "Cmd+C", true,
         "has_selection_or_artboard_tool"},
        {"edit", "edit.clear", "Clear", "Edit",
         "{ids?} delete the objects `ids`, else the selection (direct-selected anchors, else objects, else ruler "
         "guides)",
         "Delete", true, "has_selection_or_guides"},
        {"object", "object.arrange.bringToFront", "Bring to Front", "Object > Arrange", "{}", "Cmd+Shift+]", true,
         "has_selection"},
        {"paint", "paint.none", "None", "", "{} set the active proxy (fill or stroke) to None", "/", true, "has_doc"},
        {"docmenu", "view.guides.lock", "Lock Guides", "View > Guides",
         "{locked?: bool} toggle (or set) the session's guide lock → {locked}", "Cmd+Alt+;", false, "has_doc"},
        {"textstyles", "charStyle.new", "New Character Style", "Window > Type > Character Styles",
         "{name?, attrs?: {…}} (default attrs: the selected text's) → {name}", "", true, "has_doc"},
        {"wand", "magicWand.set", "Magic Wand Options", "Window > Magic Wand",
         "{fillColor?, fillTolerance?: 0-255, strokeColor?, strokeTolerance?: 0-255, strokeWeight?, weightTolerance?: "
         "pt, opacity?, opacityTolerance?: %, blendingMode?, reset?: bool} → the settings",
         "", false, "always"},
    };
    for (const CatalogueRecord& row : quoted) expect_record(row);
}

TEST(CatalogueData, SpotChecksAcrossGroups) {
    // Texts with quotation marks, arrows and ellipses of their own survive unchanged.
    const CatalogueRecord* file_new = find_record("file.new");
    ASSERT_NE(file_new, nullptr);
    EXPECT_TRUE(file_new->params.starts_with("{preset?: a name from file.newPresets"));
    EXPECT_NE(file_new->params.find(R"(width?: pt=612|"210 mm")"), std::string_view::npos);
    EXPECT_TRUE(file_new->params.ends_with("→ {index, previewMode}; the size is remembered in file.newPresets' Recent"));

    const CatalogueRecord* open = find_record("document.open");
    ASSERT_NE(open, nullptr);
    EXPECT_NE(open->params.find(R"(pages?: "2-3, 5" (1-based)"), std::string_view::npos);

    const CatalogueRecord* stroke = find_record("paint.setStroke");
    ASSERT_NE(stroke, nullptr);
    EXPECT_EQ(stroke->params, "same as paint.setFill, for the stroke (item?: the stroke item to set)");

    const CatalogueRecord* proof = find_record("view.proofSetup");
    ASSERT_NE(proof, nullptr);
    EXPECT_EQ(proof->menu, "View > Proof Setup");
    EXPECT_FALSE(proof->acting);

    // Character and paragraph styles are twins: same params word for word.
    for (std::string_view word : {"list", "new", "apply", "redefine", "setAttrs", "duplicate", "rename", "delete"}) {
        SCOPED_TRACE(word);
        const CatalogueRecord* character = find_record(std::string("charStyle.") + std::string(word));
        const CatalogueRecord* paragraph = find_record(std::string("paraStyle.") + std::string(word));
        ASSERT_NE(character, nullptr);
        ASSERT_NE(paragraph, nullptr);
        EXPECT_EQ(character->params, paragraph->params);
        EXPECT_EQ(character->acting, paragraph->acting);
    }
}

}  // namespace
