// Lookups by identifier against a plain pre-order scan, under every way the
// tree can change: the document's own edits, changes made through the
// references they hand out, direct changes of `layers`, copies kept as an undo
// history, jumps back to them, and reads on several threads.
#include <algorithm>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "tarnolite/doc/document.hpp"

namespace tarnolite_doc {
namespace {

using namespace testing;

struct Where {
    std::vector<std::size_t> path;
    std::vector<NodeId> chain;
    std::size_t count = 0;
};

// Where every node sits, by a pre-order walk; of duplicates the first wins.
void walk(const node::ChildList& list, std::vector<std::size_t>& path, std::vector<NodeId>& chain,
          std::map<std::uint64_t, Where>& out) {
    for (std::size_t i = 0; i < list.size(); ++i) {
        path.push_back(i);
        chain.push_back(list[i]->id);
        out.try_emplace(list[i]->id.value, Where{path, chain, list.size()});
        if (const auto* kids = list[i]->kind.children()) walk(*kids, path, chain, out);
        path.pop_back();
        chain.pop_back();
    }
}

std::map<std::uint64_t, Where> oracle(const Document& doc) {
    std::map<std::uint64_t, Where> out;
    std::vector<std::size_t> path;
    std::vector<NodeId> chain;
    walk(doc.layers, path, chain, out);
    return out;
}

// Identifiers used before answer as the scan does: present ones with the
// same path, ancestry and position, the others (a sample of them: each miss
// after an edit costs a comparison or a scan) not at all.
void expect_lookups_match(const Document& doc, const std::set<std::uint64_t>& ever, std::uint64_t sample_seed = 0) {
    const auto truth = oracle(doc);
    std::mt19937_64 sample(sample_seed);
    const std::size_t absent = ever.size() > truth.size() ? ever.size() - truth.size() : 0;
    for (std::uint64_t raw : ever) {
        const NodeId id{raw};
        const auto it = truth.find(raw);
        if (it == truth.end()) {
            if (absent > 40 && sample() % absent >= 40) continue;
            ASSERT_EQ(doc.node(id), nullptr) << id.to_string();
            ASSERT_FALSE(doc.index_path(id)) << id.to_string();
            ASSERT_FALSE(doc.position(id)) << id.to_string();
            continue;
        }
        const Where& w = it->second;
        ASSERT_EQ(doc.index_path(id), w.path) << id.to_string();
        ASSERT_EQ(doc.ancestry(id), w.chain) << id.to_string();
        const node::Node* n = doc.node(id);
        ASSERT_NE(n, nullptr);
        ASSERT_EQ(n->id, id);
        const std::optional<NodeId> parent =
            w.chain.size() >= 2 ? std::optional<NodeId>(w.chain[w.chain.size() - 2]) : std::nullopt;
        ASSERT_EQ(doc.position(id), (Position{parent, w.path.back(), w.count})) << id.to_string();
        ASSERT_EQ(doc.parent_of(id), parent);
    }
}

class Editor {
public:
    explicit Editor(std::uint64_t seed) : m_rng(seed) {
        m_doc = Document::create(100, 100);
        m_doc.layers.clear();
        m_doc.next_id = NodeId{1};
        for (int l = 0; l < 3; ++l) {
            node::ChildList groups;
            const NodeId layer_id = fresh();
            for (int g = 0; g < 4; ++g) {
                node::ChildList leaves;
                const NodeId group_id = fresh();
                for (int p = 0; p < 5; ++p) leaves.push_back(share(leaf()));
                groups.push_back(share(group(group_id.value, std::move(leaves))));
            }
            m_doc.layers.push_back(share(layer(layer_id.value, std::move(groups))));
        }
    }

    Document& doc() { return m_doc; }
    const std::set<std::uint64_t>& ever() const { return m_ever; }
    std::vector<Document>& history() { return m_history; }

    void step() {
        const auto choice = m_rng() % 100;
        if (choice < 14) api_insert();
        else if (choice < 24) api_remove();
        else if (choice < 34) api_move();
        else if (choice < 42) attribute_edit();
        else if (choice < 56) raw_children_edit();
        else if (choice < 61) raw_id_change();
        else if (choice < 69) direct_layers_edit();
        else if (choice < 75) paste();
        else if (choice < 88) snapshot();
        else if (choice < 92) undo();
        else if (choice < 96) kept_reference();
        else absent_lookups();
    }

private:
    NodeId fresh() {
        const NodeId id = *m_doc.allocate_id();
        m_ever.insert(id.value);
        return id;
    }
    node::Node leaf() { return rect_path(fresh().value, 0, 0, 1, 1); }

    std::vector<NodeId> present() const {
        std::vector<NodeId> out;
        for (const auto& l : m_doc.layers) l->walk([&](const node::Node& n) { out.push_back(n.id); });
        return out;
    }
    std::vector<NodeId> containers() const {
        std::vector<NodeId> out;
        for (const auto& l : m_doc.layers) {
            l->walk([&](const node::Node& n) {
                if (n.kind.is_container()) out.push_back(n.id);
            });
        }
        return out;
    }
    template <class V>
    const typename V::value_type* pick(const V& v) {
        return v.empty() ? nullptr : &v[m_rng() % v.size()];
    }
    bool crowded() const { return m_doc.node_count() > 300; }

    void api_insert() {
        if (crowded()) return api_remove();
        const auto all = containers();
        const NodeId* parent = m_rng() % 8 == 0 ? nullptr : pick(all);
        node::Node n = m_rng() % 3 == 0 ? group(fresh().value, {share(leaf()), share(leaf())}) : leaf();
        const NodeId id = n.id;
        const std::size_t index = m_rng() % 6;
        ASSERT_EQ(m_doc.insert(parent ? std::optional(*parent) : std::nullopt, index, std::move(n)), id);
    }

    void api_remove() {
        const auto all = present();
        if (all.size() < 10) return;
        const NodeId id = *pick(all);
        ASSERT_TRUE(m_doc.remove(id));
    }

    void api_move() {
        const auto all = present();
        const auto boxes = containers();
        const NodeId* what = pick(all);
        if (!what) return;
        const NodeId* where = m_rng() % 8 == 0 ? nullptr : pick(boxes);
        const auto before = oracle(m_doc);
        const auto result = m_doc.move_node(*what, where ? std::optional(*where) : std::nullopt, m_rng() % 8);
        if (!result) {
            // Only a move into itself is refused here; nothing changed then.
            ASSERT_EQ(result.error().message(), "cannot move an object into itself");
            ASSERT_EQ(oracle(m_doc).size(), before.size());
        }
    }

    void attribute_edit() {
        const auto all = present();
        if (const NodeId* id = pick(all)) m_doc.node_mut(*id)->opacity = 0.5f;
    }

    // Changes made through the list a container hands out.
    void raw_children_edit() {
        const auto boxes = containers();
        const NodeId* id = pick(boxes);
        if (!id) return;
        node::ChildList* kids = m_rng() % 2 ? m_doc.node_mut(*id)->kind.children_mut() : *m_doc.children_mut(*id);
        switch (m_rng() % 4) {
            case 0:
                if (!crowded()) {
                    kids->insert(kids->begin() + static_cast<std::ptrdiff_t>(m_rng() % (kids->size() + 1)), share(leaf()));
                }
                break;
            case 1:
                if (!kids->empty()) kids->erase(kids->begin() + static_cast<std::ptrdiff_t>(m_rng() % kids->size()));
                break;
            case 2: std::reverse(kids->begin(), kids->end()); break;
            default:
                if (!kids->empty()) node::make_mut((*kids)[m_rng() % kids->size()]).id = fresh();
        }
    }

    void raw_id_change() {
        const auto all = present();
        if (const NodeId* id = pick(all)) m_doc.node_mut(*id)->id = fresh();
    }

    void direct_layers_edit() {
        auto& layers = m_doc.layers;
        switch (m_rng() % 4) {
            case 0: layers.push_back(share(layer(fresh().value, {share(leaf())}))); break;
            case 1:
                if (layers.size() > 1) layers.erase(layers.begin() + static_cast<std::ptrdiff_t>(m_rng() % layers.size()));
                break;
            case 2: std::reverse(layers.begin(), layers.end()); break;
            default:
                if (!layers.empty()) {
                    auto& top = node::make_mut(layers[m_rng() % layers.size()]);
                    if (auto* kids = top.kind.children_mut()) kids->insert(kids->begin(), share(leaf()));
                }
        }
    }

    void paste() {
        if (crowded()) return api_remove();
        const auto all = present();
        const auto boxes = containers();
        const NodeId* what = pick(all);
        const NodeId* where = pick(boxes);
        if (!what || !where) return;
        auto copy = m_doc.reid(*m_doc.node(*what));
        ASSERT_TRUE(copy);
        copy->walk([&](const node::Node& n) { m_ever.insert(n.id.value); });
        ASSERT_TRUE(m_doc.insert(*where, m_rng() % 4, std::move(*copy)));
    }

    // The engine's transaction: keep the document as it is, edit a copy.
    void snapshot() {
        m_history.push_back(m_doc);
        if (m_history.size() > 12) m_history.erase(m_history.begin());
    }

    void undo() {
        if (const Document* back = pick(m_history)) m_doc = *back;
    }

    // References handed out for change stay good across lookups that miss
    // and across further edits below them.
    void kept_reference() {
        const auto boxes = containers();
        const NodeId* id = pick(boxes);
        if (!id || crowded()) return;
        node::Node* box = m_doc.node_mut(*id);
        ASSERT_EQ(m_doc.node(NodeId{0}), nullptr);
        const auto& kids = *box->kind.children();
        if (!kids.empty()) m_doc.node_mut(kids[0]->id)->locked = true;
        const NodeId added = fresh();
        box->kind.children_mut()->push_back(share(rect_path(added.value, 0, 0, 1, 1)));
        ASSERT_EQ(m_doc.parent_of(added), *id);
        ASSERT_TRUE(m_doc.node(kids[0]->id)->locked || kids[0]->id == added);
    }

    void absent_lookups() {
        for (int i = 0; i < 3; ++i) EXPECT_EQ(m_doc.node(NodeId{m_doc.next_id.value + 1000 + m_rng() % 100}), nullptr);
    }

    std::mt19937_64 m_rng;
    Document m_doc;
    std::set<std::uint64_t> m_ever;
    std::vector<Document> m_history;
};

TEST(IdIndex, RandomEditsAnswerAsAScan) {
    for (std::uint64_t seed : {7u, 11u, 2024u, 99991u}) {
        SCOPED_TRACE(::testing::Message() << "seed " << seed);
        Editor editor(seed);
        for (int step = 0; step < 1500; ++step) {
            SCOPED_TRACE(::testing::Message() << "step " << step);
            editor.step();
            ASSERT_NO_FATAL_FAILURE(
                expect_lookups_match(editor.doc(), editor.ever(), seed + static_cast<std::uint64_t>(step)));
            if (step % 100 == 99) {
                // Versions kept in the history still answer for their own trees.
                for (const Document& kept : editor.history()) {
                    ASSERT_NO_FATAL_FAILURE(expect_lookups_match(kept, editor.ever()));
                }
            }
        }
    }
}

// A long flat layer where siblings keep shifting: positions stay exact.
TEST(IdIndex, ShiftingSiblingsInALongList) {
    Document doc = Document::create(10, 10);
    const NodeId layer = doc.layers[0]->id;
    std::vector<NodeId> ids;
    std::vector<Document> kept;
    for (int i = 0; i < 2000; ++i) {
        const NodeId id = *doc.allocate_id();
        ASSERT_TRUE(doc.insert(layer, 0, rect_path(id.value, 0, 0, 1, 1)));
        ids.push_back(id);
        if (i % 50 == 0) kept.push_back(doc);
    }
    // Inserted at the bottom one by one: the first is now on top.
    for (std::size_t i = 0; i < ids.size(); i += 97) {
        EXPECT_EQ(doc.position(ids[i]), (Position{layer, ids.size() - 1 - i, ids.size()}));
    }
    ASSERT_TRUE(doc.remove(ids.back()));
    EXPECT_EQ(doc.position(ids[0]), (Position{layer, ids.size() - 2, ids.size() - 1}));
    EXPECT_EQ(doc.node(ids.back()), nullptr);
    // An early version still sees its own, shorter list.
    EXPECT_EQ(kept[1].position(ids[0]), (Position{layer, 50, 51}));
}

// An undo history of edits to one deep node: every version keeps its own
// answer and shares the index of the others.
TEST(IdIndex, HistoryOfDeepEditsSharesTheIndex) {
    Document doc = Document::create(10, 10);
    const NodeId layer = doc.layers[0]->id;
    NodeId parent = layer;
    for (int depth = 0; depth < 6; ++depth) {
        const NodeId g = *doc.allocate_id();
        ASSERT_TRUE(doc.insert(parent, 0, group(g.value, {})));
        parent = g;
    }
    const NodeId target = *doc.allocate_id();
    ASSERT_TRUE(doc.insert(parent, 0, rect_path(target.value, 0, 0, 1, 1)));
    std::vector<Document> versions{doc};
    for (int i = 1; i <= 50; ++i) {
        Document next = versions.back();
        next.node_mut(target)->opacity = static_cast<float>(i) / 100.0f;
        versions.push_back(std::move(next));
    }
    for (int i = 1; i <= 50; ++i) {
        EXPECT_EQ(versions[i].node(target)->opacity, static_cast<float>(i) / 100.0f);
        EXPECT_EQ(versions[i].index_path(target)->size(), 8u);
        EXPECT_EQ(versions[i].node(NodeId{999}), nullptr);
    }
    EXPECT_EQ(versions[0].node(target)->opacity, 1.0f);
}

// Several threads reading one document, misses included, while another
// document sharing its nodes and index is edited.
TEST(IdIndex, ConcurrentReaders) {
    Document doc = Document::create(10, 10);
    const NodeId layer = doc.layers[0]->id;
    std::vector<NodeId> ids;
    for (int i = 0; i < 300; ++i) {
        const NodeId id = *doc.allocate_id();
        ASSERT_TRUE(doc.insert(layer, static_cast<std::size_t>(i % 7), rect_path(id.value, 0, 0, 1, 1)));
        ids.push_back(id);
    }
    // A change the index has not seen yet: the readers race to catch up.
    node::make_mut(doc.layers[0]).kind.children_mut()->push_back(share(rect_path(5000, 0, 0, 1, 1)));
    ids.push_back(NodeId{5000});
    const Document& shared = doc;
    Document other = doc;
    std::vector<std::thread> readers;
    std::vector<int> failures(4, 0);
    for (int t = 0; t < 4; ++t) {
        readers.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                for (NodeId id : ids) failures[t] += shared.node(id) && shared.node(id)->id == id ? 0 : 1;
                failures[t] += shared.node(NodeId{4000 + static_cast<std::uint64_t>(round)}) ? 1 : 0;
            }
        });
    }
    for (NodeId id : ids) other.node_mut(id)->locked = true;
    for (auto& r : readers) r.join();
    for (int f : failures) EXPECT_EQ(f, 0);
    EXPECT_TRUE(other.node(ids[0])->locked);
    EXPECT_FALSE(doc.node(ids[0])->locked);
}

}  // namespace
}  // namespace tarnolite_doc
