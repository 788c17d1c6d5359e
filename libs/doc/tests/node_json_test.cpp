// The node JSON: every kind with every common field written and read back in
// the three forms, the keys a default node writes, the worded errors of bad
// input with their places, and what the writer refuses so that whatever it
// writes reads back.
#include "tarnolite/doc/node_json.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fixtures.hpp"
#include "tarnolite/doc/doc_json.hpp"
#include "tarnolite/doc/node_kind_json.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/json/parse.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"

namespace tarnolite_doc {
namespace {

using namespace testing;
using node::ChildList;
using tarnolite_color::Color;
using tarnolite_color::Paint;
using tarnolite_geom::Affine;
using tarnolite_geom::Point;
using tarnolite_json::Result;
using tarnolite_json::Writer;

// ---- fixtures: every common field and every payload field off its default

tarnolite_geom::path::PathData curved_path() {
    using tarnolite_geom::path::Anchor;
    using tarnolite_geom::path::SubPath;
    SubPath a = SubPath::polyline({{0, 0}, {10, 0}, {10, 10}}, true);
    a.anchors[1] = Anchor::with_handles({10, 0}, {5, -3}, {15, 3});
    SubPath b = SubPath::polyline({{20, 20}, {30, 25.5}}, false);
    tarnolite_geom::path::PathData p;
    p.subpaths = {a, b};
    return p;
}

appearance::Appearance look() {
    appearance::Appearance a = appearance::Appearance::basic(Paint::solid(Color::rgb(1, 0.5f, 0)),
                                                             Paint::solid(Color::cmyk(0, 0, 0, 1)), 2.5);
    a.contents_index = 1;
    return a;
}

graph::GraphSpec chart() {
    graph::GraphSpec g;
    graph::SeriesPaint sp;
    sp.fill = Paint::solid(Color::gray(0.25f));
    sp.stroke_width = 2.0;
    g.series_paints = {sp, graph::SeriesPaint{}};
    g.kind = graph::GraphKind::Line;
    g.series_kinds = {std::nullopt, graph::GraphKind::Area};
    g.rect = {10, 20, 110, 70};
    g.series = {"a", "b"};
    g.categories = {"x"};
    g.rows = {{1.5, 2}, {}};
    g.blanks = {{1, 0}};
    g.column_width = 50;
    g.cluster_width = 60;
    g.legend = false;
    g.ticks = 4;
    g.axis_min = -1;
    g.value_axis = graph::ValueAxisSide::Both;
    g.separate_scales = true;
    g.right_series = {1};
    g.right_ticks = 2;
    g.right_axis_max = 9;
    g.tick_length = graph::TickLength::Full;
    g.tick_marks = 3;
    g.right_tick_length = graph::TickLength::None;
    g.right_tick_marks = 2;
    g.category_tick_length = graph::TickLength::Short;
    g.category_tick_marks = 4;
    g.ticks_between_labels = true;
    g.prefix = "$";
    g.suffix = " k";
    g.right_prefix = "<";
    g.right_suffix = ">";
    g.mark_points = false;
    g.connect_points = false;
    g.edge_to_edge = true;
    g.placed = tarnolite_geom::Rect{1, 2, 3, 4};
    return g;
}

shaper::ShaperSpec shaper_record() {
    shaper::ShaperSpec s;
    shaper::FaceEdit f;
    f.selector = {{0, 2}, {0.25, 0.75}};
    f.erase = true;
    f.paint_source = 1;
    f.merge = 18446744073709551615ull;
    f.paint = look();
    s.faces = {f, shaper::FaceEdit{}};
    shaper::EdgeEdit e;
    e.source = 3;
    e.sides = {std::vector<std::uint64_t>{}, std::vector<std::uint64_t>{1}};
    e.anchor = {0.5, 0.5};
    e.erase = true;
    s.edges = {e};
    return s;
}

Node with_every_common_field(std::uint64_t id, NodeKind kind) {
    Node n;
    n.id = NodeId{id};
    n.kind = std::move(kind);
    n.name = "é \"quoted\"\n";
    n.visible = false;
    n.locked = true;
    n.opacity = 0.3f;
    n.blend = tarnolite_color::blend::BlendMode::Multiply;
    n.isolate = true;
    n.knockout = node::Knockout::Off;
    n.knockout_shape = true;
    n.appearance = look();
    Node art = rect_path(id + 1000, 0, 0, 5, 5);
    art.visible = false;
    node::OpacityMask mask = node::OpacityMask::create(std::move(art), false);
    mask.invert = true;
    mask.disabled = true;
    mask.linked = false;
    n.mask = std::move(mask);
    n.trace = JsonValue(nlohmann::json::parse(R"({"view":"outlines","threshold":128,"ratio":0.5})"));
    n.wrap = text::TextWrap{0.0, true};
    n.graph = chart();
    n.series_index = 0;
    n.shaper = shaper_record();
    n.graphic_style = 0;
    n.attrs = node::ObjectAttributes{false, node::ImageMap::Polygon, "https://x", "a note", {{"k", "v"}, {"k", "w"}}};
    slices::SliceOptions slice;
    slice.kind = slices::SliceKind::NoImage;
    slice.name = "s";
    slice.text = "<b>hi</b>";
    slice.background = "#ff0000";
    slice.h_align = slices::CellAlign::Right;
    slice.v_align = slices::CellVAlign::Baseline;
    n.slice = slice;
    n.bbox_angle = 0.0001;
    n.perspective = perspective::PerspectiveAttachment{"left", 12.5, std::array<double, 9>{1, 0, 0, 0, 1, 0, 0, 0, 1}};
    return n;
}

ChildList two_children(std::uint64_t base) { return {share(rect_path(base, 0, 0, 1, 1)), share(group(base + 1, {}))}; }

text::CharStyle rich_style() {
    text::CharStyle s;
    s.font_family = "Noto Serif";
    s.font_style = "Bold Italic";
    s.font_version = "2.001";
    s.size = 14.5;
    s.leading = 18;
    s.tracking = 25;
    s.kerning = -10;
    s.baseline_shift = 2;
    s.h_scale = 90;
    s.v_scale = 110;
    s.rotation = 15;
    s.fill = Paint::solid(Color::lab(50, 10, -20));
    s.stroke = Paint::solid(Color::rgb(0, 0, 1));
    s.stroke_width = 0.5;
    s.underline = s.strikethrough = s.all_caps = true;
    s.features = {"liga", "-kern"};
    s.style_name = "Body";
    s.overprint_fill = s.overprint_stroke = true;
    s.stroke_cap = appearance::LineCap::Round;
    s.stroke_join = appearance::LineJoin::Bevel;
    s.stroke_miter_limit = 4;
    s.stroke_dash = appearance::Dash{{3, 1}, 0.5, true};
    s.position.value = text::CharPosition::Subscript{{60, 30}};
    s.small_caps = 80;
    s.char_align = text::CharAlign::IcfBottom;
    return s;
}

text::TextObject rich_text() {
    text::TextObject t;
    t.vertical = true;
    t.kind.value = text::TextKind::OnPath{curved_path(), 0.25, 0.0};
    t.xf = Affine{1, 0, 0, 1, 72, 144};
    t.runs = {text::TextRun{"Hello\n", rich_style(), text::InlineArt{"Star", 1.5, -2, std::nullopt}},
              text::TextRun{"world", text::CharStyle{}, std::nullopt}};
    t.para.justify = text::Justify::Auto;
    t.para.direction = text::ParaDirection::RightToLeft;
    t.para.left_indent = 12;
    t.para.hyphenate = true;
    t.para.composer = text::Composer::SingleLine;
    t.para.tabs = {text::TabStop{36, text::TabAlign::Decimal, ".", U','}, text::TabStop{72, text::TabAlign::Left, "", U'é'}};
    t.para.style_name = "";
    t.para.mojikumi = text::Mojikumi::LineEndHalf;
    t.para.leading_model = text::LeadingModel::EmBoxTop;
    t.para.burasagari = text::Burasagari::Forced;
    t.para.kinsoku = text::Kinsoku::Soft;
    text::ParaStyle second;
    second.justify = text::Justify::JustifyAll;
    t.paras = {t.para, second};
    t.area.rows = 2;
    t.area.columns = 3;
    t.area.gutter = 12;
    t.area.inset = 4;
    t.area.first_baseline = text::FirstBaseline::XHeight;
    t.area.first_baseline_min = 2;
    t.area.vertical_align = text::VerticalAlign::Justify;
    t.area.fit.value = text::AreaFit::ShrinkText{30};
    t.path_effect = text::PathEffect::Ribbon3d;
    t.path_align = text::PathAlign::Center;
    t.path_spacing = -3;
    t.wrap = {text::WrapShape{curved_path(), 2, true}};
    return t;
}

links::LinkInfo full_link() { return links::LinkInfo{"C:/art/logo.png", "art/logo.png", 1700000000000ull, 1234, "img0123", 2}; }

// One node per kind, each carrying every common field and a payload off its defaults.
std::vector<std::pair<std::string, Node>> every_kind() {
    std::vector<std::pair<std::string, Node>> out;
    auto add = [&](const char* name, NodeKind kind) {
        out.emplace_back(name, with_every_common_field(out.size() * 100 + 1, std::move(kind)));
    };
    NodeKind::Layer layer;
    layer.color = node::LayerColor::custom(255, 128, 0);
    layer.template_ = true;
    layer.printable = false;
    layer.children = two_children(2);
    layer.clip = true;
    layer.preview = false;
    layer.dim_images = 0;
    add("layer", NodeKind{layer});

    NodeKind::Group grp;
    grp.children = two_children(3);
    grp.clip = true;
    add("group", NodeKind{grp});

    NodeKind::Path path;
    path.path = curved_path();
    path.rule = tarnolite_geom::path::FillRule::EvenOdd;
    node::LiveShape::Rectangle rect;
    rect.w = 40;
    rect.h = 20;
    rect.radii = {1, 2, 3, 4};
    rect.kinds = {node::CornerKind::Round, node::CornerKind::Chamfer, node::CornerKind::InvertedRound, node::CornerKind::Round};
    rect.xf = Affine{0, 1, -1, 0, 5, 6};
    path.live = node::LiveShape{rect};
    path.clipping = true;
    path.guide = true;
    add("path", NodeKind{path});

    NodeKind::Compound compound;
    compound.children = two_children(4);
    compound.rule = tarnolite_geom::path::FillRule::EvenOdd;
    add("compound", NodeKind{compound});

    NodeKind text_kind;
    text_kind.value.emplace<NodeKind::Text>(rich_text());
    add("text", text_kind);

    node::ImageObject img;
    img.key = "imgcbf29ce484222325";
    img.width = 640;
    img.height = 480;
    img.xf = Affine{0.75, 0, 0, 0.75, 36, 72};
    img.link = full_link();
    img.placement = links::PlacementOptions{links::Preserve::Fit, links::Align::BottomRight, true};
    NodeKind image_kind;
    image_kind.value.emplace<Boxed<node::ImageObject>>(img);
    add("image", image_kind);

    NodeKind symbol_kind;
    symbol_kind.value.emplace<Boxed<NodeKind::SymbolInstance>>(NodeKind::SymbolInstance{"Star", Affine{2, 0, 0, 2, 100, 50}});
    add("symbolinstance", symbol_kind);

    NodeKind::Blend blend;
    blend.children = two_children(5);
    blend.spec.spacing.value = live::BlendSpacing::Distance{12.5};
    blend.spec.orientation = live::BlendOrientation::AlignToPath;
    blend.spec.spine = curved_path();
    blend.spec.key_anchors = {0, 2};
    blend.spec.starts = {std::nullopt, 3};
    NodeKind blend_kind;
    blend_kind.value.emplace<Boxed<NodeKind::Blend>>(blend);
    add("blend", blend_kind);

    NodeKind::Envelope env;
    env.content = two_children(6);
    live::EnvelopeKind::Mesh grid;
    grid.rows = 1;
    grid.cols = 1;
    grid.points = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    grid.handles = std::vector<std::array<tarnolite_geom::Vec2, 4>>(4, {{{1, 0}, {-1, 0}, {0, 1}, {0, -1}}});
    env.kind.value = grid;
    env.fidelity = 75;
    env.editing = true;
    env.options = live::EnvelopeOptions{false, live::PreserveShape::Transparency, true, true, true};
    env.frame = Affine{1, 0, 0, 1, 0, 0.5};
    NodeKind env_kind;
    env_kind.value.emplace<Boxed<NodeKind::Envelope>>(env);
    add("envelope", env_kind);

    live::GradientMesh mesh;
    mesh.rows = 1;
    mesh.cols = 1;
    for (int i = 0; i < 4; ++i) {
        live::MeshPoint p;
        p.p = {i * 10.0, i * 5.0};
        p.color = i % 2 ? Color::rgb(1, 0, 0) : Color::cmyk(0.1f, 0.2f, 0.3f, 0.4f);
        p.opacity = 0.3f;
        p.handles = {{{1, 2}, {3, 4}, {5, 6}, {7, 8}}};
        mesh.points.push_back(p);
    }
    NodeKind mesh_kind;
    mesh_kind.value.emplace<NodeKind::Mesh>(mesh);
    add("mesh", mesh_kind);

    pattern::RepeatSpec repeat;
    pattern::RepeatKind::Grid g;
    g.h_spacing = 5;
    g.v_spacing = -2;
    g.rows = 4;
    g.cols = 0;
    g.grid_type.value = pattern::TileType::BrickByColumn{0.25};
    g.flip_rows = true;
    g.flip_cols = true;
    repeat.kind.value = g;
    repeat.source = two_children(7);
    NodeKind repeat_kind;
    repeat_kind.value.emplace<Boxed<pattern::RepeatSpec>>(repeat);
    add("repeat", repeat_kind);

    placed_document::PlacedDocument placed;
    placed.link = full_link();
    placed.key = "img0123-2b";
    placed.bounding = true;
    placed.width = 595.5;
    placed.height = 842;
    placed.xf = Affine{0.5, 0, 0, 0.5, 10, 10};
    placed.placement = links::PlacementOptions{links::Preserve::Transforms, links::Align::Top, false};
    NodeKind placed_kind;
    placed_kind.value.emplace<NodeKind::PlacedDocument>(placed);
    add("placeddocument", placed_kind);
    return out;
}

enum class Form { Pretty, Compact, Value };

// Writes `n` in a form and reads it back from that form (text through the
// text reader, the value as an in-memory value).
Result<Node> round_trip(const Node& n, Form form) {
    if (form == Form::Value) {
        const nlohmann::json value = TARNOLITE_TRY(node::node_value(n));
        return node::read_node(tarnolite_json::ValueRef(value));
    }
    const std::string text = TARNOLITE_TRY(
        node::node_text(n, form == Form::Pretty ? Writer::Layout::Pretty : Writer::Layout::Compact));
    const auto tree = TARNOLITE_TRY(tarnolite_json::Tree::parse(text));
    return node::read_node(tree.root());
}

TEST(NodeJson, EveryKindRoundTripsInEveryForm) {
    for (const auto& [name, n] : every_kind()) {
        for (Form form : {Form::Pretty, Form::Compact, Form::Value}) {
            SCOPED_TRACE(name + " form " + std::to_string(static_cast<int>(form)));
            const auto back = round_trip(n, form);
            ASSERT_TRUE(back) << back.error().message();
            EXPECT_TRUE(*back == n);
            EXPECT_EQ(back->kind.tag_name(), name);
        }
        // The two text forms differ only in white space; the value holds the same keys.
        const auto compact = node::node_text(n, Writer::Layout::Compact);
        const auto pretty = node::node_text(n, Writer::Layout::Pretty);
        ASSERT_TRUE(compact && pretty);
        EXPECT_EQ(nlohmann::ordered_json::parse(*compact), nlohmann::ordered_json::parse(*pretty));
        EXPECT_EQ(nlohmann::json::parse(*compact).size(), node::node_value(n)->size());
    }
}

// Keys of an object in the order the text holds them.
std::vector<std::string> keys_of(const std::string& text) {
    std::vector<std::string> keys;
    const nlohmann::ordered_json parsed = nlohmann::ordered_json::parse(text);
    for (auto it = parsed.begin(); it != parsed.end(); ++it) keys.push_back(it.key());
    return keys;
}

TEST(NodeJson, CommonKeysInDeclaredOrder) {
    const Node n = every_kind()[2].second;
    const std::string text = *node::node_text(n, Writer::Layout::Compact);
    EXPECT_EQ(keys_of(text), (std::vector<std::string>{"id", "name", "visible", "locked", "opacity", "blend", "isolate",
                                                       "knockout", "knockout_shape", "appearance", "mask", "trace",
                                                       "wrap", "graph", "series_index", "shaper", "kind",
                                                       "graphic_style", "attrs", "slice", "bbox_angle", "perspective"}));
    // Single-precision numbers take their own shortest form in text and are widened in a value.
    EXPECT_NE(text.find(R"("opacity":0.3,)"), std::string::npos);
    EXPECT_EQ((*node::node_value(n))["opacity"].get<double>(), static_cast<double>(0.3f));
    EXPECT_NE(text.find(R"("name":"é \"quoted\"\n")"), std::string::npos);
    EXPECT_NE(text.find(R"("mask":{"art":{"id":1201,"visible":false,"kind":{"type":"path")"), std::string::npos);
    EXPECT_NE(text.find(R"("clip":false,"invert":true,"disabled":true,"linked":false})"), std::string::npos);
    EXPECT_NE(text.find(R"("trace":{"ratio":0.5,"threshold":128,"view":"outlines"})"), std::string::npos);
    EXPECT_NE(text.find(R"("wrap":{"offset":0.0,"invert":true})"), std::string::npos);
    EXPECT_NE(text.find(R"("series_index":0,)"), std::string::npos);
    EXPECT_NE(text.find(R"("graphic_style":0,)"), std::string::npos);
    EXPECT_NE(text.find(R"("attrs":{"showCenter":false,"imageMap":"polygon","url":"https://x","note":"a note","data":[["k","v"],["k","w"]]})"),
              std::string::npos);
    // A printed value lists the keys sorted.
    const nlohmann::json value = *node::node_value(n);
    EXPECT_EQ(value.begin().key(), "appearance");
    EXPECT_EQ(std::prev(value.end()).key(), "wrap");
}

// ---- default omission

TEST(NodeJson, DefaultsWriteOnlyTheRequiredKeys) {
    struct Row {
        const char* name;
        NodeKind kind;
        const char* text;
    };
    NodeKind text_kind;
    text_kind.value.emplace<NodeKind::Text>(text::TextObject{});
    NodeKind image_kind;
    image_kind.value.emplace<Boxed<node::ImageObject>>(node::ImageObject{});
    NodeKind symbol_kind;
    symbol_kind.value.emplace<Boxed<NodeKind::SymbolInstance>>(NodeKind::SymbolInstance{});
    NodeKind blend_kind;
    blend_kind.value.emplace<Boxed<NodeKind::Blend>>(NodeKind::Blend{});
    NodeKind env_kind;
    env_kind.value.emplace<Boxed<NodeKind::Envelope>>(NodeKind::Envelope{});
    NodeKind mesh_kind;
    mesh_kind.value.emplace<NodeKind::Mesh>(live::GradientMesh{});
    NodeKind repeat_kind;
    repeat_kind.value.emplace<Boxed<pattern::RepeatSpec>>(pattern::RepeatSpec{});
    NodeKind placed_kind;
    placed_kind.value.emplace<NodeKind::PlacedDocument>(placed_document::PlacedDocument{});
    const std::string ident = "[1.0,0.0,0.0,1.0,0.0,0.0]";
    const std::string style =
        R"({"justify":"Left","left_indent":0.0,"right_indent":0.0,"first_line_indent":0.0,"space_before":0.0,"space_after":0.0,"hyphenate":false})";
    const Row rows[] = {
        {"layer", NodeKind{NodeKind::Layer{}},
         R"({"type":"layer","color":{"Preset":0},"template":false,"printable":true,"children":[]})"},
        {"group", NodeKind{NodeKind::Group{}}, R"({"type":"group","children":[],"clip":false})"},
        {"path", NodeKind{NodeKind::Path{}}, R"({"type":"path","path":{"subpaths":[]}})"},
        {"compound", NodeKind{NodeKind::Compound{}}, R"({"type":"compound","children":[],"rule":"NonZero"})"},
        {"text", text_kind, nullptr},
        {"image", image_kind, nullptr},
        {"symbolinstance", symbol_kind, nullptr},
        {"blend", blend_kind, R"({"type":"blend","children":[],"spec":{"spacing":"smoothColor","orientation":"alignToPage"}})"},
        {"envelope", env_kind,
         R"({"type":"envelope","content":[],"kind":{"type":"warp","style":"","bend":0.0,"h":0.0,"v":0.0,"horizontal":true},"fidelity":50.0,"editing":false})"},
        {"mesh", mesh_kind, R"({"type":"mesh","rows":0,"cols":0,"points":[]})"},
        {"repeat", repeat_kind,
         R"({"type":"repeat","kind":{"type":"radial","instances":8,"radius":0.0,"center":{"x":0.0,"y":0.0},"reverseOverlap":false,"startAngle":0.0,"endAngle":360.0},"source":[]})"},
        {"placeddocument", placed_kind, nullptr},
    };
    const std::string expected_text =
        R"({"type":"text","kind":{"kind":"point"},"xf":)" + ident + R"(,"runs":[],"para":)" + style + "}";
    const std::string expected_image = R"({"type":"image","key":"","width":0,"height":0,"xf":)" + ident + "}";
    const std::string expected_symbol = R"({"type":"symbolinstance","symbol":"","xf":)" + ident + "}";
    const std::string expected_placed =
        R"({"type":"placeddocument","link":{"path":""},"key":"","width":0.0,"height":0.0,"xf":)" + ident + "}";
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Node n;
        n.id = NodeId{7};
        n.kind = row.kind;
        const std::string kind_text = row.text                                     ? row.text
                                      : std::string(row.name) == "text"            ? expected_text
                                      : std::string(row.name) == "image"           ? expected_image
                                      : std::string(row.name) == "symbolinstance" ? expected_symbol
                                                                                   : expected_placed;
        EXPECT_EQ(*node::node_text(n, Writer::Layout::Compact), R"({"id":7,"kind":)" + kind_text + "}");
        const auto back = round_trip(n, Form::Compact);
        ASSERT_TRUE(back) << back.error().message();
        EXPECT_TRUE(*back == n);
    }
}

TEST(NodeJson, OmissionEdges) {
    Node n = rect_path(3, 0, 0, 1, 1);
    n.appearance = {};
    auto text = [&] { return *node::node_text(n, Writer::Layout::Compact); };
    const std::string plain = text();
    n.opacity = 0.99999994f;  // the largest single below 1 is written
    EXPECT_NE(text().find(R"("opacity":0.99999994)"), std::string::npos);
    n.opacity = 1.0f;
    n.bbox_angle = -0.0;  // negative zero equals the default
    n.knockout = node::Knockout::Neutral;
    EXPECT_EQ(text(), plain);
    n.appearance.contents_index = 0;  // a position of 0 is a position
    EXPECT_NE(text().find(R"("appearance":{)"), std::string::npos);
    n.appearance = {};
    n.knockout = node::Knockout::On;
    n.name = "";
    EXPECT_NE(text().find(R"({"id":3,"name":"","knockout":"on","kind")"), std::string::npos);

    // Layer: clip only when on, preview only when off, dim_images whenever set.
    Node l = layer(1, {});
    auto& payload = *l.kind.get_if<NodeKind::Layer>();
    payload.clip = true;
    payload.preview = false;
    payload.dim_images = 0;
    EXPECT_NE((*node::node_text(l, Writer::Layout::Compact)).find(R"("children":[],"clip":true,"preview":false,"dim_images":0})"),
              std::string::npos);

    // Envelope frame: -0 counts as 0, a NaN is refused rather than written.
    Node e;
    e.id = NodeId{4};
    NodeKind::Envelope env;
    env.frame = Affine{1, -0.0, 0, 1, 0, -0.0};
    e.kind.value.emplace<Boxed<NodeKind::Envelope>>(env);
    EXPECT_EQ((*node::node_text(e, Writer::Layout::Compact)).find("frame"), std::string::npos);
}

TEST(NodeJson, PrettyLayoutOfANodeList) {
    Document doc;
    doc.layers = {share(layer(1, {})), share(layer(2, {}))};
    std::string out;
    Writer w(out, Writer::Layout::Pretty);
    w.begin_object();
    ASSERT_TRUE(node::write_node_list_entry(w, "layers", doc.layers));
    w.end_object();
    EXPECT_TRUE(out.starts_with("{\n  \"layers\": [\n    {\n      \"id\": 1,\n      \"name\": \"L\",\n      \"kind\""));
    EXPECT_NE(out.find("\n    },\n    {\n      \"id\": 2,"), std::string::npos);
    EXPECT_NE(out.find("\"children\": []\n      }\n    }\n  ]\n}"), std::string::npos);
    std::string empty;
    Writer e(empty, Writer::Layout::Pretty);
    ASSERT_TRUE(node::write_node_list(e, {}));
    EXPECT_EQ(empty, "[]");
}

TEST(NodeJson, InMemoryEntryPoints) {
    const Node n = rect_path(9, 0, 0, 1, 1);
    nlohmann::json record = nlohmann::json::object();
    ASSERT_TRUE(node::write_node_field(record, "side", n));
    ASSERT_TRUE(node::write_optional_node_field(record, "start", nullptr));
    ASSERT_TRUE(node::write_art_field(record, share(n)));
    ASSERT_TRUE(node::write_node_field(record, "side", rect_path(10, 0, 0, 1, 1)));  // replaces
    EXPECT_EQ(record.size(), 3u);
    EXPECT_TRUE(record["start"].is_null());
    EXPECT_EQ(record["side"]["id"], 10);
    EXPECT_EQ(record["art"], *node::node_value(n));
}

// ---- bad input

// Reads `text` as a node from text (or from an in-memory value); answers the
// whole message, position included.
std::string node_error(const std::string& text, bool from_value = false) {
    if (from_value) {
        nlohmann::json value;
        EXPECT_TRUE(tarnolite_json::parse_value(text, value));
        const auto n = node::read_node(tarnolite_json::ValueRef(value));
        return n ? "read" : n.error().message();
    }
    const auto tree = tarnolite_json::Tree::parse(text);
    if (!tree) return tree.error().message();
    const auto n = node::read_node(tree->root());
    return n ? "read" : n.error().message();
}

TEST(NodeJson, WordedErrorsWithPlaces) {
    struct Row {
        std::string text;
        std::string message;
    };
    const std::string G = R"({"type":"group","children":[]})";
    const Row rows[] = {
        // the node record
        {"\"x\"", "invalid type: string \"x\", expected struct Node at line 1 column 1"},
        {"{}", "missing field `id` at line 1 column 2"},
        {R"({"id":7})", "missing field `kind` at line 1 column 8"},
        {R"({"kind":)" + G + "}", "missing field `id` at line 1 column 39"},
        {R"({"id":1,"id":1,"kind":)" + G + "}", "duplicate field `id` at line 1 column 9"},
        {R"({"id":-1,"kind":)" + G + "}", "invalid value: integer `-1`, expected u64 at line 1 column 7"},
        {R"({"id":7.0,"kind":)" + G + "}", "invalid type: floating point `7.0`, expected u64 at line 1 column 7"},
        {R"({"id":1,"opacity":"0.5","kind":)" + G + "}",
         "invalid type: string \"0.5\", expected f32 at line 1 column 19"},
        {R"({"id":1,"visible":0,"kind":)" + G + "}", "invalid type: integer `0`, expected a boolean at line 1 column 19"},
        {R"({"id":1,"appearance":null,"kind":)" + G + "}", "invalid type: unit value, expected struct Appearance at line 1 column 22"},
        {R"({"id":1,"knockout":null,"kind":)" + G + "}", "invalid knockout null at line 1 column 20"},
        {R"({"id":1,"knockout":{"on":true},"kind":)" + G + "}", "invalid knockout {\"on\":true} at line 1 column 20"},
        {R"({"id":1,"series_index":4294967296,"kind":)" + G + "}",
         "invalid value: integer `4294967296`, expected u32 at line 1 column 24"},
        {"[]", "invalid length 0, expected struct Node with 22 elements at line 1 column 1"},
        {"[1,null,true]", "invalid length 16, expected struct Node with 22 elements at line 1 column 1"},
        // the kind, read from text: tag faults where they stand
        {R"({"id":1,"kind":"group"})", "invalid type: string \"group\", expected internally tagged enum NodeKind at line 1 column 16"},
        {R"({"id":1,"kind":{"children":[]}})", "missing field `type` at line 1 column 30"},
        {R"({"id":1,"kind":{"type":"Group"}})",
         "unknown variant `Group`, expected one of `layer`, `group`, `path`, `compound`, `text`, `image`, "
         "`symbolinstance`, `blend`, `envelope`, `mesh`, `repeat`, `placeddocument` at line 1 column 24"},
        {R"({"id":1,"kind":{"type":"group","type":"group"}})", "duplicate field `type` at line 1 column 32"},
        {R"({"id":1,"kind":{"type":2,"path":{"subpaths":[]}}})",
         "invalid type: integer `2`, expected variant identifier at line 1 column 24"},
        {R"({"id":1,"kind":{"type":null}})", "invalid type: unit value, expected variant identifier at line 1 column 24"},
        {R"({"id":1,"kind":{}})", "missing field `type` at line 1 column 17"},
        // payload faults come just after the kind, or after the node when the kind is last
        {R"({"id":1,"kind":{"type":"layer","children":[]}})", "missing field `color` at line 1 column 46"},
        {R"({"id":1,"kind":{"type":"layer","children":[]} , "name":"x"})", "missing field `color` at line 1 column 46"},
        {R"({"id":1,"kind":{"type":"group","children":null}})",
         "invalid type: unit value, expected a sequence at line 1 column 48"},
        {R"({"id":1,"kind":{"type":"group","children":[{"kind":{"type":"group","children":[]}}]}})",
         "missing field `id` at line 1 column 85"},
        {R"({"id":1,"kind":{"type":"group","children":[{"id":2,"kind":{"type":"nope"}}]}})",
         "unknown variant `nope`, expected one of `layer`, `group`, `path`, `compound`, `text`, `image`, "
         "`symbolinstance`, `blend`, `envelope`, `mesh`, `repeat`, `placeddocument` at line 1 column 77"},
        {R"({"id":1,"kind":{"type":"group","children":[],"children":[]}})",
         "duplicate field `children` at line 1 column 60"},
        {R"({"id":1,"kind":{"type":"layer","color":{"Preset":0},"children":[],"dim_images":300}})",
         "invalid value: integer `300`, expected u8 at line 1 column 84"},
        {R"({"id":1,"kind":["group"]})", "invalid length 0, expected struct variant NodeKind::Group with 2 elements at line 1 column 25"},
        {R"({"id":1,"kind":["group",[],false,1]})",
         "invalid length 3, expected 2 elements in sequence at line 1 column 36"},
        {R"({"id":1,"kind":["layer",{"Preset":1}]})",
         "invalid length 3, expected struct variant NodeKind::Layer with 7 elements at line 1 column 38"},
        {R"({"id":1,"kind":{"type":"symbolinstance","xf":[1,0,0,1,0]}})",
         "invalid length 5, expected an array of length 6 at line 1 column 58"},
        {R"({"id":1,"kind":{"type":"envelope","content":[],"kind":{"type":"warp","style":"arc"},"fidelity":"50"}})",
         "invalid type: string \"50\", expected f64 at line 1 column 101"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(node_error(row.text), row.message);
    }
}

TEST(NodeJson, DocumentFaultsAreReportedAfterTheirTopLevelKind) {
    // A fault deep inside the second layer's kind is placed just after that
    // layer's kind value: everything under a kind is read once the kind has
    // been taken whole from the text.
    const std::string layer1 = R"({"id":1,"kind":{"type":"layer","color":{"Preset":0},"children":[]}})";
    const std::string kind2 = R"({"type":"layer","color":{"Preset":1},"children":[{"kind":{"type":"group","children":[]}}]})";
    const std::string text = R"({"version":1,"artboards":[],"next_id":3,"layers":[)" + layer1 + ",\n" +
                             R"({"id":2,"kind":)" + kind2 + "}]}";
    EXPECT_EQ(read_document_text(text).error().message(),
              "missing field `id` at line 2 column " + std::to_string(std::string(R"({"id":2,"kind":)").size() + kind2.size() + 1));
    // A layer given as an array of 23 values stops at the surplus value.
    std::string array = R"([1,null,true,false,1,"Normal",false,false,false,{},null,null,null,null,null,null,)"
                        R"({"type":"layer","color":{"Preset":0},"children":[]},null,null,null,0,null)";
    const std::string head = R"({"version":1,"artboards":[],"next_id":3,"layers":[)";
    EXPECT_TRUE(read_document_text(head + array + "]]}"));
    EXPECT_EQ(read_document_text(head + array + ",7]]}").error().message(),
              "trailing characters at line 1 column " + std::to_string(head.size() + array.size() + 2));
}

TEST(NodeJson, BufferedKindsAcceptVariantIndices) {
    // A nested kind may give its tag as the variant's index; a top-level one read from text may not.
    const auto n = node_error(R"({"id":1,"kind":{"type":"group","children":[{"id":2,"kind":{"type":2,"path":{"subpaths":[]}}}]}})");
    EXPECT_EQ(n, "read");
    EXPECT_EQ(node_error(R"({"id":1,"kind":{"type":"group","children":[{"id":2,"kind":{"type":12}}]}})"),
              "invalid value: integer `12`, expected variant index 0 <= i < 12 at line 1 column 73");
    EXPECT_EQ(node_error(R"({"id":1,"kind":{"type":"group","children":[{"id":2,"kind":{"type":-1}}]}})"),
              "invalid type: integer `-1`, expected variant identifier at line 1 column 73");
    // Read from an in-memory value, nodes carry no places, and the top-level tag may be an index.
    EXPECT_EQ(node_error(R"({"id":1,"kind":{"type":1,"children":[]}})", true), "read");
    EXPECT_EQ(node_error(R"({"id":1})", true), "missing field `kind`");
}

TEST(NodeJson, SurplusElementsByWhereTheArrayStands) {
    const std::string G = R"({"type":"group","children":[]})";
    // Every field by position, each at its default.
    std::string array = R"([1,null,true,false,1,"Normal",false,false,false,{},null,null,null,null,null,null,)" + G +
                        ",null,null,null,0,null";
    // 22 values read; a 23rd fails by where the node stands.
    EXPECT_EQ(node_error(array + "]"), "read");
    EXPECT_EQ(node_error(array + ",5]"), "trailing characters at line 1 column " + std::to_string(array.size() + 2));
    EXPECT_EQ(node_error(array + ",5]", true), "invalid length 23, expected fewer elements in array");
    EXPECT_EQ(node_error(R"({"id":1,"kind":{"type":"group","children":[)" + array + ",5]]}}"),
              "invalid length 23, expected 22 elements in sequence at line 1 column " +
                  std::to_string(std::string(R"({"id":1,"kind":{"type":"group","children":[)").size() + array.size() + 6));
}

// ---- what the writer refuses, and the edge of what it writes

Node nested_groups(std::size_t levels) {
    // A layer holding `levels` - 1 groups, each inside the one before.
    Node inner = group(levels, {});
    for (std::size_t k = levels - 1; k >= 2; --k) inner = group(k, {share(std::move(inner))});
    return layer(1, {share(std::move(inner))});
}

TEST(NodeJson, NestingAtTheReadersLimit) {
    Document doc = Document::create(100, 100);
    doc.layers = {share(nested_groups(41))};
    const auto text = document_text(doc, Writer::Layout::Compact);
    ASSERT_TRUE(text) << text.error().message();
    const auto back = read_document_text(*text);
    ASSERT_TRUE(back) << back.error().message();
    EXPECT_EQ(*back, doc);
    EXPECT_TRUE(read_document_text(*document_text(doc, Writer::Layout::Pretty)));

    // One level more would not read back: the writer refuses it in every form,
    // naming the object that lies too deep.
    doc.layers = {share(nested_groups(42))};
    const std::string refusal =
        "object #42 cannot be written: it lies deeper than the 127 levels of nesting that a document can be read back with";
    EXPECT_EQ(document_text(doc, Writer::Layout::Compact).error().message(), refusal);
    EXPECT_EQ(document_text(doc, Writer::Layout::Pretty).error().message(), refusal);
    EXPECT_EQ(document_value(doc).error().message(), refusal);

    // The same tree written by hand fails in the reader at the bracket past the limit.
    std::string hand = R"({"version":1,"artboards":[],"next_id":1,"layers":[{"id":1,"kind":{"type":"layer","color":{"Preset":0},"children":[)";
    for (int k = 2; k <= 42; ++k) hand += R"({"id":)" + std::to_string(k) + R"(,"kind":{"type":"group","children":[)";
    const std::size_t limit_column = hand.size();
    for (int k = 2; k <= 42; ++k) hand += "]}}";
    hand += "]}}]}";
    EXPECT_EQ(read_document_text(hand).error().message(),
              "recursion limit exceeded at line 1 column " + std::to_string(limit_column));
}

TEST(NodeJson, NumbersWithoutAJsonFormAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* what;
        std::function<void(Node&)> spoil;
        const char* message;
    };
    const Row rows[] = {
        {"opacity", [](Node& n) { n.opacity = std::numeric_limits<float>::quiet_NaN(); },
         "object #5 cannot be written: its `opacity` holds a number that is not finite"},
        {"bbox_angle", [&](Node& n) { n.bbox_angle = inf; },
         "object #5 cannot be written: its `bbox_angle` holds a number that is not finite"},
        {"wrap", [&](Node& n) { n.wrap = text::TextWrap{nan, false}; },
         "object #5 cannot be written: its `wrap` holds a number that is not finite"},
        {"path", [&](Node& n) { n.kind.get_if<NodeKind::Path>()->path.subpaths[0].anchors[0].p.x = inf; },
         "object #5 cannot be written: its `kind` holds a number that is not finite"},
        {"graph", [&](Node& n) {
             graph::GraphSpec g;
             g.axis_min = -inf;
             n.graph = g;
         },
         "object #5 cannot be written: its `graph` holds a number that is not finite"},
        {"mask art", [&](Node& n) {
             Node art = rect_path(6, 0, 0, 1, 1);
             art.opacity = std::numeric_limits<float>::infinity();
             n.mask = node::OpacityMask::create(std::move(art), true);
         },
         "object #6 cannot be written: its `opacity` holds a number that is not finite"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Node n = rect_path(5, 0, 0, 1, 1);
        row.spoil(n);
        Node holder = group(4, {share(n)});
        for (Form form : {Form::Pretty, Form::Compact, Form::Value}) {
            const auto back = round_trip(holder, form);
            ASSERT_FALSE(back);
            EXPECT_EQ(back.error().message(), row.message);
        }
    }
}

TEST(NodeJson, DocumentRecordsRefuseNumbersWithoutAJsonForm) {
    Document doc = Document::create(100, 100);
    doc.artboards[0].rect.x1 = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(document_text(doc, Writer::Layout::Compact).error().message(),
              "the document cannot be written: its `artboards` holds a number that is not finite");
    doc.artboards[0].rect.x1 = 100;
    doc.raster_effects_ppi = std::numeric_limits<double>::infinity();
    EXPECT_EQ(document_value(doc).error().message(),
              "the document cannot be written: its `raster_effects_ppi` holds a number that is not finite");
    doc.raster_effects_ppi = 72;
    EXPECT_TRUE(document_text(doc, Writer::Layout::Pretty));
}

// ---- duplicate identifiers in a file

TEST(NodeJson, DuplicateIdentifiersAreRepairedWithAWarning) {
    const std::string text = R"({"version":1,"artboards":[],"next_id":3,"slices":[{"id":40,"rect":[0,0,1,1]}],"layers":[
        {"id":1,"kind":{"type":"layer","color":{"Preset":0},"children":[
            {"id":2,"kind":{"type":"group","children":[{"id":2,"kind":{"type":"path","path":{"subpaths":[]}}}]}},
            {"id":1,"kind":{"type":"path","path":{"subpaths":[]}}},
            {"id":2,"kind":{"type":"path","path":{"subpaths":[]}}}]}}]})";
    std::vector<std::string> warnings;
    const auto doc = read_document_text(text, warnings);
    ASSERT_TRUE(doc) << doc.error().message();
    EXPECT_EQ(warnings, (std::vector<std::string>{
                            "the object id #2 was used by 3 objects; the later ones now have the ids #41, #43",
                            "the object id #1 was used by 2 objects; the later one now has the id #42"}));
    std::vector<std::uint64_t> ids;
    doc->layers[0]->walk([&](const Node& n) { ids.push_back(n.id.value); });
    EXPECT_EQ(ids, (std::vector<std::uint64_t>{1, 2, 41, 42, 43}));
    EXPECT_EQ(doc->next_id, NodeId{44});
    // A file without repeats reads unchanged, its counter as stored.
    std::vector<std::string> none;
    const auto clean = read_document_text(R"({"version":1,"artboards":[],"next_id":3,"layers":[]})", none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(clean->next_id, NodeId{3});
}

}  // namespace
}  // namespace tarnolite_doc
