// The rules by which copied resources travel and meet a document's: relinking
// pasted art, what objects use and which swatches travel, candidate names,
// the merge-or-add answers and placing one swatch.
#include <gtest/gtest.h>

#include "cmd/clipboard/clipboard.hpp"
#include "engine_support.hpp"

namespace tarnolite_engine {
namespace {

using namespace tarnolite_engine::testing;
using namespace tarnolite_engine::cmd::clipboard::resources;
using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_color::swatch::Swatch;

Node filled(Node n, Paint paint) {
    n.appearance.items.push_back(tarnolite_doc::appearance::FillLayer::with(std::move(paint)));
    return n;
}

const Paint& fill_of(const Node& n) { return n.appearance.fill()->paint; }

std::vector<float> parts(const Color& c) {
    if (const auto* v = c.if_rgb()) return {v->r, v->g, v->b};
    if (const auto* v = c.if_cmyk()) return {v->c, v->m, v->y, v->k};
    if (const auto* v = c.if_lab()) return {v->l, v->a, v->b};
    return {c.if_gray()->k};
}

void expect_colour(const Color& got, const Color& want) {
    ASSERT_EQ(got.model(), want.model());
    const auto a = parts(got);
    const auto b = parts(want);
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-5) << "component " << i;
}

TEST(Relink, LinkedColoursFollowRenamesAndTints) {
    Relink relink;
    relink.names[Res::Swatch]["Brand"] = "Brand 2";
    relink.colors["Brand 2"] = Color::rgb(0, 0, 1);
    relink.colors["Ink"] = Color::cmyk(0.2f, 0.4f, 0.6f, 0.8f);
    relink.colors["Lab"] = Color::lab(50, 20, -40);
    struct Case {
        const char* name;
        Paint in;
        Color colour;
        std::optional<std::string> swatch;
        float tint;
    };
    const Color red = Color::rgb(1, 0, 0);
    const Case cases[] = {
        {"renamed, tinted towards white", Paint::solid(red, "Brand", 0.5f), Color::rgb(0.5f, 0.5f, 1), "Brand 2", 0.5f},
        {"full tint is the global colour", Paint::solid(red, "Brand", 1.0f), Color::rgb(0, 0, 1), "Brand 2", 1.0f},
        {"tint above 1 is clamped", Paint::solid(red, "Brand", 2.0f), Color::rgb(0, 0, 1), "Brand 2", 2.0f},
        {"cmyk scales", Paint::solid(red, "Ink", 0.5f), Color::cmyk(0.1f, 0.2f, 0.3f, 0.4f), "Ink", 0.5f},
        {"lab towards white", Paint::solid(red, "Lab", 0.5f), Color::lab(75, 10, -20), "Lab", 0.5f},
        {"unknown colour kept", Paint::solid(red, "Other", 0.5f), red, "Other", 0.5f},
        {"unlinked tint becomes 1", Paint::solid(red, std::nullopt, 0.3f), red, std::nullopt, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Paint p = c.in;
        relink.paint(p);
        const auto* solid = p.if_solid();
        expect_colour(solid->color, c.colour);
        EXPECT_EQ(solid->swatch, c.swatch);
        EXPECT_EQ(solid->tint, c.tint);
    }
}

TEST(Relink, NodesStylesKindsAndSharedChildren) {
    Relink relink;
    relink.styles[7] = 9;
    relink.names[Res::Symbol]["Star"] = "Star 2";
    relink.names[Res::Swatch]["Star"] = "Swatch Star";
    Node mapped = rect(2, 0, 0, 1, 1);
    mapped.graphic_style = 7;
    Node unmapped = rect(3, 0, 0, 1, 1);
    unmapped.graphic_style = 8;
    Node instance;
    instance.id = NodeId{4};
    instance.kind.value = tarnolite_doc::Boxed<NodeKind::SymbolInstance>(NodeKind::SymbolInstance{"Star", {}});
    const NodePtr shared = share(filled(rect(5, 0, 0, 1, 1), Paint::solid(Color::rgb(1, 0, 0), "Star", 1.0f)));
    Node g = group(6, {share(mapped), share(unmapped), share(instance), shared});
    relink.node(g);
    const auto& kids = *g.kind.children();
    EXPECT_EQ(kids[0]->graphic_style, std::optional<std::uint32_t>(9));
    EXPECT_EQ(kids[1]->graphic_style, std::nullopt);
    EXPECT_EQ(kids[2]->kind.get_if<NodeKind::SymbolInstance>()->symbol, "Star 2");
    EXPECT_EQ(fill_of(*kids[3]).if_solid()->swatch, std::optional<std::string>("Swatch Star"));
    // The shared child was copied before it changed.
    EXPECT_EQ(fill_of(*shared).if_solid()->swatch, std::optional<std::string>("Star"));
}

TEST(Used, WhatTravelsWithTheObjects) {
    const std::vector<Swatch> swatches = {
        {"Brand", Paint::solid(Color::rgb(1, 0, 0)), true, false},
        {"Brand 50", Paint::solid(Color::rgb(1, 0.5f, 0.5f), "Brand", 0.5f), false, false},
        {"Brand 30", Paint::solid(Color::rgb(1, 0.7f, 0.7f), "Brand", 0.3f), false, false},
        {"Process", Paint::solid(Color::rgb(0, 1, 0)), false, false},
        {"[Registration]", Paint::registration(), true, false},
        {"Spot", Paint::solid(Color::rgb(0, 0, 1)), false, true},
    };
    std::vector<const Swatch*> list;
    for (const auto& s : swatches) list.push_back(&s);
    const std::vector<Node> nodes = {
        filled(rect(2, 0, 0, 1, 1), Paint::solid(Color::rgb(1, 0.5f, 0.5f), "Brand", 0.5f)),
        filled(rect(3, 0, 0, 1, 1), Paint::solid(Color::rgb(0, 1, 0), "Process", 1.0f)),
        filled(rect(4, 0, 0, 1, 1), Paint::registration()),
    };
    const Used used = Used::of(ResourceSource{list, {}, {}, {}, {}, {}}, nodes);
    EXPECT_EQ(used.tints, (std::vector<std::pair<std::string, float>>{{"Brand", 0.5f}}));
    const bool want[] = {true, true, false, false, false, false};
    for (std::size_t i = 0; i < swatches.size(); ++i) {
        SCOPED_TRACE(swatches[i].name);
        EXPECT_EQ(used.carries(swatches[i]), want[i]);
    }
}

TEST(Names, CandidatesAndChoices) {
    const std::vector<std::string> names = {"Red 2", "Red", "Red ", "Red 2a", "Red  2", "Red x", "Red 10", "Red 007", "Blue"};
    EXPECT_EQ(existing(names, "Red"), (std::vector<std::string>{"Red", "Red 2", "Red 10", "Red 007"}));

    struct Case {
        json params;
        std::string error;
        SwatchChoice fallback;
    };
    const Case cases[] = {
        {json::object(), "", SwatchChoice::Merge},
        {json{{"swatchConflict", nullptr}}, "", SwatchChoice::Merge},
        {json{{"swatchConflict", json::object()}}, "", SwatchChoice::Merge},
        {json{{"swatchConflict", "add"}}, "", SwatchChoice::Add},
        {json{{"swatchConflict", "Add"}}, R"(swatchConflict must be "merge" or "add", not "Add")", SwatchChoice::Merge},
        {json{{"swatchConflict", 1}}, R"(swatchConflict must be "merge" or "add", not 1)", SwatchChoice::Merge},
        {json{{"swatchConflict", {{"Red", "add"}, {"Blue", true}}}}, R"(swatchConflict must be "merge" or "add", not true)",
         SwatchChoice::Merge},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.params.dump());
        const auto parsed = SwatchChoices::parse("edit.paste", c.params);
        if (c.error.empty()) {
            ASSERT_TRUE(parsed);
            EXPECT_EQ(parsed->default_choice, c.fallback);
        } else {
            EXPECT_EQ(parsed.error().message(), "invalid parameters for `edit.paste`: " + c.error);
        }
    }
    const auto per_name = *SwatchChoices::parse("edit.paste", json{{"swatchConflict", {{"Red", "add"}}}});
    EXPECT_EQ(per_name.choice_for("Red"), SwatchChoice::Add);
    EXPECT_EQ(per_name.choice_for("Blue"), SwatchChoice::Merge);
}

TEST(Names, PlacingOneSwatch) {
    const Swatch red{"Red", Paint::solid(Color::rgb(1, 0, 0)), true, false};
    Document doc = Document::create(100, 100);
    doc.swatches = std::vector<Swatch>{{"Red", Paint::solid(Color::rgb(0.8f, 0, 0)), true, false}, {"Red 2", red.paint, true, false}};
    auto placed = add_swatch(doc, red, false);
    EXPECT_EQ(placed.kind, Placed::Kind::ExistingAs);
    EXPECT_EQ(placed.name, "Red 2");
    EXPECT_EQ(add_swatch(doc, red, true).kind, Placed::Kind::Existing);

    doc.swatches = std::vector<Swatch>{{"Red", Paint::solid(Color::rgb(0.8f, 0, 0)), true, false},
                                       {"Red 2", Paint::solid(Color::rgb(0.6f, 0, 0)), true, false}};
    doc.swatch_groups = std::vector<tarnolite_color::swatch::SwatchGroup>{{"Red 3", {}}};
    placed = add_swatch(doc, red, false);
    EXPECT_EQ(placed.kind, Placed::Kind::AddedAs);
    EXPECT_EQ(placed.name, "Red 4");
    EXPECT_EQ(std::as_const(doc.swatches).back().name, "Red 4");
}

}  // namespace
}  // namespace tarnolite_engine
