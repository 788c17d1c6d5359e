// The records that nodes and node kinds carry, read from JSON as documents
// and commands give them: the forms each accepts, its defaults, what its
// writer leaves out, and the worded errors.
#include <functional>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "fixtures.hpp"
#include "tarnolite/doc/blend_spec_json.hpp"
#include "tarnolite/doc/char_style_json.hpp"
#include "tarnolite/doc/envelope_json.hpp"
#include "tarnolite/doc/gradient_mesh_json.hpp"
#include "tarnolite/doc/graph_json.hpp"
#include "tarnolite/doc/image_object_json.hpp"
#include "tarnolite/doc/knockout_json.hpp"
#include "tarnolite/doc/layer_color_json.hpp"
#include "tarnolite/doc/links_json.hpp"
#include "tarnolite/doc/live_shape_json.hpp"
#include "tarnolite/doc/node_json.hpp"
#include "tarnolite/doc/node_kind_json.hpp"
#include "tarnolite/doc/object_attributes_json.hpp"
#include "tarnolite/doc/para_style_json.hpp"
#include "tarnolite/doc/perspective_json.hpp"
#include "tarnolite/doc/placed_document_json.hpp"
#include "tarnolite/doc/repeat_json.hpp"
#include "tarnolite/doc/shaper_json.hpp"
#include "tarnolite/doc/slices_json.hpp"
#include "tarnolite/doc/text_json.hpp"
#include "tarnolite/json/error.hpp"
#include "tarnolite/json/parse.hpp"
#include "tarnolite/json/tree.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_doc {
namespace {

using namespace testing;
using tarnolite_json::ValueRef;
using tarnolite_json::Writer;

// Where a record stands when it is read: straight in document text, inside a
// node kind's buffered content, or in a command's in-memory value.
enum class Source { Text, Buffered, Memory };

template <class F>
auto read_from(std::string_view text, F&& read, Source source = Source::Buffered) {
    using R = decltype(read(std::declval<ValueRef>()));
    if (source == Source::Memory) {
        nlohmann::json value;
        EXPECT_TRUE(tarnolite_json::parse_value(text, value)) << text;
        return R(read(ValueRef(value)));
    }
    auto tree = tarnolite_json::Tree::parse(text);
    EXPECT_TRUE(tree) << text;
    return R(read(source == Source::Buffered ? tree->root().as_buffered() : tree->root()));
}

// "ok" or the error's sentence without its place.
template <class F>
std::string outcome(std::string_view text, F&& read, Source source = Source::Buffered) {
    const auto r = read_from(text, read, source);
    return r ? "ok" : r.error().text();
}

template <class F>
std::string compact(F&& write) {
    std::string out;
    Writer w(out, Writer::Layout::Compact);
    write(w);
    return out;
}

struct Row {
    std::string text;
    std::string expected;  // "ok" or the error text
};

template <class F>
void expect_rows(std::initializer_list<Row> rows, F&& read, Source source = Source::Buffered) {
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(outcome(row.text, read, source), row.expected);
    }
}

const std::string ONE_OF_KINDS =
    "one of `layer`, `group`, `path`, `compound`, `text`, `image`, `symbolinstance`, `blend`, `envelope`, `mesh`, "
    "`repeat`, `placeddocument`";

// ---- node record and nested nodes

TEST(NodeRecordJson, DefaultsAndFieldForms) {
    const auto n = read_from(R"({"id":7,"kind":{"type":"group","children":[]},"Opacity":0.5,"x":1,"x":2})", node::read_node);
    ASSERT_TRUE(n) << n.error().message();
    EXPECT_EQ(n->id, NodeId{7});
    EXPECT_FALSE(n->name || n->mask || n->trace || n->wrap || n->graph || n->series_index || n->shaper ||
                 n->graphic_style || n->attrs || n->slice || n->perspective);
    EXPECT_TRUE(n->visible && !n->locked && !n->isolate && !n->knockout_shape);
    EXPECT_EQ(n->opacity, 1.0f);
    EXPECT_EQ(n->knockout, node::Knockout::Neutral);
    EXPECT_EQ(n->bbox_angle, 0.0);

    const std::string G = R"("kind":{"type":"group","children":[]})";
    const auto m = read_from(R"({"id":0,"name":"","opacity":2,"bbox_angle":400,"trace":5,"mask":null,"graph":null,)"
                             R"("attrs":null,"knockout":" OFF ",)" + G + "}",
                             node::read_node);
    ASSERT_TRUE(m) << m.error().message();
    EXPECT_EQ(m->name, std::optional<std::string>(""));
    EXPECT_EQ(m->opacity, 2.0f);
    EXPECT_EQ(m->bbox_angle, 400.0);
    EXPECT_EQ(m->trace->get(), nlohmann::json(5));
    EXPECT_FALSE(m->mask || m->graph || m->attrs);
    EXPECT_EQ(m->knockout, node::Knockout::Off);

    expect_rows({{"{\"id\":1,\"mask\":null,\"mask\":null," + G + "}", "duplicate field `mask`"},
                 {"{\"id\":1,\"visible\":\"false\"," + G + "}", "invalid type: string \"false\", expected a boolean"},
                 {"{\"id\":1,\"visible\":null," + G + "}", "invalid type: unit value, expected a boolean"},
                 {"{\"id\":1.5," + G + "}", "invalid type: floating point `1.5`, expected u64"},
                 {"{\"id\":1,\"name\":null,\"trace\":null," + G + "}", "ok"},
                 {"{\"id\":1,\"trace\":{}," + G + "}", "ok"},
                 {"{\"kind\":{\"type\":\"group\",\"children\":[]}}", "missing field `id`"},
                 {"[7,null,true,false,1,\"Normal\",false,false,false,{},null,null,null,null,null,null,{\"type\":\"group\",\"children\":[]}]", "ok"}},
                node::read_node);
}

TEST(NodeRecordJson, ChildListsAndOptionalNodes) {
    expect_rows({{R"({"type":"group","children":null})", "invalid type: unit value, expected a sequence"},
                 {R"({"type":"group","children":{"id":1}})", "invalid type: map, expected a sequence"},
                 {R"({"type":"group","children":[null]})", "invalid type: unit value, expected struct Node"},
                 {R"({"type":"group","children":[{}]})", "missing field `id`"},
                 {R"({"type":"group","children":[{"id":1,"kind":{"type":"group","children":[]}},{"id":2},{"id":3}]})",
                  "missing field `kind`"}},
                node::read_node_kind);
    // Two identical nodes in one list are two nodes.
    const auto kind = read_from(R"({"type":"group","children":[{"id":1,"kind":{"type":"group","children":[]}},)"
                                R"({"id":1,"kind":{"type":"group","children":[]}}]})",
                                node::read_node_kind);
    ASSERT_TRUE(kind);
    const auto& children = *kind->children();
    EXPECT_NE(children[0].get(), children[1].get());
    EXPECT_EQ(*children[0], *children[1]);
    EXPECT_EQ(children[0].use_count(), 1);
    EXPECT_FALSE(*read_from("null", node::read_optional_node));
    EXPECT_EQ(outcome("{}", node::read_optional_node), "missing field `id`");
}

TEST(NodeKindJson, TagsAndDispatch) {
    const auto a = read_from(R"({"type":"group","children":[]})", node::read_node_kind);
    const auto b = read_from(R"({"children":[],"type":"group"})", node::read_node_kind);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(*a, *b);
    expect_rows({{R"({"Type":"group","children":[]})", "missing field `type`"},
                 {R"({"type":"Group"})", "unknown variant `Group`, expected " + ONE_OF_KINDS},
                 {R"({"type":"symbol_instance"})", "unknown variant `symbol_instance`, expected " + ONE_OF_KINDS},
                 {R"({"type":"group","type":"group","children":[]})", "duplicate field `type`"},
                 {R"({"type":"group","children":[],"rule":"EvenOdd","spec":5,"color":5})", "ok"},
                 {R"({"type":true})", "invalid type: boolean `true`, expected variant identifier"},
                 {R"({"type":2.5})", "invalid type: floating point `2.5`, expected variant identifier"},
                 {"{}", "missing field `type`"},
                 {"[]", "missing field `type`"},
                 {"\"layer\"", "invalid type: string \"layer\", expected internally tagged enum NodeKind"},
                 {"null", "invalid type: unit value, expected internally tagged enum NodeKind"},
                 {"3", "invalid type: integer `3`, expected internally tagged enum NodeKind"},
                 {R"({"typ\u0065":"gro\u0075p","chil\u0064ren":[]})", "ok"},
                 {R"(["group",[],true])", "ok"},
                 {R"(["group"])", "invalid length 0, expected struct variant NodeKind::Group with 2 elements"},
                 {R"(["group",[],false,1])", "invalid length 3, expected 2 elements in sequence"}},
                node::read_node_kind);
    // Integer tags: buffered content and in-memory values take the variant's index.
    expect_rows({{R"({"type":1,"children":[]})", "ok"},
                 {R"({"type":12})", "invalid value: integer `12`, expected variant index 0 <= i < 12"}},
                node::read_node_kind, Source::Memory);
    EXPECT_EQ(outcome(R"({"type":1,"children":[]})", node::read_node_kind, Source::Text),
              "invalid type: integer `1`, expected variant identifier");
}

TEST(NodeKindJson, LayerGroupCompound) {
    const auto layer = read_from(R"({"type":"layer","color":{"Preset":0},"children":[]})", node::read_node_kind);
    ASSERT_TRUE(layer);
    const auto& l = *layer->get_if<NodeKind::Layer>();
    EXPECT_TRUE(!l.template_ && l.printable && !l.clip && l.preview && !l.dim_images);
    expect_rows({{R"({"type":"layer","children":[]})", "missing field `color`"},
                 {R"({"type":"layer"})", "missing field `color`"},
                 {R"({"type":"layer","children":5})", "invalid type: integer `5`, expected a sequence"},
                 {R"({"type":"layer","color":{"Preset":0},"color":7,"children":[]})", "duplicate field `color`"},
                 {R"({"type":"layer","color":{"Preset":0},"children":[],"dim_images":false})",
                  "invalid type: boolean `false`, expected u8"},
                 {R"({"type":"layer","color":{"Preset":0},"children":[],"dim_images":null})", "ok"},
                 {R"({"type":"layer","color":{"Preset":0},"children":[],"dim_images":256})",
                  "invalid value: integer `256`, expected u8"},
                 {R"({"type":"layer","color":{"Preset":0},"children":[],"dim_images":50.5})",
                  "invalid type: floating point `50.5`, expected u8"},
                 {R"({"type":"layer","color":{"Preset":0},"children":[],"template":null})",
                  "invalid type: unit value, expected a boolean"},
                 {R"({"type":"layer","color":{"Preset":0},"children":[],"printable":"false"})",
                  "invalid type: string \"false\", expected a boolean"},
                 {R"({"type":"layer","Color":{"Preset":0},"children":[]})", "missing field `color`"},
                 {R"(["layer",{"Preset":1},false,true,[]])", "ok"},
                 {R"(["layer",{"Preset":1},false,true])", "invalid length 3, expected struct variant NodeKind::Layer with 7 elements"},
                 {R"(["layer"])", "invalid length 0, expected struct variant NodeKind::Layer with 7 elements"},
                 {R"({"type":"compound","children":[],"rule":"evenodd"})",
                  "unknown variant `evenodd`, expected `NonZero` or `EvenOdd`"},
                 {R"(["compound",[]])", "ok"},
                 {R"(["compound"])", "invalid length 0, expected struct variant NodeKind::Compound with 2 elements"}},
                node::read_node_kind);
    const auto compound = read_from(R"({"type":"compound","children":[]})", node::read_node_kind);
    EXPECT_EQ(compound->get_if<NodeKind::Compound>()->rule, tarnolite_geom::path::FillRule::NonZero);
}

TEST(NodeKindJson, PathAndSymbolInstance) {
    const auto path = read_from(R"({"type":"path","path":{"subpaths":[]},"live":null,"note":[1,2],"Rule":5})",
                                node::read_node_kind);
    ASSERT_TRUE(path);
    const auto& p = *path->get_if<NodeKind::Path>();
    EXPECT_TRUE(p.path.subpaths.empty() && !p.live && !p.clipping && !p.guide);
    EXPECT_EQ(p.rule, tarnolite_geom::path::FillRule::NonZero);
    EXPECT_EQ(read_from(R"({"type":"path","path":{"subpaths":[]},"rule":{"EvenOdd":null}})", node::read_node_kind)
                  ->get_if<NodeKind::Path>()
                  ->rule,
              tarnolite_geom::path::FillRule::EvenOdd);
    expect_rows({{R"({"type":"path"})", "missing field `path`"},
                 {R"({"type":"path","path":{"subpaths":[]},"rule":null})", "invalid type: unit value, expected string or map"},
                 {R"({"type":"path","path":{"subpaths":[]},"clipping":null})", "invalid type: unit value, expected a boolean"},
                 {R"({"type":"path","path":{"subpaths":[]},"guide":0})", "invalid type: integer `0`, expected a boolean"},
                 {R"({"type":"path","path":{"subpaths":[]},"rule":"EvenOdd","rule":"EvenOdd"})", "duplicate field `rule`"},
                 {R"(["path",{"subpaths":[]}])", "ok"},
                 {R"(["path"])", "invalid length 0, expected struct variant NodeKind::Path with 5 elements"},
                 {R"({"type":"symbolinstance","symbol":"Star","xf":[1,0,0,1,100,50]})", "ok"},
                 {R"({"type":"symbolinstance","xf":[1,0,0,1,0,0]})", "missing field `symbol`"},
                 {R"({"type":"symbolinstance"})", "missing field `symbol`"},
                 {R"({"type":"symbolinstance","symbol":"S"})", "missing field `xf`"},
                 {R"({"type":"symbolinstance","symbol":5,"xf":[1,0,0,1,0,0]})", "invalid type: integer `5`, expected a string"},
                 {R"({"type":"symbolinstance","symbol":"S","xf":{"a":1}})", "invalid type: map, expected an array of length 6"},
                 {R"({"type":"symbolinstance","symbol":"S","xf":[1,0,0,1,0,0,0]})", "invalid length 7, expected 6 elements in sequence"},
                 {R"(["symbolinstance","S"])", "invalid length 1, expected struct variant NodeKind::SymbolInstance with 2 elements"}},
                node::read_node_kind);
}

TEST(NodeKindJson, BlendEnvelopeMeshRepeat) {
    const auto blend = read_from(R"({"type":"blend","children":[]})", node::read_node_kind);
    const auto empty_spec = read_from(R"({"type":"blend","children":[],"spec":{},"steps":5})", node::read_node_kind);
    ASSERT_TRUE(blend && empty_spec);
    EXPECT_EQ(*blend, *empty_spec);
    const auto env = read_from(R"({"kind":{"type":"warp","style":"arc"},"content":[],"type":"envelope"})", node::read_node_kind);
    ASSERT_TRUE(env) << env.error().text();
    const auto& e = *env->get_if<NodeKind::Envelope>();
    EXPECT_EQ(e.fidelity, 50.0);
    EXPECT_FALSE(e.editing);
    EXPECT_EQ(e.options, live::EnvelopeOptions{});
    EXPECT_EQ(e.frame, tarnolite_geom::Affine{});
    expect_rows({{R"({"type":"blend","children":[],"spec":null})", "invalid type: unit value, expected struct BlendSpec"},
                 {R"({"type":"blend","spec":{}})", "missing field `children`"},
                 {R"({"type":"blend","children":[],"spec":{},"spec":{}})", "duplicate field `spec`"},
                 {R"(["blend"])", "invalid length 0, expected struct variant NodeKind::Blend with 2 elements"},
                 {R"({"type":"envelope"})", "missing field `content`"},
                 {R"({"type":"envelope","content":[]})", "missing field `kind`"},
                 {R"({"type":"envelope","children":[],"kind":{"type":"warp","style":"a"}})", "missing field `content`"},
                 {R"({"type":"envelope","content":[],"kind":{"type":"warp","style":"a"},"fidelity":null})",
                  "invalid type: unit value, expected f64"},
                 {R"({"type":"envelope","content":[],"kind":{"type":"warp","style":"a"},"editing":1})",
                  "invalid type: integer `1`, expected a boolean"},
                 {R"({"type":"envelope","content":[],"kind":{"type":"warp","style":"a"},"frame":null})",
                  "invalid type: unit value, expected an array of length 6"},
                 {R"(["envelope",[]])", "invalid length 1, expected struct variant NodeKind::Envelope with 6 elements"},
                 {R"(["envelope",[],{"type":"warp","style":"a"},1,false,{},[1,0,0,1,0,0],7])",
                  "invalid length 7, expected 6 elements in sequence"},
                 {R"({"type":"mesh","points":[]})", "missing field `rows`"},
                 {R"({"type":"mesh","rows":1,"cols":1})", "missing field `points`"},
                 {R"({"type":"mesh","rows":4.0,"cols":1,"points":[]})", "invalid type: floating point `4.0`, expected u32"},
                 {R"({"type":"mesh","rows":4294967296,"cols":1,"points":[]})",
                  "invalid value: integer `4294967296`, expected u32"},
                 {R"({"type":"mesh","rows":1,"cols":1,"points":[{"color":{"model":"gray","k":0}}]})", "missing field `p`"},
                 {R"(["mesh",1,1])", "invalid length 2, expected struct GradientMesh with 3 elements"},
                 {R"(["mesh",1,1,[],4])", "invalid length 4, expected 3 elements in sequence"},
                 {R"({"type":"mesh","rows":1,"cols":1,"points":[[[0,0]]]})",
                  "invalid length 1, expected struct MeshPoint with 4 elements"},
                 {R"({"type":"repeat","kind":{"type":"mirror","angle":90,"center":[0,0]},"children":[]})",
                  "missing field `source`"},
                 {R"({"type":"repeat"})", "missing field `kind`"},
                 {R"({"type":"repeat","kind":{"type":"mirror","angle":90,"center":[0,0]},"source":{"id":1}})",
                  "invalid type: map, expected a sequence"},
                 {R"(["repeat",{"type":"mirror","angle":90,"center":[0,0]}])",
                  "invalid length 1, expected struct RepeatSpec with 2 elements"}},
                node::read_node_kind);
    const auto mesh = read_from(R"({"type":"mesh","rows":1,"cols":1,"points":[{"p":[0,0],"color":{"model":"gray","k":0}},)"
                                R"([{"x":1,"y":0},{"model":"gray","k":1},0.5]]})",
                                node::read_node_kind);
    ASSERT_TRUE(mesh) << mesh.error().text();
    const auto& pts = mesh->get_if<NodeKind::Mesh>()->points;
    ASSERT_EQ(pts.size(), 2u);
    EXPECT_EQ(pts[0].opacity, 1.0f);
    EXPECT_EQ(pts[1].opacity, 0.5f);
    EXPECT_EQ(pts[0].handles[3], (tarnolite_geom::Vec2{0, 0}));
}

TEST(NodeKindJson, TextAndPlacedDocument) {
    const std::string point = R"({"type":"text","kind":{"kind":"point"},"xf":[1,0,0,1,72,144],"runs":[],"bounds":[1,2]})";
    const auto t = read_from(point, node::read_node_kind);
    ASSERT_TRUE(t) << t.error().text();
    const text::TextObject& obj = *t->if_text();
    EXPECT_FALSE(obj.vertical);
    EXPECT_EQ(obj.area, text::AreaOptions{});
    EXPECT_EQ(obj.path_effect, text::PathEffect::Rainbow);
    EXPECT_EQ(obj.path_align, text::PathAlign::Baseline);
    EXPECT_FALSE(obj.layout_bounds);
    expect_rows({{R"({"type":"text","kind":{"kind":"point"},"xf":[1,0,0,1,0,0]})", "missing field `runs`"},
                 {R"({"type":"text"})", "missing field `kind`"},
                 {R"({"type":"text","kind":"point","xf":[1,0,0,1,0,0],"runs":[]})",
                  "invalid type: string \"point\", expected internally tagged enum TextKind"},
                 {R"({"type":"text","kind":{"kind":"point"},"xf":[1,0,0,1,0,0],"runs":[],"vertical":1})",
                  "invalid type: integer `1`, expected a boolean"},
                 {R"({"type":"text","kind":{"kind":"point"},"xf":[1,0,0,1,0,0],"runs":[],"pathSpacing":"2"})",
                  "invalid type: string \"2\", expected f64"},
                 {R"({"type":"text","kind":{"kind":"point"},"xf":[1,0,0,1,0,0],"runs":[],"runs":[]})",
                  "duplicate field `runs`"},
                 {R"(["text",false,{"kind":"point"},[1,0,0,1,0,0],[]])", "ok"},
                 {R"(["text"])", "invalid length 1, expected struct TextObject with 11 elements"},
                 {R"(["text",false,{"kind":"point"}])", "invalid length 2, expected struct TextObject with 11 elements"},
                 {R"({"type":"placeddocument","link":"a.qz","key":"k","width":1,"height":1,"xf":[1,0,0,1,0,0]})",
                  "invalid type: string \"a.qz\", expected struct LinkInfo"},
                 {R"({"type":"placeddocument","link":{"path":"a"},"key":"k","width":595.5,"height":1,"xf":[1,0,0,1,0,0]})", "ok"},
                 {R"(["placeddocument",{"path":"a"},"k"])",
                  "invalid length 3, expected struct PlacedDocument with 7 elements"},
                 {R"({"type":"placeddocument","key":"k"})", "missing field `link`"}},
                node::read_node_kind);
}

// ---- attribute records

TEST(KnockoutJson, FromValueAndReader) {
    struct Case {
        const char* json;
        std::optional<node::Knockout> value;
    };
    const Case cases[] = {
        {"true", node::Knockout::On},      {"false", node::Knockout::Neutral}, {"\"on\"", node::Knockout::On},
        {"\"ON\"", node::Knockout::On},    {"\" On \"", node::Knockout::On},   {"\"on\\n\"", node::Knockout::On},
        {"\"\\u00a0off\"", node::Knockout::Off}, {"\"NEUTRAL\"", node::Knockout::Neutral},
        {"\"o n\"", std::nullopt},         {"\"onn\"", std::nullopt},          {"\"yes\"", std::nullopt},
        {"\"\"", std::nullopt},            {"1", std::nullopt},                {"0", std::nullopt},
        {"null", std::nullopt},            {"[\"on\"]", std::nullopt},         {"\"\\uff4fn\"", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        EXPECT_EQ(read_from(c.json, [](ValueRef v) -> tarnolite_json::Result<std::optional<node::Knockout>> {
                      return node::knockout_from_value(v);
                  }).value(),
                  c.value);
    }
    expect_rows({{"\"\"", "invalid knockout \"\""},
                 {"\"o n\"", "invalid knockout \"o n\""},
                 {"1.50", "invalid knockout 1.50"},
                 {"null", "invalid knockout null"},
                 {R"({"on": true})", "invalid knockout {\"on\":true}"}},
                node::read_knockout, Source::Text);
}

TEST(ObjectAttributesJson, ReadWriteAndImageMaps) {
    auto read = node::read_object_attributes;
    EXPECT_EQ(*read_from("{}", read), node::ObjectAttributes{});
    EXPECT_FALSE(read_from(R"({"showCenter":null})", read)->show_center);
    EXPECT_EQ(read_from(R"({"showCenter":false})", read)->show_center, false);
    EXPECT_EQ(read_from(R"({"extra":[1,2],"note":"x"})", read)->note, "x");
    const auto arr = read_from(R"([true,"polygon"])", read);
    EXPECT_EQ(arr->show_center, true);
    EXPECT_EQ(arr->image_map, node::ImageMap::Polygon);
    EXPECT_EQ(read_from(R"({"data":[["k","v"],["k","w"]]})", read)->data.size(), 2u);
    expect_rows({{R"({"url":"a","url":"b"})", "duplicate field `url`"},
                 {R"([true,"none","","",[],6])", "invalid length 6, expected 5 elements in sequence"},
                 {R"({"imageMap":"Rectangle"})", "unknown variant `Rectangle`, expected one of `none`, `rectangle`, `polygon`"},
                 {R"({"imageMap":null})", "invalid type: unit value, expected string or map"},
                 {R"({"data":{"k":"v"}})", "invalid type: map, expected a sequence"},
                 {R"({"data":[["k"]]})", "invalid length 1, expected a tuple of size 2"},
                 {R"({"url":null})", "invalid type: unit value, expected a string"},
                 {"\"x\"", "invalid type: string \"x\", expected struct ObjectAttributes"}},
                read);
    node::ObjectAttributes a;
    a.show_center = true;
    a.data = {{"k", "v"}, {"k", "w"}};
    const nlohmann::json value = [&] {
        nlohmann::json out;
        Writer w(out);
        node::write_object_attributes(w, a);
        return out;
    }();
    EXPECT_EQ(value, nlohmann::json::parse(R"({"data":[["k","v"],["k","w"]],"showCenter":true})"));
    EXPECT_EQ(compact([](Writer& w) { node::write_object_attributes(w, {}); }), "{}");
    node::ObjectAttributes swapped = a;
    std::swap(swapped.data[0], swapped.data[1]);
    EXPECT_NE(swapped, a);

    EXPECT_EQ(node::parse_image_map("POLYGON"), node::ImageMap::Polygon);
    EXPECT_EQ(node::parse_image_map("Rectangle"), node::ImageMap::Rectangle);
    for (const char* bad : {"polygons", "poly gon", " polygon", "polygon ", "", "rect"}) {
        EXPECT_FALSE(node::parse_image_map(bad)) << bad;
    }
    EXPECT_EQ(*read_from(R"({"none":null})", node::read_image_map), node::ImageMap::None);
    expect_rows({{R"({"none":1})", "invalid type: integer `1`, expected unit"},
                 {R"({"none":null,"polygon":null})", "invalid value: map, expected map with a single key"}},
                node::read_image_map, Source::Memory);
    EXPECT_EQ(compact([](Writer& w) { node::write_image_map(w, node::ImageMap::None); }), "\"none\"");
}

TEST(OpacityMaskJson, FlagsAndArt) {
    const std::string art = R"({"id":9,"kind":{"type":"group","children":[]}})";
    const auto m = read_from(R"({"art":)" + art + "}", node::read_opacity_mask);
    ASSERT_TRUE(m);
    EXPECT_TRUE(m->clip && !m->invert && !m->disabled && m->linked);
    EXPECT_EQ(*read_from("[" + art + "]", node::read_opacity_mask), *m);
    EXPECT_FALSE(read_from("[" + art + ",false]", node::read_opacity_mask)->clip);
    expect_rows({{"{}", "missing field `art`"},
                 {R"({"clip":true,"invert":true,"disabled":true,"linked":true})", "missing field `art`"},
                 {R"({"art":)" + art + R"(,"clip":0})", "invalid type: integer `0`, expected a boolean"},
                 {R"({"art":)" + art + R"(,"clip":null})", "invalid type: unit value, expected a boolean"},
                 {R"({"art":null})", "invalid type: unit value, expected struct Node"},
                 {R"({"art":)" + art + R"(,"invert":true,"invert":true})", "duplicate field `invert`"},
                 {R"({"art":)" + art + R"(,"Invert":true})", "ok"},
                 {"[]", "invalid length 0, expected struct OpacityMask with 5 elements"},
                 {"5", "invalid type: integer `5`, expected struct OpacityMask"}},
                node::read_opacity_mask);
    // Masks read twice are equal though their art nodes are distinct; linked counts.
    const auto again = read_from(R"({"art":)" + art + "}", node::read_opacity_mask);
    EXPECT_NE(m->art.get(), again->art.get());
    EXPECT_EQ(*m, *again);
    node::OpacityMask unlinked = *again;
    unlinked.linked = false;
    EXPECT_NE(*m, unlinked);
    const node::OpacityMask made = node::OpacityMask::create(group(3, {}), false);
    EXPECT_TRUE(!made.clip && !made.invert && !made.disabled && made.linked);
    EXPECT_EQ(made.art.use_count(), 1);
    EXPECT_EQ(compact([&](Writer& w) { (void)node::write_opacity_mask(w, made); }),
              R"({"art":{"id":3,"kind":{"type":"group","children":[],"clip":false}},"clip":false,"invert":false,"disabled":false,"linked":true})");
}

TEST(LayerColorJson, PresetsAndCustom) {
    EXPECT_EQ(read_from(R"({"Preset":0})", node::read_layer_color)->rgb(), (std::array<std::uint8_t, 3>{79, 128, 255}));
    EXPECT_EQ(read_from(R"({"Preset":27})", node::read_layer_color)->rgb(), (std::array<std::uint8_t, 3>{79, 128, 255}));
    EXPECT_EQ(read_from(R"({"Preset":255})", node::read_layer_color)->rgb(), (std::array<std::uint8_t, 3>{204, 153, 102}));
    EXPECT_EQ(*read_from(R"({"Custom":[255,0,0]})", node::read_layer_color), node::LayerColor::custom(255, 0, 0));
    expect_rows({{R"({"Preset":256})", "invalid value: integer `256`, expected u8"},
                 {R"({"Preset":-1})", "invalid value: integer `-1`, expected u8"},
                 {R"({"Preset":3.0})", "invalid type: floating point `3.0`, expected u8"},
                 {R"({"Preset":"3"})", "invalid type: string \"3\", expected u8"},
                 {R"({"Custom":[255,0]})", "invalid length 2, expected an array of length 3"},
                 {R"({"Custom":[255,0,0,0]})", "invalid length 4, expected 3 elements in sequence"},
                 {R"({"Custom":"#ff0000"})", "invalid type: string \"#ff0000\", expected an array of length 3"},
                 {R"({"Custom":[300,0,0]})", "invalid value: integer `300`, expected u8"},
                 {R"({"preset":3})", "unknown variant `preset`, expected `Preset` or `Custom`"},
                 {R"({"Preset":3,"Custom":[0,0,0]})", "invalid value: map, expected map with a single key"},
                 {"{}", "invalid value: map, expected map with a single key"},
                 {"\"Preset\"", "invalid type: unit variant, expected newtype variant"},
                 {"3", "invalid type: integer `3`, expected string or map"},
                 {"null", "invalid type: unit value, expected string or map"}},
                node::read_layer_color);
}

TEST(ImageObjectJson, FormsAndDefaults) {
    const auto img = read_from(R"({"key":"k","width":1,"height":1,"xf":[1,0,0,1,0,0],"link":null,"placement":{}})",
                               node::read_image_object);
    ASSERT_TRUE(img);
    EXPECT_FALSE(img->link);
    EXPECT_EQ(img->placement, links::PlacementOptions{});
    EXPECT_EQ(read_from(R"({"key":"k","width":1,"height":1,"xf":[1,0,0,1,0,0],"link":"C:/a.png"})", node::read_image_object)
                  ->link,
              (links::LinkInfo{"C:/a.png", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    const auto arr = read_from(R"(["k",10,20,[1,0,0,1,0,0]])", node::read_image_object);
    EXPECT_EQ(arr->width, 10u);
    expect_rows({{R"({"key":"k","width":1,"height":1,"xf":[1,0,0,1,0,0],"placement":null})",
                  "invalid type: unit value, expected struct PlacementOptions"},
                 {R"({"key":"k","width":640.0,"height":1,"xf":[1,0,0,1,0,0]})",
                  "invalid type: floating point `640.0`, expected u32"},
                 {R"({"key":"k","width":-1,"height":1,"xf":[1,0,0,1,0,0]})", "invalid value: integer `-1`, expected u32"},
                 {R"({"key":"k","width":1,"height":1,"xf":[1,0,0,1,"0",0]})", "invalid type: string \"0\", expected f64"},
                 {R"({"width":1,"height":1})", "missing field `key`"},
                 {R"({"Key":"k","width":1,"height":1,"xf":[1,0,0,1,0,0]})", "missing field `key`"},
                 {R"({"key":"k","width":1,"width":1,"height":1,"xf":[1,0,0,1,0,0]})", "duplicate field `width`"},
                 {R"(["k",10,20])", "invalid length 3, expected struct ImageObject with 6 elements"},
                 {R"({"key":"k","width":1,"height":1,"xf":[1,0,0,1,0,0],"link":5})",
                  "data did not match any variant of untagged enum Repr"},
                 {R"({"key":"k","width":1,"height":1,"xf":[1,0,0,1,0,0],"link":{"relative":"x"}})",
                  "data did not match any variant of untagged enum Repr"},
                 {R"({"key":"k","width":1,"height":1,"xf":[1,0,0,1,0,0],"placement":{"align":"centre"}})",
                  "unknown variant `centre`, expected one of `topLeft`, `top`, `topRight`, `left`, `center`, `right`, "
                  "`bottomLeft`, `bottom`, `bottomRight`"}},
                node::read_image_object);
    node::ImageObject copy = *img;
    copy.xf.e = 5;
    EXPECT_EQ(img->xf.e, 0.0);
    links::PlacementOptions clip;
    clip.clip = true;
    EXPECT_EQ(compact([&](Writer& w) { links::write_placement_options(w, clip); }),
              R"({"preserve":"bounds","align":"center","clip":true})");
    links::LinkInfo bare;
    bare.path = "p";
    EXPECT_EQ(compact([&](Writer& w) { links::write_link_info(w, bare); }), R"({"path":"p"})");
}

TEST(TextJson, KindsRunsAndOptions) {
    auto kind = text::read_text_kind;
    EXPECT_EQ(read_from(R"({"frame":{"subpaths":[]},"kind":"area"})", kind)->value.index(), 1u);
    const auto on = read_from(R"({"kind":"onpath","path":{"subpaths":[]},"start":1,"end":null})", kind);
    EXPECT_EQ(std::get<text::TextKind::OnPath>(on->value).start, 1.0);
    EXPECT_FALSE(std::get<text::TextKind::OnPath>(on->value).end);
    expect_rows({{R"({"kind":"area"})", "missing field `frame`"},
                 {R"({"kind":"onpath"})", "missing field `path`"},
                 {R"({"kind":"onpath","path":{"subpaths":[]},"start":null})", "invalid type: unit value, expected f64"},
                 {R"({"kind":"onpath","path":{"subpaths":[]},"start":0,"end":null,"end":null})", "duplicate field `end`"},
                 {R"({"kind":1,"frame":{"subpaths":[]}})", "ok"},
                 {R"({"kind":3})", "invalid value: integer `3`, expected variant index 0 <= i < 3"},
                 {R"({"kind":"Point"})", "unknown variant `Point`, expected one of `point`, `area`, `onpath`"},
                 {R"({"kind":"point","kind":"point"})", "duplicate field `kind`"},
                 {"\"point\"", "invalid type: string \"point\", expected internally tagged enum TextKind"},
                 {R"(["area"])", "invalid length 0, expected struct variant TextKind::Area with 1 element"},
                 {R"(["point",1])", "invalid length 1, expected 0 elements in sequence"},
                 {R"(["onpath",{"subpaths":[]},0,1,2,3])", "invalid length 5, expected 3 elements in sequence"},
                 {R"(["onpath",{"subpaths":[]}])", "invalid length 1, expected struct variant TextKind::OnPath with 3 elements"}},
                kind);

    auto area = text::read_area_options;
    EXPECT_EQ(*read_from("[]", area), text::AreaOptions{});
    EXPECT_EQ(compact([&](Writer& w) { text::write_area_options(w, *read_from(R"({"rows":2})", area)); }),
              R"({"rows":2,"columns":1,"gutter":18.0,"inset":0.0,"firstBaseline":"ascent","firstBaselineMin":0.0,"verticalAlign":"top"})");
    EXPECT_EQ(std::get<text::AreaFit::ShrinkText>(read_from(R"({"fit":{"shrinkText":[30]}})", area)->fit.value).min_percent,
              30.0);
    EXPECT_EQ(std::get<text::AreaFit::ShrinkText>(read_from(R"({"fit":{"shrinkText":{}}})", area)->fit.value).min_percent,
              50.0);
    expect_rows({{R"({"rows":2.0})", "invalid type: floating point `2.0`, expected usize"},
                 {R"({"rows":-1})", "invalid value: integer `-1`, expected usize"},
                 {R"({"gutter":12,"gutter":12})", "duplicate field `gutter`"},
                 {R"({"firstBaseline":"CapHeight"})",
                  "unknown variant `CapHeight`, expected one of `ascent`, `capHeight`, `xHeight`, `leading`, `fixed`"},
                 {R"({"firstBaseline":{"capHeight":{}}})", "ok"},
                 {R"({"firstBaseline":{"capHeight":1}})", "invalid type: integer `1`, expected unit"},
                 {R"({"fit":"shrinkText"})", "invalid type: unit variant, expected struct variant"},
                 {R"({"fit":{"shrinkText":[30,40]}})", "invalid length 2, expected 1 element in sequence"},
                 {R"({"fit":{"shrinkText":null}})", "invalid type: unit value, expected struct variant"},
                 {R"({"fit":{}})", "invalid value: map, expected map with a single key"},
                 {R"({"fit":null})", "invalid type: unit value, expected string or map"},
                 {"[1,1,18,0,\"ascent\",0,\"top\",\"none\",9]", "invalid length 9, expected 8 elements in sequence"}},
                area);
    // From an in-memory value the shrink percentage must be an object.
    EXPECT_EQ(outcome(R"({"fit":{"shrinkText":[30]}})", area, Source::Memory),
              "invalid type: sequence, expected struct variant");
    EXPECT_EQ(outcome(R"({"pathEffect":"3DRibbon"})",
                      [](ValueRef v) -> tarnolite_json::Result<text::PathEffect> {
                          return text::read_path_effect(*v.find("pathEffect"));
                      }),
              "unknown variant `3DRibbon`, expected one of `rainbow`, `skew`, `3dRibbon`, `stairStep`, `gravity`");

    expect_rows({{R"({"offset":"6"})", "invalid type: string \"6\", expected f64"},
                 {R"({"offset":1,"offset":1})", "duplicate field `offset`"},
                 {"[1,true,3]", "invalid length 3, expected 2 elements in sequence"},
                 {"5", "invalid type: integer `5`, expected struct TextWrap"}},
                text::read_text_wrap);
    EXPECT_EQ(outcome("[1,true,3]", text::read_text_wrap, Source::Text), "trailing characters");
    EXPECT_EQ(*read_from("[3]", text::read_text_wrap), (text::TextWrap{3, false}));
    expect_rows({{R"([{"offset":1}])", "missing field `path`"},
                 {R"([{"invert":"yes"}])", "missing field `path`"},
                 {R"([[{"subpaths":[]},1,true]])", "invalid type: sequence, expected struct WrapShape"},
                 {R"({"path":{"subpaths":[]}})", "invalid type: map, expected a sequence"},
                 {R"([{"path":{"subpaths":[]},"offset":"x"}])", "invalid type: string \"x\", expected f64"}},
                text::read_wrap_shapes);

    expect_rows({{R"([{"text":"a"}])", "missing field `style`"},
                 {R"([["a"]])", "invalid length 1, expected struct TextRun with 3 elements"},
                 {R"([{"text":"a","style":{"font_family":"A","size":12,"fill":{"type":"none"}},"inline":5}])",
                  "invalid type: integer `5`, expected struct InlineArt"},
                 {R"([{"text":"a","style":{"font_family":"A","size":12,"fill":{"type":"none"}},"inline":[]}])",
                  "invalid length 0, expected struct InlineArt with 3 elements"}},
                text::read_text_runs);
    const auto runs = read_from(R"([["a",{"font_family":"A","size":12,"fill":{"type":"none"}}],
        {"text":"b","style":{"font_family":"A","size":12,"fill":{"type":"none"}},"inline":{"symbol":"S"}}])",
                                text::read_text_runs);
    ASSERT_TRUE(runs) << runs.error().text();
    EXPECT_FALSE((*runs)[0].inline_art);
    EXPECT_EQ((*runs)[1].inline_art->scale, 1.0);
    EXPECT_EQ(compact([&](Writer& w) { text::write_text_runs(w, *runs); }).substr(0, 12), R"([{"text":"a")");
}

TEST(CharStyleJson, KeysDefaultsAndPositions) {
    auto read = text::read_char_style;
    const auto s = read_from(R"({"font_family":"Source Sans 3","size":12,"fill":{"type":"solid","color":{"model":"rgb","r":0,"g":0,"b":0}}})",
                             read);
    ASSERT_TRUE(s) << s.error().text();
    EXPECT_EQ(*s, text::CharStyle{});
    EXPECT_EQ(compact([](Writer& w) { text::write_char_style(w, text::CharStyle{}); }),
              R"({"font_family":"Source Sans 3","font_style":"Regular","size":12.0,"tracking":0.0,"baseline_shift":0.0,)"
              R"("h_scale":100.0,"v_scale":100.0,"rotation":0.0,"fill":{"type":"solid","color":{"model":"rgb","r":0.0,"g":0.0,"b":0.0}},)"
              R"("stroke":{"type":"none"},"stroke_width":0.0,"underline":false,"strikethrough":false,"all_caps":false})");
    expect_rows({{R"({"font_family":"A","size":12})", "missing field `fill`"},
                 {R"({"fill":{"type":"none"}})", "missing field `font_family`"},
                 {R"({"fontFamily":"A","char_align":1})", "missing field `font_family`"},
                 {R"({"font_family":"A","size":true,"fill":{"type":"none"}})", "invalid type: boolean `true`, expected f64"},
                 {R"({"font_family":"A","size":12,"fill":{"type":"none"},"underline":null})",
                  "invalid type: unit value, expected a boolean"},
                 {R"({"font_family":"A","size":12,"fill":{"type":"none"},"leading":null})", "ok"},
                 {R"(["A"])", "invalid length 3, expected struct CharStyle with 28 elements"},
                 {"[]", "invalid length 0, expected struct CharStyle with 28 elements"},
                 {R"(["A","R",null,12])", "invalid length 11, expected struct CharStyle with 28 elements"},
                 {R"({"font_family":"A","size":12,"fill":{"type":"none"},"charAlign":"EmBoxTop"})",
                  "unknown variant `EmBoxTop`, expected one of `romanBaseline`, `emBoxTop`, `emBoxCenter`, `emBoxBottom`, "
                  "`icfTop`, `icfBottom`"}},
                read);
    auto pos = text::read_char_position;
    EXPECT_TRUE(read_from(R"({"kind":"normal","size":"x"})", pos)->is_normal());
    EXPECT_EQ(*read_from(R"({"size":58.3,"position":33.3,"kind":"superscript"})", pos),
              (text::CharPosition{text::CharPosition::Superscript{{58.3, 33.3}}}));
    EXPECT_EQ(*read_from(R"(["subscript",58.3,33.3])", pos), (text::CharPosition{text::CharPosition::Subscript{{58.3, 33.3}}}));
    expect_rows({{R"({"kind":"Superscript"})", "unknown variant `Superscript`, expected one of `normal`, `superscript`, `subscript`"},
                 {R"({"kind":"superscript","size":1})", "missing field `position`"},
                 {R"({"kind":"superscript"})", "missing field `size`"},
                 {"\"normal\"", "invalid type: string \"normal\", expected internally tagged enum CharPosition"},
                 {R"(["superscript"])", "invalid length 0, expected struct ScriptMetrics with 2 elements"},
                 {R"(["normal",1])", "invalid length 1, expected 0 elements in sequence"},
                 {R"({"kind":1,"size":1,"position":2})", "ok"}},
                pos);
    EXPECT_EQ(outcome(R"({"kind":1,"size":1,"position":2})", pos, Source::Text),
              "invalid type: integer `1`, expected variant identifier");
    text::CharPosition sup{text::CharPosition::Superscript{{-0.0, 1}}};
    EXPECT_EQ(sup, (text::CharPosition{text::CharPosition::Superscript{{0.0, 1}}}));
    EXPECT_NE(sup, (text::CharPosition{text::CharPosition::Subscript{{0.0, 1}}}));
    EXPECT_EQ(compact([&](Writer& w) { text::write_char_position(w, sup); }), R"({"kind":"superscript","size":-0.0,"position":1.0})");
}

TEST(ParaStyleJson, JustificationTabsAndEnumerations) {
    auto read = text::read_para_style;
    EXPECT_EQ(compact([](Writer& w) { text::write_para_style(w, text::ParaStyle{}); }),
              R"({"justify":"Left","left_indent":0.0,"right_indent":0.0,"first_line_indent":0.0,"space_before":0.0,"space_after":0.0,"hyphenate":false})");
    text::ParaStyle rtl;
    rtl.justify = text::Justify::Auto;
    rtl.direction = text::ParaDirection::RightToLeft;
    const std::string written = compact([&](Writer& w) { text::write_para_style(w, rtl); });
    EXPECT_NE(written.find(R"("justify":"Right","justify_auto":true,)"), std::string::npos);
    EXPECT_EQ(*read_from(written, read), rtl);
    EXPECT_EQ(read_from(R"({"justify":"Center","justify_auto":true})", read)->justify, text::Justify::Auto);
    EXPECT_EQ(*read_from(R"({"justify":"Auto"})", read), *read_from(R"({"justify":"Left","justify_auto":true})", read));
    EXPECT_EQ(*read_from("[]", read), text::ParaStyle{});
    EXPECT_EQ(read_from(R"(["Right"])", read)->justify, text::Justify::Right);
    expect_rows({{R"({"left_indent":"12"})", "invalid type: string \"12\", expected f64"},
                 {R"({"hyphenate":null})", "invalid type: unit value, expected a boolean"},
                 {R"({"kinsoku":"standard"})", "unknown variant `standard`, expected one of `none`, `hard`, `soft`"},
                 {R"({"direction":"auto"})", "unknown variant `auto`, expected `leftToRight` or `rightToLeft`"},
                 {R"({"space_after":1,"space_after":1})", "duplicate field `space_after`"},
                 {R"({"kinsoku":{"hard":null,"soft":null}})", "invalid value: map, expected map with a single key"},
                 {R"({"justify":"justifyAll"})",
                  "unknown variant `justifyAll`, expected one of `Auto`, `Left`, `Center`, `Right`, `JustifyLeft`, "
                  "`JustifyCenter`, `JustifyRight`, `JustifyAll`"},
                 {"[\"Left\",false,0,0,0,0,0,false,\"everyLine\",[],null,\"none\",null,\"romanBaseline\",\"none\",\"hard\",1]",
                  "invalid length 17, expected 16 elements in sequence"},
                 {"5", "invalid type: integer `5`, expected struct ParaStyleFile"}},
                read);
    EXPECT_EQ(outcome(R"({"composer":{"everyLine":{}}})", read), "ok");
    EXPECT_EQ(outcome(R"({"composer":{"everyLine":{}}})", read, Source::Memory), "invalid type: map, expected unit");

    const auto tabs = read_from(R"([{"position":36},[144,"right","."],{"position":72,"align":{"center":null},"alignOn":"é"}])",
                                text::read_tab_stops);
    ASSERT_TRUE(tabs) << tabs.error().text();
    EXPECT_EQ((*tabs)[0], (text::TabStop{36, text::TabAlign::Left, "", U'.'}));
    EXPECT_EQ((*tabs)[1], (text::TabStop{144, text::TabAlign::Right, ".", U'.'}));
    EXPECT_EQ((*tabs)[2].align_on, U'é');
    EXPECT_EQ(compact([&](Writer& w) { text::write_tab_stops(w, *tabs); }),
              R"([{"position":36.0,"align":"left","alignOn":"."},{"position":144.0,"align":"right","leader":".","alignOn":"."},)"
              R"({"position":72.0,"align":"center","alignOn":"é"}])");
    expect_rows({{"[[]]", "invalid length 0, expected struct TabStop with 4 elements"},
                 {"[[1,\"left\",\"\",\".\",5]]", "invalid length 5, expected 4 elements in sequence"},
                 {"[5]", "invalid type: integer `5`, expected struct TabStop"},
                 {R"([{"position":1,"align":"Center"}])", "unknown variant `Center`, expected one of `left`, `center`, `right`, `decimal`"},
                 {R"([{"position":1,"alignOn":""}])", "invalid value: string \"\", expected a character"},
                 {R"([{"position":1,"alignOn":"ab"}])", "invalid value: string \"ab\", expected a character"},
                 {R"([{"align":"left","leader":"","alignOn":"."}])", "missing field `position`"}},
                text::read_tab_stops);
}

TEST(LiveShapeJson, VariantsOmissionsAndErrors) {
    auto read = node::read_live_shape;
    const auto hexagon = read_from(R"({"shape":2,"radius":50,"sides":6,"xf":[1,0,0,1,100,100]})", read);
    ASSERT_TRUE(hexagon) << hexagon.error().text();
    EXPECT_EQ(std::get<node::LiveShape::Polygon>(hexagon->value).sides, 6u);
    EXPECT_EQ(std::get<node::LiveShape::Polygon>(read_from(R"({"shape":"polygon","radius":5,"sides":2,"xf":[1,0,0,1,0,0]})", read)->value).sides,
              2u);
    const auto line = read_from(R"({"shape":"line","a":[0,0],"b":{"x":10,"y":5}})", read);
    EXPECT_EQ(compact([&](Writer& w) { node::write_live_shape(w, *line); }),
              R"({"shape":"line","a":{"x":0.0,"y":0.0},"b":{"x":10.0,"y":5.0}})");
    const auto rect = read_from(R"({"shape":"rectangle","w":1,"h":2,"radii":[0,0,0,0],"xf":[1,0,0,1,0,0],"zz":1})", read);
    EXPECT_EQ(compact([&](Writer& w) { node::write_live_shape(w, *rect); }),
              R"({"shape":"rectangle","w":1.0,"h":2.0,"radii":[0.0,0.0,0.0,0.0],"xf":[1.0,0.0,0.0,1.0,0.0,0.0]})");
    node::LiveShape::Polygon round;
    round.kinds = {node::CornerKind::Round};
    EXPECT_EQ(compact([&](Writer& w) { node::write_live_shape(w, node::LiveShape{round}); }).find("kinds"), std::string::npos);
    expect_rows({{R"({"w":1})", "missing field `shape`"},
                 {R"({"shape":"rectangle","w":1,"h":1,"xf":[1,0,0,1,0,0]})", "missing field `radii`"},
                 {R"({"shape":"ellipse","w":1,"h":1,"pie":[0],"xf":[1,0,0,1,0,0]})", "invalid length 1, expected a tuple of size 2"},
                 {R"({"shape":"ellipse","w":1,"h":1,"pie":[0,1,2],"xf":[1,0,0,1,0,0]})", "invalid length 3, expected fewer elements in array"},
                 {R"({"shape":"rectangle","w":1,"h":1,"radii":[0,0,0],"xf":[1,0,0,1,0,0]})",
                  "invalid length 3, expected an array of length 4"},
                 {R"({"shape":5})", "invalid value: integer `5`, expected variant index 0 <= i < 5"},
                 {R"({"shape":"circle"})",
                  "unknown variant `circle`, expected one of `rectangle`, `ellipse`, `polygon`, `line`, `path`"},
                 {"\"line\"", "invalid type: string \"line\", expected internally tagged enum LiveShape"},
                 {R"(["line",[0,0]])", "invalid length 1, expected struct variant LiveShape::Line with 2 elements"},
                 {R"(["line",[0,0],[1,1],5])", "invalid length 3, expected fewer elements in array"}},
                read);
}

TEST(EnvelopeJson, KindsAndOptions) {
    auto kind = live::read_envelope_kind;
    const auto warp = read_from(R"({"style":"arc","bend":5,"type":"warp"})", kind);
    EXPECT_EQ(compact([&](Writer& w) { live::write_envelope_kind(w, *warp); }),
              R"({"type":"warp","style":"arc","bend":5.0,"h":0.0,"v":0.0,"horizontal":true})");
    const auto mesh = read_from(R"({"type":1,"rows":1,"cols":0,"points":[[0,0],{"x":1,"y":1}]})", kind);
    ASSERT_TRUE(mesh) << mesh.error().text();
    EXPECT_EQ(compact([&](Writer& w) { live::write_envelope_kind(w, *mesh); }),
              R"({"type":"mesh","rows":1,"cols":0,"points":[{"x":0.0,"y":0.0},{"x":1.0,"y":1.0}]})");
    expect_rows({{R"({"type":"Warp"})", "unknown variant `Warp`, expected one of `warp`, `mesh`, `topObject`"},
                 {R"({"type":3})", "invalid value: integer `3`, expected variant index 0 <= i < 3"},
                 {R"({"type":"warp"})", "missing field `style`"},
                 {R"({"type":"mesh","rows":4.0,"cols":1,"points":[]})", "invalid type: floating point `4.0`, expected u32"},
                 {R"({"type":"mesh","rows":1,"cols":1,"points":[],"handles":[[[0,0],[0,0],[0,0]]]})",
                  "invalid length 3, expected an array of length 4"},
                 {R"({"type":"mesh","rows":1,"cols":1,"points":[],"handles":[[[0,0],[0,0],[0,0],[0,0],[0,0]]]})",
                  "invalid length 5, expected 4 elements in sequence"},
                 {R"({"type":"warp","style":"a","rows":"x"})", "ok"},
                 {R"(["topObject"])", "invalid length 0, expected struct variant EnvelopeKind::TopObject with 1 element"},
                 {"5", "invalid type: integer `5`, expected internally tagged enum EnvelopeKind"}},
                kind);
    auto options = live::read_envelope_options;
    EXPECT_EQ(*read_from("{}", options), live::EnvelopeOptions{});
    EXPECT_EQ(read_from(R"([false,"transparency"])", options)->preserve_shape, live::PreserveShape::Transparency);
    expect_rows({{R"({"preserveShape":"Transparency"})",
                  "unknown variant `Transparency`, expected `clippingMask` or `transparency`"},
                 {R"({"antiAlias":null})", "invalid type: unit value, expected a boolean"},
                 {"[true,\"clippingMask\",false,false,false,true]", "invalid length 6, expected 5 elements in sequence"},
                 {"null", "invalid type: unit value, expected struct EnvelopeOptions"}},
                options);
}

TEST(BlendSpecJson, SpacingOrientationAndLists) {
    auto read = live::read_blend_spec;
    EXPECT_EQ(compact([](Writer& w) { live::write_blend_spec(w, {}); }), R"({"spacing":"smoothColor","orientation":"alignToPage"})");
    for (const char* spacing : {R"({"steps":5})", R"({"distance":12.5})", R"("smoothColor")"}) {
        const auto s = read_from(std::string(R"({"spacing":)") + spacing + "}", read);
        ASSERT_TRUE(s) << spacing;
        EXPECT_EQ(compact([&](Writer& w) { live::write_blend_spacing(w, s->spacing); }), spacing);
    }
    EXPECT_EQ(compact([&](Writer& w) { live::write_blend_spacing(w, read_from(R"({"spacing":{"distance":12}})", read)->spacing); }),
              R"({"distance":12.0})");
    const auto starts = read_from(R"({"starts":[null,null],"spine":null})", read);
    EXPECT_EQ(compact([&](Writer& w) { live::write_blend_spec(w, *starts); }),
              R"({"spacing":"smoothColor","orientation":"alignToPage","starts":[null,null]})");
    EXPECT_EQ(read_from(R"(["smoothColor","alignToPath"])", read)->orientation, live::BlendOrientation::AlignToPath);
    expect_rows({{R"({"spacing":"steps"})", "invalid type: unit variant, expected newtype variant"},
                 {R"({"spacing":{"steps":5.0}})", "invalid type: floating point `5.0`, expected u32"},
                 {R"({"spacing":{"steps":-1}})", "invalid value: integer `-1`, expected u32"},
                 {R"({"spacing":{"steps":4294967296}})", "invalid value: integer `4294967296`, expected u32"},
                 {R"({"spacing":{"steps":0}})", "ok"},
                 {R"({"spacing":{"steps":1,"distance":2}})", "invalid value: map, expected map with a single key"},
                 {R"({"spacing":"SmoothColor"})", "unknown variant `SmoothColor`, expected one of `smoothColor`, `steps`, `distance`"},
                 {R"({"orientation":"path"})", "unknown variant `path`, expected `alignToPage` or `alignToPath`"},
                 {R"({"keyAnchors":null})", "invalid type: unit value, expected a sequence"},
                 {R"({"spacing":"smoothColor","spacing":"smoothColor"})", "duplicate field `spacing`"},
                 {"[\"smoothColor\",\"alignToPage\",null,[],[],1]", "invalid length 6, expected 5 elements in sequence"},
                 {"null", "invalid type: unit value, expected struct BlendSpec"}},
                read);
}

TEST(RepeatJson, KindsAndTileTypes) {
    auto kind = pattern::read_repeat_kind;
    const auto radial = read_from(R"({"type":"radial","instances":8,"radius":5,"center":[1,2]})", kind);
    ASSERT_TRUE(radial);
    EXPECT_EQ(compact([&](Writer& w) { pattern::write_repeat_kind(w, *radial); }),
              R"({"type":"radial","instances":8,"radius":5.0,"center":{"x":1.0,"y":2.0},"reverseOverlap":false,"startAngle":0.0,"endAngle":360.0})");
    const auto grid = read_from(R"({"type":"grid","hSpacing":1,"vSpacing":2})", kind);
    EXPECT_EQ(compact([&](Writer& w) { pattern::write_repeat_kind(w, *grid); }),
              R"({"type":"grid","hSpacing":1.0,"vSpacing":2.0,"rows":3,"cols":3,"gridType":{"type":"grid"},"flipRows":false,"flipCols":false})");
    expect_rows({{R"({"instances":1})", "missing field `type`"},
                 {R"({"type":"spiral"})", "unknown variant `spiral`, expected one of `radial`, `grid`, `mirror`"},
                 {R"({"type":"radial","radius":1})", "missing field `instances`"},
                 {R"({"type":"grid","vSpacing":1})", "missing field `hSpacing`"},
                 {R"({"type":"mirror","angle":90})", "missing field `center`"},
                 {R"({"type":"radial","instances":-2,"radius":1,"center":[0,0]})", "invalid value: integer `-2`, expected u32"},
                 {"7", "invalid type: integer `7`, expected internally tagged enum RepeatKind"}},
                kind);
    auto tile = pattern::read_tile_type;
    EXPECT_EQ(compact([&](Writer& w) { pattern::write_tile_type(w, *read_from(R"({"type":"brickByRow"})", tile)); }),
              R"({"type":"brickByRow","offset":0.5})");
    expect_rows({{R"({"type":"brickByRow","offset":"x"})", "invalid type: string \"x\", expected f64"},
                 {R"({"type":"brickByRow","offset":1,"offset":1})", "duplicate field `offset`"},
                 {R"({"offset":1})", "missing field `type`"},
                 {"\"grid\"", "invalid type: string \"grid\", expected internally tagged enum TileType"}},
                tile);
}

TEST(GraphJson, ChartRecord) {
    auto read = graph::read_graph_spec;
    EXPECT_EQ(*read_from("{}", read), graph::GraphSpec{});
    EXPECT_EQ(*read_from(R"({"Kind":"bar"})", read), graph::GraphSpec{});
    EXPECT_TRUE(read_from(R"({"rows":[]})", read)->rows.empty());
    EXPECT_EQ(read_from(R"([[],"bar"])", read)->kind, graph::GraphKind::Bar);
    EXPECT_EQ(read_from(R"({"rect":[10,20,110,70]})", read)->rect, (tarnolite_geom::Rect{10, 20, 110, 70}));
    const std::string written = compact([](Writer& w) { graph::write_graph_spec(w, {}); });
    EXPECT_EQ(written,
              R"({"seriesPaints":[],"kind":"column","rect":{"x0":0.0,"y0":0.0,"x1":200.0,"y1":150.0},"series":[],"categories":[],)"
              R"("rows":[[1.0]],"columnWidth":90.0,"clusterWidth":80.0,"legend":true,"ticks":0,"axisMin":null,"axisMax":null,)"
              R"("markPoints":true,"connectPoints":true,"edgeToEdge":false})");
    nlohmann::json value;
    {
        Writer w(value);
        graph::write_graph_spec(w, {});
    }
    std::vector<std::string> keys;
    for (auto it = value.begin(); it != value.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys, (std::vector<std::string>{"axisMax", "axisMin", "categories", "clusterWidth", "columnWidth",
                                              "connectPoints", "edgeToEdge", "kind", "legend", "markPoints", "rect",
                                              "rows", "series", "seriesPaints", "ticks"}));
    graph::GraphSpec g;
    g.tick_marks = 0;
    g.category_tick_length = graph::TickLength::Short;
    g.series_kinds = {std::nullopt, std::nullopt};
    g.series_paints = {graph::SeriesPaint{std::nullopt, std::nullopt, 2.0}};
    g.prefix = " ";
    const std::string other = compact([&](Writer& w) { graph::write_graph_spec(w, g); });
    EXPECT_EQ(other.find("tickMarks"), std::string::npos);
    EXPECT_NE(other.find(R"("seriesPaints":[{"strokeWidth":2.0}])"), std::string::npos);
    EXPECT_NE(other.find(R"("seriesKinds":[null,null])"), std::string::npos);
    EXPECT_NE(other.find(R"("categoryTickLength":"short")"), std::string::npos);
    EXPECT_NE(other.find(R"("prefix":" ")"), std::string::npos);
    expect_rows({{R"({"kind":null})", "invalid type: unit value, expected string or map"},
                 {R"({"ticks":2.0})", "invalid type: floating point `2.0`, expected u64"},
                 {R"({"ticks":-1})", "invalid value: integer `-1`, expected u64"},
                 {R"({"legend":true,"legend":true})", "duplicate field `legend`"},
                 {R"({"rect":{"x0":0,"y0":0,"x1":1}})", "missing field `y1`"},
                 {R"({"tickLength":"Full"})", "unknown variant `Full`, expected one of `none`, `short`, `full`"},
                 {R"({"tickLength":{"full":null}})", "ok"},
                 {R"({"seriesPaints":null})", "invalid type: unit value, expected a sequence"},
                 {R"({"seriesPaints":[5]})", "invalid type: integer `5`, expected struct SeriesPaint"},
                 {R"({"seriesPaints":[[null,null,1,2]]})", "invalid length 4, expected 3 elements in sequence"},
                 {R"({"blanks":[[1]]})", "invalid length 1, expected an array of length 2"},
                 {"5", "invalid type: integer `5`, expected struct GraphSpec"}},
                read);
}

TEST(ShaperJson, RecordsAndArrayForms) {
    auto read = shaper::read_shaper_spec;
    const auto s = read_from(R"({"faces":[{"selector":{"sources":[0],"anchor":[0.5,0.5]},"erase":true,"erase_edges":false,"note":1}],"edges":[]})",
                             read);
    ASSERT_TRUE(s) << s.error().text();
    EXPECT_EQ(compact([&](Writer& w) { shaper::write_shaper_spec(w, *s); }),
              R"({"faces":[{"selector":{"sources":[0],"anchor":{"x":0.5,"y":0.5}},"erase":true,"erase_edges":false,)"
              R"("paint_source":null,"merge":null,"paint":null}],"edges":[]})");
    const auto arr = read_from(R"({"faces":[[[[0],[0,0]],true,false,null,null,null]],"edges":[[3,[[],[]],[0,0],false,null]]})", read);
    ASSERT_TRUE(arr) << arr.error().text();
    expect_rows({{"{}", "missing field `faces`"},
                 {R"({"faces":[]})", "missing field `edges`"},
                 {R"({"faces":[{"selector":{"sources":[],"anchor":[0,0]},"erase":true}],"edges":[]})", "missing field `erase_edges`"},
                 {R"({"faces":[{"selector":{"sources":[],"anchor":[0,0]},"erase":true,"erase":true,"erase_edges":true}],"edges":[]})",
                  "duplicate field `erase`"},
                 {R"({"faces":[[[[0],[0,0]],true,false,null,null]],"edges":[]})", "invalid length 5, expected struct FaceEdit with 6 elements"},
                 {R"({"faces":[],"edges":[{"source":1,"sides":[[]],"anchor":[0,0],"erase":false}]})",
                  "invalid length 1, expected an array of length 2"},
                 {R"({"faces":[],"edges":[{"source":1,"sides":[[],[],[]],"anchor":[0,0],"erase":false}]})",
                  "invalid length 3, expected 2 elements in sequence"},
                 {R"({"faces":[{"selector":{"sources":[-1],"anchor":[0,0]},"erase":true,"erase_edges":true}],"edges":[]})",
                  "invalid value: integer `-1`, expected u64"},
                 {R"({"faces":[{"selector":{"sources":[],"anchor":[0]},"erase":true,"erase_edges":true}],"edges":[]})",
                  "invalid length 1, expected struct Point with 2 elements"}},
                read);
}

TEST(PerspectiveJson, AttachmentForms) {
    auto read = perspective::read_perspective_attachment;
    EXPECT_EQ(compact([](Writer& w) { perspective::write_perspective_attachment(w, {}); }), "{}");
    EXPECT_EQ(*read_from("{}", read), perspective::PerspectiveAttachment{});
    const auto a = read_from(R"(["right",12.5])", read);
    EXPECT_EQ(a->plane, "right");
    EXPECT_EQ(a->depth, 12.5);
    EXPECT_FALSE(a->projection);
    expect_rows({{R"({"plane":"a","plane":"b"})", "duplicate field `plane`"},
                 {R"({"projection":[1,0,0,0,1,0,0,0]})", "invalid length 8, expected an array of length 9"},
                 {"[\"a\",0,null,1]", "invalid length 4, expected 3 elements in sequence"},
                 {"\"x\"", "invalid type: string \"x\", expected struct PerspectiveAttachment"}},
                read);
}

TEST(SliceOptionsJson, OmissionsAndNames) {
    EXPECT_EQ(compact([](Writer& w) { slices::write_slice_options(w, {}); }), "{}");
    slices::SliceOptions o;
    o.kind = slices::SliceKind::HtmlText;
    o.alt = "a";
    o.text = "t";
    o.background = "matte";
    o.v_align = slices::CellVAlign::Middle;
    EXPECT_EQ(compact([&](Writer& w) { slices::write_slice_options(w, o); }),
              R"({"kind":"htmlText","alt":"a","text":"t","background":"matte","vAlign":"middle"})");
    expect_rows({{R"({"kind":"no image"})", "unknown variant `no image`, expected one of `image`, `noImage`, `htmlText`"},
                 {R"({"name":null})", "invalid type: unit value, expected a string"},
                 {R"({"hAlign":{"left":null}})", "ok"},
                 {"[\"image\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"default\",\"default\",1]",
                  "invalid length 11, expected 10 elements in sequence"}},
                slices::read_slice_options);
}

}  // namespace
}  // namespace tarnolite_doc
