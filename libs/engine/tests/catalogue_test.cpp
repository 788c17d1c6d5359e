#include "tarnolite/engine/catalogue.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>

#include "cmd/catalogue_data.hpp"
#include "cmd/check_table.hpp"
#include "cmd/command_groups.hpp"
#include "cmd/help/help.hpp"
#include "engine_support.hpp"
#include "tarnolite/engine/checks.hpp"
#include "tarnolite/engine/command.hpp"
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

TEST(Catalogue, GroupsSupplyTheirOwnRowsOnceAndEveryCheckResolves) {
    EXPECT_EQ(group_faults(built_groups()), std::vector<std::string>{});

    // The catalogue runs what the groups give, checked by the check its row names.
    std::set<std::string_view> check_names;
    for (const NamedCheck& entry : named_checks()) EXPECT_TRUE(check_names.insert(entry.name).second) << entry.name;
    const auto rows = catalogue_records();
    for (const CommandGroup* group : built_groups()) {
        for (const GroupHandler& entry : group->handlers) {
            SCOPED_TRACE(entry.id);
            const CommandSpec& spec = *find_command(entry.id);
            const CatalogueRecord& row = rows[static_cast<std::size_t>(&spec - command_specs().data())];
            EXPECT_EQ(spec.run, entry.run);
            EXPECT_EQ(spec.enabled, find_check(row.check));
        }
    }

    // The faults of tables that go wrong, in words.
    const auto handler = [](const Command&, const json&) -> EngineResult<json> { return json(); };
    const GroupHandler help_rows[] = {{"help.discord", handler}, {"help.website", handler}};
    const std::string_view help_rest[] = {"help.appPage", "help.links"};
    const GroupHandler foreign[] = {{"help.discord", handler}, {"file.new", handler}, {"help.website", nullptr}};
    const std::string_view twice[] = {"help.appPage", "help.links", "help.links", "no.such.command"};
    const std::string_view recovery_rest[] = {"file.recovery.list", "file.recovery.restore"};
    const GroupHandler recovery_rows[] = {{"file.recovery.save", handler}};
    const CommandGroup sound{"help", help_rows, help_rest};
    const CommandGroup short_of_rows{"help", help_rows, {}};
    const CommandGroup wrong{"help", foreign, twice};
    const CommandGroup short_of_one{"recovery", recovery_rows, recovery_rest};
    struct Case {
        std::vector<const CommandGroup*> groups;
        std::vector<std::string> faults;
    };
    const std::vector<Case> cases = {
        {{&sound}, {}},
        {{&sound, &sound}, {"group `help` is listed twice"}},
        {{&short_of_rows},
         {"group `help`: `help.appPage` has neither a handler nor a place in `later`",
          "group `help`: `help.links` has neither a handler nor a place in `later`"}},
        {{&wrong},
         {"group `help`: `file.new` is a row of group `edit`", "group `help`: `help.website` has no handler",
          "group `help`: `help.links` is given twice", "group `help`: `no.such.command` has no catalogue row"}},
        {{&sound, &edit::COMMANDS, &wrong}, {"group `help` is listed twice"}},
        {{&short_of_one}, {"group `recovery`: `file.recovery.discard` has neither a handler nor a place in `later`"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.faults.empty() ? "sound" : c.faults.front());
        EXPECT_EQ(group_faults(c.groups), c.faults);
    }
    // A row built before its check is in the table.
    const GroupHandler blend_rows[] = {{"object.blend.release", handler}};
    const CommandGroup early{"live", blend_rows, {}};
    const std::vector<const CommandGroup*> early_list{&early};
    EXPECT_THAT(group_faults(early_list),
                ::testing::Contains("group `live`: `object.blend.release` names the check `live::has_blend`, which "
                                    "the check table lacks"));
    // Names are matched exactly.
    EXPECT_NE(find_check("recovery::has_store"), nullptr);
    EXPECT_EQ(find_check("has_Doc"), nullptr);
    EXPECT_EQ(find_check("has_store"), nullptr);
}

TEST(Catalogue, LookupIsExact) {
    ASSERT_NE(find_command("file.new"), nullptr);
    EXPECT_EQ(find_command("file.new"), &command_specs()[0]);
    EXPECT_EQ(find_command("help.links")->label, "Links");
    for (const char* id : {"File.new", "file.new ", "file", "file.ne", "", "file.new.x"}) {
        SCOPED_TRACE(id);
        EXPECT_EQ(find_command(id), nullptr);
    }
}

TEST(Catalogue, GroupsNotBuiltYetSayWhy) {
    Session s;
    s.add_document(three_rects(), std::nullopt);
    for (const CommandSpec& spec : command_specs()) {
        const CommandInfo report = spec.info(s);
        if (report.disabled_reason == NOT_BUILT_YET) {
            EXPECT_FALSE(report.enabled);
            auto direct = spec.run(Command(s, spec), json::object());
            ASSERT_FALSE(direct);
            EXPECT_EQ(direct.error().message(), NOT_BUILT_YET);
        }
    }
    EXPECT_TRUE(find_command("help.links")->info(s).enabled);
}

TEST(Catalogue, OverridesLastOnlyForTheirScope) {
    const CommandSpec* spec = find_command("object.group");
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

    const json links = find_command("help.links")->info(s).to_value();
    EXPECT_EQ(tarnolite_json::to_compact_text(links),
              R"({"enabled":true,"id":"help.links","label":"Links","menu":[],"params":"{} → {discord, website, appPage}","shortcut":null})");

    {
        testing::CommandOverride override("file.close", has_doc, find_command("file.close")->run);
        const json close = find_command("file.close")->info(s).to_value();
        EXPECT_EQ(tarnolite_json::to_compact_text(close),
                  R"({"disabled_reason":"no document open","enabled":false,"id":"file.close","label":"Close","menu":["File"],"params":"{index?}","shortcut":"Cmd+W"})");
    }
    const CommandInfo arrange = find_command("object.arrange.bringToFront")->info(s);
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
    EXPECT_EQ(find_command("help.appPage")->label, "Tarnolite on " + host);
    const auto handlers = help::COMMANDS.handlers;
    ASSERT_EQ(handlers.size(), 4u);
    for (std::size_t i = 0; i < handlers.size(); ++i) {
        const CommandSpec& spec = *find_command(handlers[i].id);
        EXPECT_EQ(spec.id, command_specs()[404 + i].id);
        EXPECT_EQ(spec.enabled, &always);
        EXPECT_FALSE(spec.acting);
        EXPECT_EQ(spec.menu.empty(), spec.id == "help.links");
    }
}

}  // namespace
}  // namespace tarnolite_engine::cmd
