#include "tarnolite/engine/catalogue.hpp"

#include <gtest/gtest.h>

#include <set>

#include "cmd/catalogue_data.hpp"
#include "engine_support.hpp"
#include "tarnolite/engine/checks.hpp"
#include "tarnolite/engine/cmd/help.hpp"
#include "tarnolite/engine/command_override.hpp"
#include "tarnolite/engine/session.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_engine::cmd {
namespace {

using tarnolite_engine::testing::json;
using tarnolite_engine::testing::three_rects;

std::string joined(const MenuPath& menu) {
    std::string out;
    for (std::string_view entry : menu.entries()) out += (out.empty() ? "" : " > ") + std::string(entry);
    return out;
}

TEST(Catalogue, HoldsEveryRowInOrderWithItsTexts) {
    const auto specs = command_specs();
    const auto rows = catalogue_records();
    ASSERT_EQ(specs.size(), 724u);
    ASSERT_EQ(specs.size(), rows.size());
    std::set<std::string_view> ids;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        SCOPED_TRACE(rows[i].id);
        const CommandSpec& spec = specs[i];
        EXPECT_EQ(spec.id, rows[i].id);
        EXPECT_EQ(spec.label, rows[i].label);
        EXPECT_EQ(joined(spec.menu), rows[i].menu);
        EXPECT_EQ(spec.params, rows[i].params);
        EXPECT_EQ(spec.shortcut.value_or(""), rows[i].shortcut);
        EXPECT_EQ(spec.shortcut.has_value(), !rows[i].shortcut.empty());
        EXPECT_EQ(spec.acting, rows[i].acting);
        EXPECT_NE(spec.enabled, nullptr);
        EXPECT_NE(spec.run, nullptr);
        ids.insert(spec.id);
    }
    EXPECT_EQ(ids.size(), 724u);
    EXPECT_EQ(specs.front().id, "file.new");
    EXPECT_EQ(specs.back().id, "perspective.grid.rulers");
    EXPECT_EQ(specs[404].id, "help.discord");
    // The same list on every call.
    EXPECT_EQ(command_specs().data(), specs.data());
}

TEST(Catalogue, LookupIsExact) {
    ASSERT_NE(find_spec("file.new"), nullptr);
    EXPECT_EQ(find_spec("file.new"), &command_specs()[0]);
    EXPECT_EQ(find_spec("help.links")->label, "Links");
    for (const char* id : {"File.new", "file.new ", "file", "file.ne", "", "file.new.x"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(find_spec(id), nullptr);
    }
}

TEST(Catalogue, GroupsNotBuiltYetSayWhy) {
    Session s;
    s.add_document(three_rects(), std::nullopt);
    for (const CommandSpec& spec : command_specs()) {
        const CommandInfo report = spec.info(s);
        if (report.disabled_reason == NOT_BUILT_YET) {
            EXPECT_FALSE(report.enabled);
            auto direct = spec.run(s, json::object());
            ASSERT_FALSE(direct);
            EXPECT_EQ(direct.error().message(), NOT_BUILT_YET);
        }
    }
    EXPECT_TRUE(find_spec("help.links")->info(s).enabled);
}

TEST(Catalogue, OverridesLastOnlyForTheirScope) {
    const CommandSpec* spec = find_spec("object.group");
    const EnablingCheck check = spec->enabled;
    const Handler run = spec->run;
    {
        testing::CommandOverride override("object.group", has_doc, run);
        EXPECT_EQ(spec->enabled, &has_doc);
    }
    EXPECT_EQ(spec->enabled, check);
    EXPECT_EQ(spec->run, run);
}

TEST(Catalogue, ListingRows) {
    Session s;
    const std::vector<CommandInfo> listing = s.commands();
    ASSERT_EQ(listing.size(), 724u);
    EXPECT_EQ(listing, s.commands());

    const json links = find_spec("help.links")->info(s).to_value();
    EXPECT_EQ(tarnolite_json::to_compact_text(links),
              R"({"enabled":true,"id":"help.links","label":"Links","menu":[],"params":"{} → {discord, website, appPage}","shortcut":null})");

    {
        testing::CommandOverride override("file.close", has_doc, find_spec("file.close")->run);
        const json close = find_spec("file.close")->info(s).to_value();
        EXPECT_EQ(tarnolite_json::to_compact_text(close),
                  R"({"disabled_reason":"no document open","enabled":false,"id":"file.close","label":"Close","menu":["File"],"params":"{index?}","shortcut":"Cmd+W"})");
    }
    const CommandInfo arrange = find_spec("object.arrange.bringToFront")->info(s);
    EXPECT_EQ(arrange.menu, (std::vector<std::string>{"Object", "Arrange"}));
    EXPECT_EQ(arrange.shortcut, "Cmd+Shift+]");
}

TEST(Catalogue, MenuPaths) {
    EXPECT_TRUE(MenuPath::parse("").empty());
    const MenuPath deep = MenuPath::parse("Window > Type > Character Styles");
    ASSERT_EQ(deep.size(), 3u);
    EXPECT_EQ(deep.entries()[2], "Character Styles");
}

TEST(HelpCommands, AnswerTheirAddresses) {
    const std::string site(help::SITE_ADDRESS);
    Session s;  // no document open
    for (const json& params : {json::object(), json{{"extra", 1}, {"url", "x"}}, json()}) {
        SCOPED_TRACE(params.dump());
        EXPECT_EQ(s.execute("help.discord", params), (json{{"url", site + "/contact"}}));
        EXPECT_EQ(s.execute("help.website", params), (json{{"url", site}}));
        EXPECT_EQ(s.execute("help.appPage", params), (json{{"url", site}}));
        const auto links = s.execute("help.links", params);
        ASSERT_TRUE(links);
        EXPECT_EQ(tarnolite_json::to_compact_text(*links),
                  fmt::format(R"({{"appPage":"{0}","discord":"{0}/contact","website":"{0}"}})", site));
    }
    EXPECT_TRUE(s.journal.empty());

    // The label of the app page names the site's host.
    const std::string host = site.substr(site.find("://") + 3);
    EXPECT_EQ(find_spec("help.appPage")->label, "Tarnolite on " + host);
    const auto group = help::specs();
    ASSERT_EQ(group.size(), 4u);
    for (std::size_t i = 0; i < group.size(); ++i) {
        EXPECT_EQ(group[i].id, command_specs()[404 + i].id);
        EXPECT_EQ(group[i].enabled, &always);
        EXPECT_FALSE(group[i].acting);
        EXPECT_EQ(group[i].menu.empty(), group[i].id == "help.links");
    }
}

}  // namespace
}  // namespace tarnolite_engine::cmd
