// The persistent identifier map against a plain hash map, with copies kept
// along the way that must never see later changes.
#include "id_map.hpp"

#include <cstdint>
#include <limits>
#include <random>
#include <unordered_map>
#include <vector>

#include <gtest/gtest.h>

namespace tarnolite_doc::detail {
namespace {

struct Value {
    std::uint64_t parent;
    bool top;
    bool operator==(const Value&) const = default;
};
using Model = std::unordered_map<std::uint64_t, Value>;

void expect_same(const IdMap& map, const Model& model, const std::vector<std::uint64_t>& probes) {
    ASSERT_EQ(map.size(), model.size());
    std::size_t visited = 0;
    map.for_each([&](const IdMap::Entry& e) {
        ++visited;
        const auto it = model.find(e.id);
        ASSERT_NE(it, model.end()) << e.id;
        EXPECT_EQ((Value{e.parent, e.top}), it->second) << e.id;
    });
    EXPECT_EQ(visited, model.size());
    for (std::uint64_t id : probes) {
        const IdMap::Entry* e = map.find(id);
        const auto it = model.find(id);
        ASSERT_EQ(e != nullptr, it != model.end()) << id;
        if (e) {
            EXPECT_EQ((Value{e->parent, e->top}), it->second) << id;
        }
    }
}

// Identifiers from a few families: dense small numbers (as a document hands
// them out), the extremes, and arbitrary 64-bit values.
std::uint64_t pick_id(std::mt19937_64& rng) {
    switch (rng() % 4) {
        case 0: return rng() % 2000;
        case 1: return std::numeric_limits<std::uint64_t>::max() - rng() % 4;
        case 2: return rng() % 4;
        default: return rng();
    }
}

TEST(IdMap, RandomChangesMatchAModelAndCopiesStayAsTheyWere) {
    for (std::uint64_t seed : {1u, 2u, 3u, 20240601u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        std::mt19937_64 rng(seed);
        IdMap map;
        Model model;
        std::vector<std::pair<IdMap, Model>> kept;
        std::vector<std::uint64_t> seen;
        for (int step = 0; step < 3000; ++step) {
            const auto op = rng() % 10;
            if (op < 5) {
                const std::uint64_t id = pick_id(rng);
                const Value v{rng() % 50, rng() % 3 == 0};
                map.set(id, v.parent, v.top, static_cast<std::uint32_t>(rng() % 100));
                model[id] = {v.top ? 0 : v.parent, v.top};
                seen.push_back(id);
            } else if (op < 8) {
                const std::uint64_t id = seen.empty() || rng() % 4 == 0 ? pick_id(rng) : seen[rng() % seen.size()];
                EXPECT_EQ(map.erase(id), model.erase(id) > 0);
            } else if (op == 8) {
                std::vector<IdMap::Item> items;
                const auto n = rng() % 300;
                for (std::size_t i = 0; i < n; ++i) {
                    IdMap::Item item{pick_id(rng), rng() % 50, rng() % 3 == 0, 0};
                    items.push_back(item);
                    seen.push_back(item.id);
                }
                // Of repeated identifiers the first counts.
                Model first;
                for (const auto& item : items) first.try_emplace(item.id, Value{item.top ? 0 : item.parent, item.top});
                for (const auto& [id, v] : first) model[id] = v;
                map.set_all(std::move(items));
            } else {
                std::vector<std::uint64_t> ids;
                const auto n = rng() % 200;
                for (std::size_t i = 0; i < n && !seen.empty(); ++i) ids.push_back(seen[rng() % seen.size()]);
                ids.push_back(pick_id(rng));
                for (std::uint64_t id : ids) model.erase(id);
                map.erase_all(std::move(ids));
            }
            if (step % 97 == 0) kept.emplace_back(map, model);
            if (step % 500 == 0) {
                std::vector<std::uint64_t> probes(
                    seen.end() - static_cast<std::ptrdiff_t>(std::min<std::size_t>(seen.size(), 200)), seen.end());
                for (int i = 0; i < 50; ++i) probes.push_back(pick_id(rng));
                expect_same(map, model, probes);
            }
        }
        const std::vector<std::uint64_t> probes = seen;
        expect_same(map, model, probes);
        for (const auto& [old_map, old_model] : kept) expect_same(old_map, old_model, probes);
    }
}

TEST(IdMap, LargeBatchesBuildAndEmptyAgain) {
    IdMap map;
    std::vector<IdMap::Item> items;
    for (std::uint64_t id = 1; id <= 100000; ++id) items.push_back({id, id / 10, id % 1000 == 1, 0});
    map.set_all(items);
    ASSERT_EQ(map.size(), 100000u);
    const IdMap before = map;
    EXPECT_EQ(map.find(12345)->parent, 1234u);
    EXPECT_TRUE(map.find(1001)->top);
    EXPECT_EQ(map.find(0), nullptr);

    std::vector<std::uint64_t> evens;
    for (std::uint64_t id = 2; id <= 100000; id += 2) evens.push_back(id);
    map.erase_all(evens);
    EXPECT_EQ(map.size(), 50000u);
    EXPECT_EQ(map.find(12344), nullptr);
    EXPECT_NE(map.find(12345), nullptr);
    std::vector<std::uint64_t> odds;
    for (std::uint64_t id = 1; id <= 100000; id += 2) odds.push_back(id);
    map.erase_all(odds);
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(map.find(12345), nullptr);
    // The copy taken before is whole.
    EXPECT_EQ(before.size(), 100000u);
    EXPECT_EQ(before.find(12344)->parent, 1234u);
}

TEST(IdMap, SettingTheSameParentOnlyMovesTheHint) {
    IdMap map;
    EXPECT_TRUE(map.set(7, 3, false, 0));
    const IdMap copy = map;
    EXPECT_FALSE(map.set(7, 3, false, 5));
    // Hints are advice shared by every copy; the entry itself is unchanged.
    EXPECT_EQ(copy.find(7)->hint.load(), 5u);
    EXPECT_TRUE(map.set(7, 4, false, 5));
    EXPECT_EQ(copy.find(7)->parent, 3u);
    EXPECT_EQ(map.find(7)->parent, 4u);
    // A top-level entry ignores the parent given.
    EXPECT_TRUE(map.set(8, 99, true, 0));
    EXPECT_FALSE(map.set(8, 12, true, 0));
    EXPECT_EQ(map.find(8)->parent, 0u);
}

}  // namespace
}  // namespace tarnolite_doc::detail
