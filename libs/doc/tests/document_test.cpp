// New documents, copy-on-write tree edits, identifiers, layers and queries.
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/skip.hpp"

#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "fixtures.hpp"

namespace tarnolite_doc {
namespace {

using namespace testing;
using tarnolite_geom::Rect;

std::vector<std::uint64_t> raw(const std::vector<NodeId>& ids) {
    std::vector<std::uint64_t> out;
    for (auto id : ids) out.push_back(id.value);
    return out;
}

TEST(NewDocument, RgbLetter) {
    const Document doc = Document::create(612, 792);
    EXPECT_EQ(doc.version, 1u);
    EXPECT_EQ(doc.title, "Untitled-1");
    EXPECT_EQ(doc.color_mode, ColorMode::Rgb);
    EXPECT_EQ(doc.units, Unit::Points);
    ASSERT_EQ(doc.artboards.size(), 1u);
    EXPECT_EQ(doc.artboards[0], (Artboard{1, "Artboard 1", {0, 0, 612, 792}, false, false}));
    ASSERT_EQ(doc.layers.size(), 1u);
    const Node& layer = *doc.layers[0];
    EXPECT_EQ(layer.id, NodeId{1});
    EXPECT_EQ(layer.name, "Layer 1");
    EXPECT_EQ(layer.kind.get_if<NodeKind::Layer>()->color, node::LayerColor::preset(0));
    EXPECT_EQ(doc.next_id, NodeId{2});
    const auto defaults = tarnolite_color::swatch::default_swatches(false);
    EXPECT_EQ(doc.swatches, defaults.swatches);
    EXPECT_EQ(doc.swatch_groups, defaults.groups);
    EXPECT_FALSE(doc.swatches.empty());

    ASSERT_EQ(doc.graphic_styles.size(), 4u);
    const char* names[] = {"Default Graphic Style", "Black Outline", "Heavy Ink", "Sunshine"};
    const double widths[] = {1, 1, 4, 2};
    for (std::size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        const auto& style = doc.graphic_styles[i];
        EXPECT_EQ(style.name, names[i]);
        EXPECT_EQ(style.id, i + 1);
        EXPECT_TRUE(style.unit_box);
        ASSERT_EQ(style.appearance.items.size(), 2u);
        EXPECT_DOUBLE_EQ(std::get<appearance::StrokeLayer>(style.appearance.items[1]).width, widths[i]);
    }
    EXPECT_TRUE(std::get<appearance::FillLayer>(doc.graphic_styles[1].appearance.items[0]).paint.is_none());
    EXPECT_EQ(std::get<appearance::FillLayer>(doc.graphic_styles[3].appearance.items[0]).paint.if_solid()->color.to_hex(),
              "#fbb03b");
    EXPECT_TRUE(skip::is_default(doc.setup));
    EXPECT_TRUE(skip::is_default(doc.metadata));
    EXPECT_TRUE(skip::is_default(doc.raster_effects));
    EXPECT_TRUE(skip::is_default(doc.variables));
    EXPECT_TRUE(doc.spot_use_lab && doc.slices_clip_to_artboard);

    // Identical construction compares equal although every node is new storage.
    EXPECT_EQ(doc, Document::create(612, 792));
}

TEST(NewDocument, CmykDiffersOnlyInModeAndSwatches) {
    Document rgb = Document::create(612, 792);
    const Document cmyk = Document::new_with_mode(612, 792, ColorMode::Cmyk);
    const auto defaults = tarnolite_color::swatch::default_swatches(true);
    EXPECT_EQ(cmyk.swatches, defaults.swatches);
    EXPECT_EQ(cmyk.swatch_groups, defaults.groups);
    EXPECT_NE(cmyk.swatches, rgb.swatches);
    rgb.color_mode = ColorMode::Cmyk;
    rgb.swatches = cmyk.swatches;
    rgb.swatch_groups = cmyk.swatch_groups;
    EXPECT_EQ(rgb, cmyk);
    EXPECT_EQ(Document::create(-5, 0).artboards[0].rect, (Rect{0, 0, -5, 0}));
}

// layer 1 [ group 10 [ path 11, group 12 [ path 13, path 14 ] ], path 15 ], layer 2 [ path 20 ]
Document fixture() {
    Document doc = Document::create(100, 100);
    doc.layers.clear();
    doc.layers.push_back(share(layer(1, {share(group(10, {share(rect_path(11, 0, 0, 1, 1)),
                                                            share(group(12, {share(rect_path(13, 2, 2, 3, 3)),
                                                                             share(rect_path(14, 4, 4, 5, 5))}))})),
                                          share(rect_path(15, 10, 10, 20, 20))})));
    doc.layers.push_back(share(layer(2, {share(rect_path(20, 0, 0, 50, 50))})));
    doc.next_id = NodeId{30};
    return doc;
}

TEST(TreeAccess, FindAndPosition) {
    const Document doc = fixture();
    EXPECT_EQ(doc.node(NodeId{14})->id, NodeId{14});
    EXPECT_EQ(doc.node(NodeId{99}), nullptr);
    EXPECT_EQ(doc.index_path(NodeId{14}), (std::vector<std::size_t>{0, 0, 1, 1}));
    EXPECT_EQ(raw(*doc.ancestry(NodeId{13})), (std::vector<std::uint64_t>{1, 10, 12, 13}));
    EXPECT_EQ(doc.parent_of(NodeId{1}), std::nullopt);
    EXPECT_EQ(doc.parent_of(NodeId{12}), NodeId{10});
    EXPECT_EQ(doc.position(NodeId{2}), (Position{std::nullopt, 1, 2}));
    EXPECT_EQ(doc.position(NodeId{15}), (Position{NodeId{1}, 1, 2}));
    EXPECT_EQ(doc.children(std::nullopt), &doc.layers);
    EXPECT_EQ(doc.children(NodeId{15}), nullptr);

    // Nodes outside the layer trees are not found.
    Document with_symbol = fixture();
    with_symbol.symbols.push_back({"s", share(rect_path(77, 0, 0, 1, 1))});
    EXPECT_EQ(with_symbol.node(NodeId{77}), nullptr);
    EXPECT_EQ(with_symbol.remove(NodeId{77}).error().message(), "no such object #77");

    // Duplicates (a file may bring them until the reader repairs it): a fresh
    // index finds the first in pre-order.
    Document dup = fixture();
    make_mut(dup.layers[1]).kind.children_mut()->insert(make_mut(dup.layers[1]).kind.children_mut()->begin(),
                                                         share(rect_path(14, 0, 0, 9, 9)));
    EXPECT_EQ(dup.index_path(NodeId{14}), (std::vector<std::size_t>{0, 0, 1, 1}));
}

TEST(TreeAccess, InsertRemoveMove) {
    Document doc = fixture();
    EXPECT_EQ(doc.insert(NodeId{10}, 99, rect_path(31, 0, 0, 1, 1)), NodeId{31});
    EXPECT_EQ(doc.position(NodeId{31}), (Position{NodeId{10}, 2, 3}));
    const auto bad = doc.insert(NodeId{15}, 0, rect_path(32, 0, 0, 1, 1));
    EXPECT_EQ(bad.error().message(), "object #15 cannot have children");
    EXPECT_EQ(doc.insert(NodeId{99}, 0, rect_path(32, 0, 0, 1, 1)).error().message(), "no such object #99");

    const Document before = doc;
    EXPECT_EQ(doc.move_node(NodeId{10}, NodeId{12}, 0).error().message(), "cannot move an object into itself");
    EXPECT_EQ(doc.move_node(NodeId{10}, NodeId{10}, 0).error().message(), "cannot move an object into itself");
    EXPECT_EQ(doc.move_node(NodeId{11}, NodeId{98}, 0).error().message(), "no such object #98");
    EXPECT_EQ(doc.move_node(NodeId{97}, std::nullopt, 0).error().message(), "no such object #97");
    EXPECT_EQ(doc, before);

    // Moving within the same parent counts positions after the removal.
    Document m = Document::create(1, 1);
    m.layers = {share(layer(1, {})), share(layer(2, {})), share(layer(3, {}))};
    ASSERT_TRUE(m.move_node(NodeId{1}, std::nullopt, 2));
    EXPECT_EQ(raw({m.layers[0]->id, m.layers[1]->id, m.layers[2]->id}), (std::vector<std::uint64_t>{2, 3, 1}));
    m.layers = {share(layer(1, {})), share(layer(2, {})), share(layer(3, {}))};
    ASSERT_TRUE(m.move_node(NodeId{1}, std::nullopt, 1));
    EXPECT_EQ(raw({m.layers[0]->id, m.layers[1]->id, m.layers[2]->id}), (std::vector<std::uint64_t>{2, 1, 3}));

    // A removed subtree moves elsewhere without being copied.
    Document r = fixture();
    const auto removed = r.remove(NodeId{1});
    ASSERT_TRUE(removed);
    EXPECT_EQ((*removed)->count(), 7u);
    const Node* group12 = (*removed)->kind.get_if<NodeKind::Layer>()->children[0]->kind.get_if<NodeKind::Group>()->children[1].get();
    ASSERT_TRUE(r.children_mut(NodeId{2}));
    (*r.children_mut(NodeId{2}))->push_back(*removed);
    EXPECT_EQ(r.node(NodeId{12}), group12);
}

TEST(CopyOnWrite, EditCopiesOnlyThePath) {
    const Document snapshot = fixture();
    Document doc = snapshot;
    EXPECT_EQ(doc.layers[0].get(), snapshot.layers[0].get());

    Node* target = doc.node_mut(NodeId{13});
    ASSERT_NE(target, nullptr);
    target->name = "edited";
    EXPECT_FALSE(snapshot.node(NodeId{13})->name);
    EXPECT_EQ(doc.node(NodeId{13})->name, "edited");
    // The path 1 > 10 > 12 > 13 is new storage; its siblings are shared.
    for (std::uint64_t id : {1, 10, 12, 13}) EXPECT_NE(doc.node(NodeId{id}), snapshot.node(NodeId{id})) << id;
    for (std::uint64_t id : {2, 11, 14, 15, 20}) EXPECT_EQ(doc.node(NodeId{id}), snapshot.node(NodeId{id})) << id;
    // Repeated edits within one change copy nothing more.
    const Node* once = doc.node(NodeId{12});
    doc.node_mut(NodeId{14})->locked = true;
    EXPECT_EQ(doc.node(NodeId{12}), once);
}

// A large tree: 20 layers of 50 groups of 100 paths; one edit deep inside
// leaves every untouched subtree pointer-equal with the previous version.
TEST(CopyOnWrite, LargeTreeSharesUntouchedSubtrees) {
    Document doc = Document::create(1000, 1000);
    doc.layers.clear();
    std::uint64_t next = 1;
    for (int l = 0; l < 20; ++l) {
        node::ChildList groups;
        const std::uint64_t layer_id = next++;
        for (int g = 0; g < 50; ++g) {
            node::ChildList paths;
            const std::uint64_t group_id = next++;
            for (int p = 0; p < 100; ++p) paths.push_back(share(rect_path(next++, p, g, p + 1, g + 1)));
            groups.push_back(share(group(group_id, std::move(paths))));
        }
        doc.layers.push_back(share(layer(layer_id, std::move(groups))));
    }
    doc.next_id = NodeId{next};
    const Document before = doc;
    std::mt19937_64 rng(20240601);
    const std::uint64_t seed_target = 2 + rng() % (next - 2);
    SCOPED_TRACE(::testing::Message() << "target " << seed_target);
    const auto target_path = *doc.ancestry(NodeId{seed_target});
    doc.node_mut(NodeId{seed_target})->opacity = 0.25f;

    std::size_t shared = 0, copied = 0;
    std::function<void(const node::ChildList&, const node::ChildList&)> compare = [&](const node::ChildList& a,
                                                                                      const node::ChildList& b) {
        ASSERT_EQ(a.size(), b.size());
        for (std::size_t i = 0; i < a.size(); ++i) {
            const bool on_path = std::find(target_path.begin(), target_path.end(), a[i]->id) != target_path.end();
            if (on_path) {
                EXPECT_NE(a[i].get(), b[i].get());
                ++copied;
                if (a[i]->kind.children()) compare(*a[i]->kind.children(), *b[i]->kind.children());
            } else {
                EXPECT_EQ(a[i].get(), b[i].get());
                ++shared;
            }
        }
    };
    compare(doc.layers, before.layers);
    EXPECT_EQ(copied, target_path.size());
    EXPECT_GT(shared, 0u);
    EXPECT_EQ(before.node(NodeId{seed_target})->opacity, 1.0f);
    EXPECT_NE(doc, before);
}

TEST(Identifiers, ReidFixAndCount) {
    Document doc = fixture();
    doc.next_id = NodeId{10};
    const Node g = group(1, {share(rect_path(2, 0, 0, 1, 1)),
                             share(group(3, {share(rect_path(4, 0, 0, 1, 1)), share(rect_path(5, 0, 0, 1, 1))}))});
    const auto fresh = doc.reid(g);
    ASSERT_TRUE(fresh);
    std::vector<std::uint64_t> ids;
    fresh->walk([&](const Node& n) { ids.push_back(n.id.value); });
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{10, 11, 12, 13, 14}));
    EXPECT_EQ(doc.next_id, NodeId{15});
    EXPECT_NE(fresh->kind.get_if<NodeKind::Group>()->children[0].get(), g.kind.get_if<NodeKind::Group>()->children[0].get());

    Document read = fixture();
    read.next_id = NodeId{5};
    read.assets.push_back({NodeId{57}, "Asset 1", {}});
    read.symbols.push_back({"s", share(rect_path(500, 0, 0, 1, 1))});
    read.fix_next_id();
    EXPECT_EQ(read.next_id, NodeId{58});
    read.next_id = NodeId{100};
    read.fix_next_id();
    EXPECT_EQ(read.next_id, NodeId{100});
    Document empty = Document::create(1, 1);
    empty.layers.clear();
    empty.next_id = NodeId{0};
    empty.fix_next_id();
    EXPECT_EQ(empty.next_id, NodeId{1});

    EXPECT_EQ(Document::create(1, 1).node_count(), 1u);
    EXPECT_EQ(fixture().node_count(), 9u);
}

TEST(Identifiers, CounterAtTheLargestValueRefuses) {
    constexpr std::uint64_t MAX = std::numeric_limits<std::uint64_t>::max();
    Document doc = Document::create(1, 1);
    doc.next_id = NodeId{MAX - 1};
    EXPECT_EQ(doc.allocate_id(), NodeId{MAX - 1});
    EXPECT_EQ(doc.next_id, NodeId{MAX});
    const auto spent = doc.allocate_id();
    ASSERT_FALSE(spent);
    EXPECT_EQ(spent.error().message(), "the document has no object identifiers left");
    EXPECT_EQ(doc.next_id, NodeId{MAX});
    EXPECT_FALSE(doc.add_layer(std::nullopt));
    EXPECT_EQ(doc.layers.size(), 1u);
    EXPECT_FALSE(doc.reid(rect_path(1, 0, 0, 1, 1)));

    // A node carrying the largest identifier keeps the counter there.
    Document top = Document::create(1, 1);
    ASSERT_TRUE(top.insert(std::nullopt, 9, rect_path(MAX, 0, 0, 1, 1)));
    top.fix_next_id();
    EXPECT_EQ(top.next_id, NodeId{MAX});
}

TEST(Layers, NamesColorsDefaultsAndArtboards) {
    Document doc = Document::create(100, 100);
    doc.layers.clear();
    EXPECT_EQ(doc.next_layer_name(), "Layer 1");
    EXPECT_EQ(doc.default_layer(), std::nullopt);
    const NodeId first = *doc.add_layer(std::nullopt);
    EXPECT_EQ(doc.node(first)->name, "Layer 1");
    EXPECT_EQ(doc.layer_color(first), (std::array<std::uint8_t, 3>{79, 128, 255}));
    const NodeId second = *doc.add_layer("");
    EXPECT_EQ(doc.node(second)->name, "");
    EXPECT_EQ(doc.layer_color(second), (std::array<std::uint8_t, 3>{255, 79, 79}));

    Document names = Document::create(1, 1);
    names.layers = {share(layer(1, {})), share(layer(2, {}))};
    make_mut(names.layers[0]).name = "Layer 1";
    make_mut(names.layers[1]).name = "Layer 3";
    EXPECT_EQ(names.next_layer_name(), "Layer 4");
    Document nested = Document::create(1, 1);
    Node blocker = rect_path(5, 0, 0, 1, 1);
    blocker.name = "Layer 2";
    nested.layers = {share(layer(1, {share(layer(2, {})), share(layer(3, {})), share(blocker)}))};
    make_mut(nested.layers[0]).name = "layer 4";
    EXPECT_EQ(nested.next_layer_name(), "Layer 4");

    Document many = Document::create(1, 1);
    many.layers.clear();
    for (int i = 0; i < 27; ++i) (void)many.add_layer(std::nullopt);
    const NodeId wrapped = *many.add_layer(std::nullopt);
    EXPECT_EQ(many.layer_color(wrapped), (std::array<std::uint8_t, 3>{79, 128, 255}));

    Document hidden = fixture();
    make_mut(hidden.layers[0]).visible = false;
    make_mut(hidden.layers[1]).locked = true;
    EXPECT_EQ(hidden.default_layer(), NodeId{2});

    Document colors = fixture();
    Node sub = layer(40, {share(rect_path(41, 0, 0, 1, 1))});
    sub.kind.get_if<NodeKind::Layer>()->color = node::LayerColor::custom(1, 2, 3);
    ASSERT_TRUE(colors.insert(NodeId{1}, 0, sub));
    make_mut(colors.layers[1]).kind.get_if<NodeKind::Layer>()->color = node::LayerColor::preset(30);
    EXPECT_EQ(colors.layer_color(NodeId{41}), (std::array<std::uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(colors.layer_color(NodeId{20}), (std::array<std::uint8_t, 3>{79, 79, 255}));
    EXPECT_EQ(colors.layer_color(NodeId{999}), (std::array<std::uint8_t, 3>{79, 128, 255}));
    EXPECT_EQ(colors.layer_of(NodeId{41}), NodeId{1});
    EXPECT_EQ(colors.layer_containing(NodeId{41}), NodeId{40});
    EXPECT_EQ(colors.layer_containing(NodeId{13}), NodeId{1});

    Document boards = Document::create(100, 100);
    boards.artboards = {{3, "A", {0, 0, 100, 100}}, {7, "B", {50, 50, 150, 150}}, {5, "C", {200, 0, 300, 100}}};
    EXPECT_EQ(boards.next_artboard_id(), 8u);
    EXPECT_EQ(boards.artboard_at({0, 0}), 0u);
    EXPECT_EQ(boards.artboard_at({60, 60}), 1u);
    EXPECT_EQ(boards.artboard_at({300, 50}), std::nullopt);
    EXPECT_EQ(boards.artboard_at({NAN, 1}), std::nullopt);
    boards.artboards = {{UINT32_MAX, "A", {}}, {1, "B", {}}};
    EXPECT_EQ(boards.next_artboard_id(), 2u);
}

TEST(Queries, VisibilitySelectableBoundsOrder) {
    Document doc = fixture();
    Node hidden_sub = layer(40, {share(rect_path(41, 0, 0, 1, 1))});
    hidden_sub.visible = false;
    ASSERT_TRUE(doc.insert(NodeId{2}, 9, hidden_sub));
    Node tmpl = layer(50, {share(rect_path(51, 0, 0, 1, 1))});
    tmpl.kind.get_if<NodeKind::Layer>()->template_ = true;
    ASSERT_TRUE(doc.insert(std::nullopt, 9, tmpl));
    doc.node_mut(NodeId{12})->locked = true;

    EXPECT_FALSE(doc.is_visible(NodeId{41}));
    EXPECT_TRUE(doc.is_visible(NodeId{13}));
    EXPECT_FALSE(doc.is_editable(NodeId{13}));
    EXPECT_TRUE(doc.is_editable(NodeId{51}));
    EXPECT_FALSE(doc.is_visible(NodeId{999}));
    EXPECT_EQ(raw(doc.selectable_art()), (std::vector<std::uint64_t>{10, 15, 20}));

    EXPECT_EQ(raw(doc.art_on_artboard({0, 0, 20, 20}, false)), (std::vector<std::uint64_t>{10, 15, 51}));
    EXPECT_EQ(raw(doc.art_on_artboard({0, 0, 1, 1}, true)), (std::vector<std::uint64_t>{41, 51}));

    const NodeId ids[] = {NodeId{15}, NodeId{999}};
    EXPECT_EQ(doc.bounds_of(ids, BoundsKind::Geometric), (Rect{10, 10, 20, 20}));
    EXPECT_EQ(doc.bounds_of({}, BoundsKind::Geometric), std::nullopt);
    doc.node_mut(NodeId{15})->appearance.items.emplace_back(stroke(2));
    EXPECT_EQ(doc.bounds_of(ids, BoundsKind::Visual), (Rect{9, 9, 21, 21}));
    EXPECT_EQ(doc.art_bounds(), (Rect{0, 0, 50, 50}));
    Document blank = Document::create(1, 1);
    EXPECT_EQ(blank.art_bounds(), std::nullopt);

    EXPECT_EQ(raw(doc.paint_order({NodeId{13}, NodeId{10}})), (std::vector<std::uint64_t>{10, 13}));
    EXPECT_EQ(raw(doc.paint_order({NodeId{20}, NodeId{999}, NodeId{20}})), (std::vector<std::uint64_t>{20, 20}));
}

TEST(Visitors, PaintsPlacedImagesAndEditModes) {
    Document doc = Document::create(1, 1);
    doc.graphic_styles.clear();
    Node t = text_node(2, {"a", "b"});
    Node mesh;
    mesh.id = NodeId{3};
    live::GradientMesh gm;
    gm.points.resize(9);
    mesh.kind.value = gm;
    Node masked = rect_path(4, 0, 0, 1, 1);
    masked.appearance.items = {fill()};
    masked.mask = node::OpacityMask{share(image(5, 1, 1))};
    ASSERT_TRUE(doc.insert(NodeId{1}, 0, t));
    ASSERT_TRUE(doc.insert(NodeId{1}, 1, mesh));
    ASSERT_TRUE(doc.insert(NodeId{1}, 2, masked));
    int paints = 0, solids = 0;
    doc.visit_paints([&](const tarnolite_color::Paint& p) {
        ++paints;
        if (const auto* s = p.if_solid(); s && !s->swatch && s->tint == 1.0f) ++solids;
    });
    EXPECT_EQ(paints, 4 + 9 + 1);
    int images = 0, placed = 0;
    doc.visit_images([&](const node::ImageObject&) { ++images; });
    doc.visit_placed([&](const placed_document::PlacedDocument&) { ++placed; });
    EXPECT_EQ(images, 1);
    EXPECT_EQ(placed, 0);

    std::optional<Document> storage;
    EXPECT_EQ(&doc.without_edit_modes(storage), &doc);
    const NodeId editing = *doc.add_layer("Opacity Mask Editing");
    doc.mask_edit = MaskEdit{NodeId{4}, editing};
    doc.pattern_edit = pattern::PatternEdit{"p", NodeId{1}, std::nullopt};
    const Document& clean = doc.without_edit_modes(storage);
    EXPECT_NE(&clean, &doc);
    EXPECT_FALSE(clean.mask_edit);
    EXPECT_EQ(clean.layers.size(), 1u);
    EXPECT_TRUE(clean.pattern_edit);
    doc.drop_edit_modes();
    EXPECT_EQ(doc.layers.size(), 1u);
}

TEST(Upkeep, SavedSelectionsAssetsAndGuides) {
    Document doc = fixture();
    doc.saved_selections = {{"  a ", {NodeId{11}, NodeId{999}, NodeId{11}}}, {"a", {NodeId{15}}}, {"   ", {}}, {"b", {NodeId{999}}}};
    doc.tidy_saved_selections();
    ASSERT_EQ(doc.saved_selections.size(), 2u);
    EXPECT_EQ(doc.saved_selections[0], (SavedSelection{"a", {NodeId{11}}}));
    EXPECT_EQ(doc.saved_selections[1], (SavedSelection{"b", {}}));

    doc.assets = {{NodeId{40}, "Asset 1", {NodeId{11}, NodeId{999}}}, {NodeId{41}, "Asset 0009", {NodeId{999}}},
                  {NodeId{42}, "Asset +7", {}}};
    EXPECT_EQ(doc.next_asset_name(), "Asset 10");
    doc.prune_assets();
    ASSERT_EQ(doc.assets.size(), 1u);
    EXPECT_EQ(doc.assets[0].nodes, (std::vector<NodeId>{NodeId{11}}));
    doc.assets = {{NodeId{40}, "Asset 18446744073709551615", {NodeId{11}}}};
    EXPECT_EQ(doc.next_asset_name(), "Asset 18446744073709551615");

    doc.guides = {{true, 10, 1}, {false, 20, 1}, {true, 5, std::nullopt}};
    EXPECT_EQ(doc.guide_span(doc.guides[0]), (std::pair<double, double>{0, 100}));
    EXPECT_FALSE(doc.guide_span(doc.guides[2]));
    EXPECT_TRUE(doc.guide_passes(doc.guides[0], 10, 100.5, 1));
    EXPECT_FALSE(doc.guide_passes(doc.guides[0], 10, 102, 1));
    EXPECT_FALSE(doc.guide_passes(doc.guides[0], 10, NAN, 1));
    doc.move_artboard_guides(1, 3, 4);
    EXPECT_EQ(doc.guides[0].pos, 13);
    EXPECT_EQ(doc.guides[1].pos, 24);
    doc.copy_artboard_guides(1, 2, 1, 1);
    ASSERT_EQ(doc.guides.size(), 5u);
    EXPECT_EQ(doc.guides[3], (Guide{true, 14, 2}));
    EXPECT_EQ(doc.swatch("[Registration]"), &tarnolite_color::swatch::registration());
    EXPECT_EQ(doc.swatch("no such swatch"), nullptr);
}

}  // namespace
}  // namespace tarnolite_doc
