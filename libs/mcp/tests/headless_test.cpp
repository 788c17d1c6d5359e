// The headless back end: method dispatch, host commands, file methods and the
// user-interface methods, against a real engine session with small command
// handlers and scripted tools.
#include "tarnolite/mcp/headless.hpp"

#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/catalogue.hpp"
#include "tarnolite/engine/checks.hpp"
#include "tarnolite/engine/command_override.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/geom/shapes.hpp"
#include "tarnolite/mcp/logging.hpp"
#include "tarnolite/tools/catalog.hpp"
#include "tarnolite/tools/factory.hpp"

namespace tarnolite_mcp::headless {
namespace {

using json = nlohmann::json;
using tarnolite_engine::EngineResult;
using tarnolite_engine::Session;
using tarnolite_engine::cmd::testing::CommandOverride;
namespace cmd = tarnolite_engine::cmd;
using tarnolite_doc::node::NodeId;

EngineResult<json> echo(Session&, const json& p) { return json{{"params", p}}; }
// object.move {dx}: moves the selection right as one edit.
EngineResult<json> move_selected(Session& s, const json& p) {
    const double dx = p.value("dx", 0.0);
    auto done = s.edit_with("Move", [&](tarnolite_doc::Document& d, tarnolite_doc::selection::Selection& sel)
                                        -> EngineResult<void> {
        for (NodeId id : sel.ids) d.node_mut(id)->transform_scaled(tarnolite_geom::Affine::translate({dx, 0.0}), {});
        return {};
    });
    if (!done) return std::unexpected(done.error());
    return json::object();
}
EngineResult<json> fail_new(Session&, const json&) {
    return std::unexpected(tarnolite_engine::EngineError::message_text("disk full"));
}
// edit.clear: removes the selection's count from the answer only.
EngineResult<json> clear(Session& s, const json&) { return json{{"cleared", s.active_doc()->selection.ids.size()}}; }

// A document of one layer (1) holding a rectangle (2), with the rectangle selected.
void open_document(Session& s) {
    tarnolite_doc::Document doc = tarnolite_doc::Document::create(612.0, 792.0);
    auto rect = tarnolite_doc::node::Node::path(NodeId{2}, tarnolite_geom::shapes::rectangle({10, 10, 50, 50}), {});
    doc.layers = {std::make_shared<const tarnolite_doc::node::Node>(
        [&] {
            auto layer = tarnolite_doc::node::Node::layer(NodeId{1}, "Layer 1", tarnolite_doc::node::LayerColor::preset(0));
            layer.kind.get_if<tarnolite_doc::node::NodeKind::Layer>()->children = {
                std::make_shared<const tarnolite_doc::node::Node>(rect)};
            return layer;
        }())};
    doc.fix_next_id();
    s.add_document(std::move(doc), std::nullopt);
    s.active_doc()->selection.set(std::vector{NodeId{2}});
}

struct HeadlessFixture : ::testing::Test {
    Headless h;
    json call(std::string_view method, json params = json::object()) {
        auto r = h.call(method, std::move(params));
        EXPECT_TRUE(r.has_value()) << method << ": " << (r ? "" : r.error());
        return r ? *r : json();
    }
    std::string error(std::string_view method, json params = json::object()) {
        auto r = h.call(method, std::move(params));
        EXPECT_FALSE(r.has_value()) << method << " answered " << (r ? r->dump() : "");
        return r ? "" : r.error();
    }
};

TEST_F(HeadlessFixture, EngineExecuteReadsCommandThenIdAndItsParams) {
    CommandOverride a{"object.move", cmd::always, echo};
    CommandOverride b{"object.group", cmd::always, [](Session&, const json&) -> EngineResult<json> { return "group"; }};

    EXPECT_EQ(call("engine.execute", {{"command", "object.group"}, {"id", "object.move"}}), "group");
    EXPECT_EQ(call("engine.execute", {{"command", 7}, {"id", "object.group"}}), "group");
    EXPECT_EQ(error("engine.execute", {{"command", 7}}), "missing `command`");
    EXPECT_EQ(error("engine.execute", json::array()), "missing `command`");

    EXPECT_EQ(call("engine.execute", {{"command", "object.move"}}), (json{{"params", json::object()}}));
    EXPECT_EQ(call("command", {{"command", "object.move"}, {"params", nullptr}}), (json{{"params", json::object()}}));
    EXPECT_EQ(call("ui.menu.invoke", {{"id", "object.move"}, {"params", {1, 2}}}), (json{{"params", {1, 2}}}));
    EXPECT_EQ(call("engine.execute", {{"command", "object.move"}, {"params", 5}}), (json{{"params", 5}}));

    EXPECT_EQ(error("engine.execute", {{"command", "no.such"}}), "unknown command `no.such`");
}

TEST_F(HeadlessFixture, FileMethodsAndHostCommands) {
    CommandOverride open{"document.open", cmd::always, echo};
    CommandOverride screens{"document.exportForScreens", cmd::always, echo};
    CommandOverride save{"document.save", cmd::always, echo};
    CommandOverride exporting{"document.export", cmd::always, echo};

    const json opened = call("app.open", {{"path", "/tmp/a.svg"}, {"format", "svg"}});
    EXPECT_EQ(opened, (json{{"params", {{"path", "/tmp/a.svg"}}}}));
    EXPECT_EQ(call("engine.execute", {{"command", "file.open"}, {"params", {{"path", "/tmp/a.svg"}}}}), opened);
    EXPECT_EQ(error("app.open", {{"path", 3}}), "missing `path`");
    EXPECT_EQ(error("app.open"), "missing `path`");
    EXPECT_EQ(call("engine.execute", {{"command", "file.exportForScreens"}, {"params", {{"folder", "x"}}}}),
              (json{{"params", {{"folder", "x"}}}}));
    EXPECT_EQ(call("app.export", {{"scale", 2}}), (json{{"params", {{"scale", 2}}}}));

    EXPECT_EQ(error("app.save"), "no document");
    open_document(h.session());
    EXPECT_EQ(error("app.save"), "missing `path` (document was never saved)");
    EXPECT_EQ(error("app.save", {{"path", 3}}), "missing `path` (document was never saved)");
    EXPECT_EQ(call("app.save", {{"path", "/tmp/b.tarnolite"}}), (json{{"params", {{"path", "/tmp/b.tarnolite"}}}}));
    h.session().active_doc()->file_path = "/tmp/c.tarnolite";
    EXPECT_EQ(call("engine.execute", {{"command", "file.save"}, {"params", {{"svg", {{"a", 1}}}}}}),
              (json{{"params", {{"svg", {{"a", 1}}}}}}));
}

TEST_F(HeadlessFixture, DocumentMethodsAndQuit) {
    CommandOverride inspect{"document.inspect", cmd::always, echo};
    CommandOverride doc_json{"document.json", cmd::always, echo};
    EXPECT_EQ(call("document.inspect", {{"depth", 1}}), (json{{"params", {{"depth", 1}}}}));
    EXPECT_EQ(call("document.json", {{"x", 1}}), call("document.json"));

    open_document(h.session());
    EXPECT_EQ(call("app.quit"), nullptr);
    EXPECT_EQ(h.session().documents.size(), 1u);
    EXPECT_FALSE(h.has_ui());
    EXPECT_TRUE(Headless::with_document()->session().active_doc());
    EXPECT_EQ(h.describe(), "headless");
}

TEST_F(HeadlessFixture, CommandsListTheCatalogueThenTheHostRows) {
    const json rows = call("engine.commands");
    const auto specs = cmd::command_specs();
    ASSERT_EQ(rows.size(), specs.size() + HOST_COMMAND_COUNT);
    for (std::size_t i = 0; i < specs.size(); ++i) {
        ASSERT_EQ(rows[i].at("id"), std::string(specs[i].id));
        ASSERT_FALSE(rows[i].contains("host"));
    }
    std::vector<std::string> host;
    for (std::size_t i = specs.size(); i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].at("host"), true);
        EXPECT_EQ(rows[i].at("enabled"), true);
        EXPECT_EQ(rows[i].at("menu"), json::array());
        EXPECT_EQ(rows[i].at("shortcut"), nullptr);
        host.push_back(rows[i].at("id"));
    }
    EXPECT_EQ(host, (std::vector<std::string>{"file.open", "file.save", "file.export", "file.exportForScreens",
                                              "tool.select", "tool.setOption"}));
    EXPECT_EQ(rows.back().at("label"), "Tool Option");
}

TEST_F(HeadlessFixture, UnknownAndDesktopOnlyMethods) {
    EXPECT_EQ(error("ui.window.resize"),
              "`ui.window.resize` needs the desktop app (start `tarnolite --control 7979` and use `tarnolite-cli mcp "
              "--connect`)");
    EXPECT_EQ(error("UI.key"), "unknown method `UI.key`");
    EXPECT_EQ(error("ui"), "unknown method `ui`");
    EXPECT_EQ(error(""), "unknown method ``");
}

TEST(Headless, AFailedNewDocumentIsLoggedOnce) {
    logging::install();
    ASSERT_TRUE(logging::set_level("error"));
    CommandOverride failing{"file.new", cmd::always, fail_new};
    auto h = Headless::with_document();
    EXPECT_FALSE(h->session().active_doc());
    const auto records = logging::drain();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].at("data"), "file.new failed: disk full");
    EXPECT_EQ(records[0].at("logger"), "tarnolite_mcp::headless");
    (void)logging::set_level(std::nullopt);
    EXPECT_TRUE(h->call("ui.tool.list", json::object()));
}

struct TempFolders {
    std::filesystem::path root = std::filesystem::temp_directory_path() /
                                 ("headless-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                  "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::path inside = root / "out";
    std::filesystem::path outside = root / "elsewhere";
    TempFolders() {
        std::filesystem::create_directories(inside);
        std::filesystem::create_directories(outside);
    }
    ~TempFolders() { std::filesystem::remove_all(root); }
};

TEST_F(HeadlessFixture, RenderingsAreConfinedToTheWriteRootOfTheCall) {
    TempFolders dirs;
    auto roots = tarnolite_engine::file_access::AutomationRoots::create(std::nullopt, dirs.inside.string());
    ASSERT_TRUE(roots) << roots.error();
    h.with_automation_roots(*roots);
    open_document(h.session());

    const auto before = tarnolite_engine::file_access::current();
    const std::string refused = error("ui.render", {{"path", (dirs.outside / "a.png").string()}});
    EXPECT_FALSE(refused.empty());
    EXPECT_FALSE(std::filesystem::exists(dirs.outside / "a.png"));
    EXPECT_EQ(tarnolite_engine::file_access::current(), before) << "the scope ends with the call";

    const std::string inside = (dirs.inside / "a.png").string();
    const json written = call("ui.render", {{"path", inside}, {"scale", 0.1}});
    EXPECT_EQ(written, (json{{"height", 79}, {"path", inside}, {"width", 61}}));
    ASSERT_TRUE(std::filesystem::exists(inside));
    std::ifstream file(inside, std::ios::binary);
    std::string magic(8, '\0');
    file.read(magic.data(), 8);
    EXPECT_EQ(magic, "\x89PNG\r\n\x1a\n");

    const json both = call("ui.render", {{"path", inside}, {"scale", 0.1}, {"data", true}});
    EXPECT_TRUE(both.at("pngBase64").get<std::string>().starts_with("iVBORw0KGgo"));
    const json inline_only = call("ui.render", {{"path", 3}, {"scale", 0.1}});
    EXPECT_FALSE(inline_only.contains("path"));
    EXPECT_EQ(inline_only.at("pngBase64"), both.at("pngBase64"));
}

// document.open and document.save stand-ins that judge their path by the
// roots in force on this thread while the command runs.
EngineResult<json> judged(Session&, const json& p, tarnolite_engine::file_access::Access access) {
    const std::string path = p.at("path").get<std::string>();
    if (const auto roots = tarnolite_engine::file_access::current()) {
        if (auto allowed = roots->check(path, access); !allowed) {
            return std::unexpected(tarnolite_engine::EngineError::message_text(allowed.error()));
        }
    }
    return json{{"path", path}};
}

TEST_F(HeadlessFixture, CommandsRunUnderTheRootsOfTheCall) {
    using tarnolite_engine::file_access::Access;
    CommandOverride reading{"document.open", cmd::always,
                            [](Session& s, const json& p) { return judged(s, p, Access::Read); }};
    CommandOverride writing{"document.save", cmd::always,
                            [](Session& s, const json& p) { return judged(s, p, Access::Write); }};
    TempFolders dirs;
    auto roots = tarnolite_engine::file_access::AutomationRoots::create(dirs.inside.string(), dirs.inside.string());
    ASSERT_TRUE(roots) << roots.error();
    const auto before = tarnolite_engine::file_access::current();

    // Without roots given to the back end, the thread's own roots apply.
    EXPECT_EQ(call("app.open", {{"path", (dirs.outside / "a.svg").string()}}).at("path"),
              (dirs.outside / "a.svg").string());

    h.with_automation_roots(*roots);
    open_document(h.session());
    const std::string inside = (dirs.inside / "a.svg").string();
    const std::string outside = (dirs.outside / "a.svg").string();
    EXPECT_EQ(call("engine.execute", {{"command", "file.open"}, {"params", {{"path", inside}}}}).at("path"), inside);
    struct Case {
        const char* method;
        json params;
        Access access;
    };
    const Case refused[] = {
        {"app.open", {{"path", outside}}, Access::Read},
        {"engine.execute", {{"command", "file.open"}, {"params", {{"path", outside}}}}, Access::Read},
        {"app.save", {{"path", outside}}, Access::Write},
        {"engine.execute", {{"command", "document.save"}, {"params", {{"path", outside}}}}, Access::Write},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.params.dump());
        const auto expected = (*roots)->check(outside, c.access);
        ASSERT_FALSE(expected);
        EXPECT_EQ(error(c.method, c.params), expected.error());
        EXPECT_EQ(tarnolite_engine::file_access::current(), before) << "the scope ends with the call";
    }
    EXPECT_EQ(call("app.save", {{"path", (dirs.inside / "b.tarnolite").string()}}).at("path"),
              (dirs.inside / "b.tarnolite").string());
}

TEST_F(HeadlessFixture, RenderReadsItsArtboardAndScaleLeniently) {
    EXPECT_EQ(error("ui.render"), "no document");
    open_document(h.session());
    struct Case {
        json params;
        std::uint64_t width;
    };
    for (const Case& c : {Case{{{"artboard", -1}, {"scale", 0.1}}, 61}, Case{{{"artboard", 1.5}, {"scale", 0.1}}, 61},
                          Case{{{"scale", 0}}, 6}, Case{{{"scale", "2"}}, 612}}) {
        SCOPED_TRACE(c.params.dump());
        const json r = call("ui.render", c.params);
        EXPECT_EQ(r.at("width"), c.width);
        EXPECT_EQ(call("ui.screenshot", c.params), r);
    }
    EXPECT_EQ(error("ui.render", {{"artboard", 1}}), "no such artboard");
}

TEST_F(HeadlessFixture, ToolListAndToolSelection) {
    const json groups = call("ui.tool.list");
    ASSERT_EQ(groups.size(), 27u);
    std::size_t tools = 0;
    for (const json& group : groups) {
        for (const json& tool : group) {
            ++tools;
            if (tool.at("id") == "groupSelection") {
                EXPECT_EQ(tool.at("shortcut"), nullptr);
            }
            if (tool.at("id") == "selection") {
                EXPECT_EQ(tool, (json{{"icon", "tool-selection"}, {"id", "selection"}, {"label", "Selection Tool"},
                                      {"shortcut", "V"}}));
            }
        }
    }
    EXPECT_EQ(tools, 90u);

    EXPECT_EQ(call("engine.execute", {{"command", "tool.select"}, {"params", {{"tool", "pen"}}}}),
              (json{{"tool", "pen"}}));
    EXPECT_EQ(error("ui.tool.select", {{"tool", "Pen"}}), "unknown tool `Pen` (see ui.tool.list)");
    EXPECT_EQ(error("ui.tool.select"), "missing `tool`");
    EXPECT_EQ(call("engine.execute", {{"command", "tool.setOption"}, {"params", {{"key", "a"}, {"value", 1}}}}),
              nullptr) << "the pen without a behaviour has no options";
    EXPECT_EQ(error("engine.execute", {{"command", "tool.setOption"}, {"params", {{"tool", "nib"}}}}),
              "unknown tool `nib`");
}

TEST(ShortcutMatches, ModifierWordsMustAgreeExactly) {
    struct Case {
        const char* shortcut;
        const char* key;
        bool shift, alt, cmd, ctrl;
        bool matches;
    };
    const Case cases[] = {
        {"Cmd+Z", "Z", false, false, true, false, true},
        {"Cmd+Z", "z", false, false, true, false, true},
        {"Cmd+Shift+Z", "Z", true, false, true, false, true},
        {"Cmd+Shift+Z", "Z", true, false, true, true, false},
        {"Cmd+Z", "Z", true, false, true, false, false},
        {"Option+X", "x", false, true, false, false, true},
        {"Alt+X", "x", false, true, false, false, true},
        {"V", "V", false, false, false, false, true},
        {"V", "V", false, true, false, false, false},
        {"Delete", "delete", false, false, false, false, true},
        {"Cmd+Z", "ZZ", false, false, true, false, false},
        {"Hyper+Q", "q", false, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.shortcut) + " / " + c.key);
        EXPECT_EQ(shortcut_matches(c.shortcut, c.key, c.shift, c.alt, c.cmd, c.ctrl), c.matches);
    }
    EXPECT_EQ(pointer_kind("dblclick"), tarnolite_tools::PointerKind::DoubleClick);
    EXPECT_EQ(pointer_kind("doubleclick"), tarnolite_tools::PointerKind::DoubleClick);
    EXPECT_FALSE(pointer_kind("Down"));
}

// A tool whose behaviour the test scripts: it records events, claims keys on
// request and answers with the actions given.
struct Recorder {
    std::vector<std::string> log;
    std::function<tarnolite_tools::Actions(const tarnolite_tools::PointerEvent&)> on_pointer;
    bool claims = false;
    bool ticks = false;
};

class RecordingTool final : public tarnolite_tools::Tool {
public:
    RecordingTool(std::string id, Recorder& r) : m_id(std::move(id)), m_r(r) {}
    std::string_view id() const override { return m_id; }
    tarnolite_tools::Actions pointer(const tarnolite_tools::ToolContext&, const tarnolite_tools::PointerEvent& e) override {
        m_r.log.push_back(m_id + " pointer");
        return m_r.on_pointer ? m_r.on_pointer(e) : tarnolite_tools::Actions{};
    }
    tarnolite_tools::Actions key(const tarnolite_tools::ToolContext&, tarnolite_tools::Key, tarnolite_tools::Mods) override {
        m_r.log.push_back(m_id + " key");
        return {};
    }
    bool claims_key(const tarnolite_tools::ToolContext&, tarnolite_tools::Key) const override { return m_r.claims; }
    tarnolite_tools::Actions tick(const tarnolite_tools::ToolContext&, double seconds) override {
        m_r.log.push_back(m_id + " tick " + std::to_string(seconds));
        return {};
    }
    bool wants_ticks() const override { return m_r.ticks; }

private:
    std::string m_id;
    Recorder& m_r;
};

struct UiFixture : ::testing::Test {
    Recorder recorder;
    tarnolite_tools::testing::FactoryOverride factory{[this](std::string_view id) -> std::unique_ptr<tarnolite_tools::Tool> {
        if (!tarnolite_tools::catalog::tool_info(id)) return nullptr;
        return std::make_unique<RecordingTool>(std::string(id), recorder);
    }};
    CommandOverride undo{"edit.undo", cmd::always, echo};
    CommandOverride redo{"edit.redo", cmd::always, echo};
    CommandOverride clearing{"edit.clear", cmd::has_doc, clear};
    CommandOverride moving{"object.move", cmd::has_doc, echo};
    Headless h;

    json call(std::string_view method, json params) {
        auto r = h.call(method, std::move(params));
        EXPECT_TRUE(r.has_value()) << method << ": " << (r ? "" : r.error());
        return r ? *r : json();
    }
    std::string error(std::string_view method, json params) {
        auto r = h.call(method, std::move(params));
        EXPECT_FALSE(r.has_value());
        return r ? "" : r.error();
    }
};

TEST_F(UiFixture, KeysRunShortcutsSelectToolsOrReachTheTool) {
    open_document(h.session());
    EXPECT_EQ(call("ui.key", {{"key", "Z"}, {"cmd", true}}),
              (json{{"command", "edit.undo"}, {"handledBy", "command"}, {"result", {{"params", json::object()}}}}));
    EXPECT_EQ(call("ui.key", {{"key", "z"}, {"cmd", true}}).at("command"), "edit.undo");
    EXPECT_EQ(call("ui.key", {{"key", "Z"}, {"cmd", true}, {"shift", true}}).at("command"), "edit.redo");
    EXPECT_EQ(call("ui.key", {{"key", "P"}}), (json{{"handledBy", "tool.select"}, {"tool", "pen"}}));
    EXPECT_EQ(call("ui.key", {{"key", "V"}, {"cmd", "yes"}}), (json{{"handledBy", "tool.select"}, {"tool", "selection"}}));
    EXPECT_EQ(error("ui.key", {{"key", "Q"}, {"alt", true}}), "no headless binding for key `Q`");
    EXPECT_EQ(error("ui.key", {{"key", 1}}), "missing `key`");

    EXPECT_EQ(call("ui.key", {{"key", "Backspace"}}),
              (json{{"command", "edit.clear"}, {"handledBy", "command"}, {"result", {{"cleared", 1}}}}));
    EXPECT_EQ(call("ui.key", {{"key", "Delete"}}).at("command"), "edit.clear");
    EXPECT_EQ(call("ui.key", {{"key", "Backspace"}, {"shift", true}}), (json{{"handledBy", "tool"}, {"requests", json::array()}}));
    h.session().active_doc()->selection.clear();
    EXPECT_EQ(call("ui.key", {{"key", "backspace"}}).at("handledBy"), "tool");

    // A claimed key goes to the tool even when a shortcut would match it.
    recorder.claims = true;
    recorder.log.clear();
    EXPECT_EQ(call("ui.key", {{"key", "Delete"}}).at("handledBy"), "tool");
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"selection key"}));
}

TEST_F(UiFixture, PointerEventsAreCheckedInOrder) {
    EXPECT_EQ(error("ui.pointer", json::object()), "missing `events`");
    EXPECT_EQ(error("ui.pointer", {{"events", {{{"kind", "tap"}, {"x", 1}, {"y", 2}}}}}),
              "unknown pointer kind `tap` (down|drag|up|move|doubleclick)");
    EXPECT_EQ(error("ui.pointer", {{"events", {{{"kind", 3}}}}}),
              "unknown pointer kind `` (down|drag|up|move|doubleclick)");
    EXPECT_EQ(error("ui.pointer", {{"events", {{{"kind", "down"}, {"space", "screen"}}}}}),
              "screen-space pointer events need the desktop app; use document coordinates");
    EXPECT_EQ(error("ui.pointer", {{"events", {{{"kind", "down"}, {"x", "1"}, {"y", 2}}}}}),
              "pointer event needs numeric `x`");
    EXPECT_EQ(error("ui.pointer", {{"events", {{{"kind", "down"}, {"x", 1}}}}}), "pointer event needs numeric `y`");
}

TEST_F(UiFixture, AGestureReportsSelectionToolAndRequests) {
    recorder.on_pointer = [](const tarnolite_tools::PointerEvent& e) -> tarnolite_tools::Actions {
        if (e.kind == tarnolite_tools::PointerKind::Down) {
            return {tarnolite_tools::Action::execute("object.move", {{"dx", e.x}}),
                    tarnolite_tools::Action::dialog("options", {{"a", e.mods.shift}})};
        }
        if (e.kind == tarnolite_tools::PointerKind::Up) return {tarnolite_tools::Action::select_tool("pen")};
        return {};
    };
    ASSERT_FALSE(h.session().active_doc());
    const json r = call("ui.pointer", {{"mods", {{"shift", true}}},
                                       {"events",
                                        {{{"kind", "down"}, {"x", 5}, {"y", 5}},
                                         {{"kind", "drag"}, {"x", 6}, {"y", 5}, {"mods", {true, false, false, false, false, true}}},
                                         {{"kind", "up"}, {"x", 6}, {"y", 5}}}}});
    ASSERT_TRUE(h.session().active_doc()) << "a document is opened first";
    EXPECT_EQ(r.at("requests"), (json{{{"dialog", "options"}, {"params", {{"a", true}}}}}));
    EXPECT_EQ(r.at("tool"), "pen") << "the tool switch asked for at the release";
    EXPECT_EQ(r.at("selection"), json::array());
}

TEST_F(UiFixture, ADragThroughUiPointerIsOneUndoStepOrNoneWhenCancelled) {
    CommandOverride mover{"object.group", cmd::has_selection, move_selected};
    bool cancel_at_release = false;
    recorder.on_pointer = [&](const tarnolite_tools::PointerEvent& e) -> tarnolite_tools::Actions {
        using tarnolite_tools::Action;
        switch (e.kind) {
            case tarnolite_tools::PointerKind::Down:
                return {Action::begin("Drag"), Action::preview("object.group", {{"dx", 0}})};
            case tarnolite_tools::PointerKind::Drag: return {Action::preview("object.group", {{"dx", e.x - 10}})};
            case tarnolite_tools::PointerKind::Up: return {cancel_at_release ? Action::cancel() : Action::commit()};
            default: return {};
        }
    };
    const json drag = {{"events",
                        {{{"kind", "down"}, {"x", 10}, {"y", 10}},
                         {{"kind", "drag"}, {"x", 20}, {"y", 10}},
                         {{"kind", "drag"}, {"x", 35}, {"y", 10}},
                         {{"kind", "up"}, {"x", 35}, {"y", 10}}}}};
    open_document(h.session());
    const auto start = h.session().active_doc()->document;
    const json r = call("ui.pointer", drag);
    EXPECT_EQ(r.at("selection"), (json{2}));
    auto& state = *h.session().active_doc();
    ASSERT_EQ(state.history.undo.size(), 1u);
    EXPECT_EQ(state.history.undo[0].label, "Drag");
    EXPECT_EQ(state.history.undo[0].document, start);
    EXPECT_EQ(state.document->node(NodeId{2})->geometric_bounds()->x0, 35.0);
    EXPECT_EQ(h.session().journal.size(), 1u);

    // The same gesture cancelled at the release leaves the document as it was
    // and adds no step.
    cancel_at_release = true;
    const auto before = state.document;
    const auto revision = state.revision;
    call("ui.pointer", drag);
    EXPECT_EQ(state.document, before);
    EXPECT_EQ(state.history.undo.size(), 1u);
    EXPECT_EQ(h.session().journal.size(), 1u);
    EXPECT_GT(state.revision, revision);
    EXPECT_FALSE(state.interaction);
}

TEST_F(UiFixture, HeldEventsTickTheTool) {
    recorder.ticks = true;
    call("ui.pointer", {{"events",
                         {{{"kind", "down"}, {"x", 0}, {"y", 0}, {"holdMs", 500}},
                          {{"kind", "drag"}, {"x", 0}, {"y", 0}, {"holdMs", 0}},
                          {{"kind", "drag"}, {"x", 0}, {"y", 0}},
                          {{"kind", "up"}, {"x", 0}, {"y", 0}, {"holdMs", 90000}}}}});
    EXPECT_EQ(recorder.log, (std::vector<std::string>{"selection pointer", "selection tick 0.500000", "selection pointer",
                                                      "selection pointer", "selection pointer",
                                                      "selection tick 60.000000"}));
}

}  // namespace
}  // namespace tarnolite_mcp::headless
