// Merging a clipboard's resources into the document it is pasted into: a
// resource equal to one the document has is reused (under its own name or a
// numbered variant), a different one comes in under a free numbered name,
// and global swatches whose name the document gives another colour follow
// the paste's merge-or-add answers. Runs inside the paste's edit.
#include <functional>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "cmd/clipboard/clipboard.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/swatch_names.hpp"
#include "tarnolite/json/value_ref.hpp"
#include "tarnolite/json/writer.hpp"

namespace tarnolite_engine::cmd::clipboard::resources {

using tarnolite_color::Paint;
using tarnolite_color::swatch::Swatch;
using tarnolite_doc::Document;
using tarnolite_doc::GraphicStyle;

namespace {

bool base_colour(const Swatch& swatch) {
    const auto* solid = swatch.paint.if_solid();
    return (swatch.global || swatch.spot) && solid && !solid->swatch;
}

std::string free_name(const std::string& name, const std::function<bool(const std::string&)>& taken) {
    if (!taken(name)) return name;
    for (std::uint64_t n = 2;; ++n) {
        std::string candidate = fmt::format("{} {}", name, n);
        if (!taken(candidate)) return candidate;
    }
}

// The placing steps shared by every named kind: the same-document shortcut,
// the first equal candidate, else an addition under a free name.
Placed place(const std::vector<std::string>& names, const std::string& name, bool same_document,
             const std::function<bool(const std::string&)>& equal_to, const std::function<bool(const std::string&)>& taken,
             const std::function<void(const std::string&)>& add) {
    const std::vector<std::string> candidates = existing(names, name);
    if (same_document && !candidates.empty() && candidates.front() == name) return {Placed::Kind::Existing, {}};
    for (const std::string& candidate : candidates) {
        if (!equal_to(candidate)) continue;
        if (candidate == name) return {Placed::Kind::Existing, {}};
        return {Placed::Kind::ExistingAs, candidate};
    }
    const std::string chosen = free_name(name, taken);
    add(chosen);
    if (chosen == name) return {Placed::Kind::Added, {}};
    return {Placed::Kind::AddedAs, chosen};
}

template <class T>
std::vector<std::string> names_of(const std::vector<T>& list) {
    std::vector<std::string> out;
    for (const T& item : list) out.push_back(item.name);
    return out;
}

template <class T>
const T* first_named(const std::vector<T>& list, const std::string& name) {
    for (const T& item : list) {
        if (item.name == name) return &item;
    }
    return nullptr;
}

// The "fill" and "stroke" paints of a text style's attributes relinked.
tarnolite_doc::JsonValue relinked_attrs(const Relink& relink, const tarnolite_doc::JsonValue& attrs) {
    nlohmann::json out = attrs.get();
    if (!out.is_object()) return attrs;
    for (const char* key : {"fill", "stroke"}) {
        const auto it = out.find(key);
        if (it == out.end()) continue;
        auto read = Paint::deserialize(tarnolite_json::ValueRef(*it));
        if (!read) continue;
        Paint paint = *read;
        relink.paint(paint);
        if (paint == *read) continue;
        nlohmann::json written;
        tarnolite_json::Writer w(written);
        paint.serialize(w);
        *it = std::move(written);
    }
    return out;
}

void import_styles(std::vector<tarnolite_doc::text::TextStyleDef> incoming, tarnolite_doc::SharedList<tarnolite_doc::text::TextStyleDef>& list,
                   Res kind, const Used& used, bool same_document, Imported& imported) {
    for (auto& def : incoming) {
        if (!used.uses(kind, def.name)) continue;
        def.attrs = relinked_attrs(imported.relink, def.attrs);
        const auto& current = std::as_const(list).get();
        const Placed outcome = place(
            names_of(current), def.name, same_document,
            [&](const std::string& candidate) {
                const auto* theirs = first_named(std::as_const(list).get(), candidate);
                return theirs && theirs->attrs == def.attrs;
            },
            [&](const std::string& candidate) { return first_named(std::as_const(list).get(), candidate) != nullptr; },
            [&](const std::string& chosen) {
                auto added = def;
                added.name = chosen;
                list.push_back(std::move(added));
            });
        imported.placed(kind, def.name, outcome);
    }
}

std::uint32_t next_style_id(const Document& doc) {
    std::uint32_t highest = 0;
    for (const auto& style : std::as_const(doc.graphic_styles).get()) highest = std::max(highest, style.id);
    return highest + 1;
}

// The id of the style at `index`, numbering it first when it has none.
std::uint32_t style_id_at(Document& doc, std::size_t index) {
    if (std::as_const(doc.graphic_styles)[index].id == 0) doc.graphic_styles[index].id = next_style_id(doc);
    return std::as_const(doc.graphic_styles)[index].id;
}

bool same_style(const GraphicStyle& a, const GraphicStyle& b) {
    return a.appearance == b.appearance && a.opacity == b.opacity && a.blend == b.blend && a.isolate == b.isolate &&
           a.knockout == b.knockout && a.unit_box == b.unit_box;
}

}  // namespace

Imported import_into(const Clipboard& clipboard, Document& doc, const SwatchChoices& choices, bool same_document) {
    const Used use = used(clipboard);
    Imported imported;

    // Images.
    for (const auto& [key, blob] : clipboard.images) {
        if (!use.uses(Res::Image, key)) continue;
        std::vector<std::string> keys;
        for (const auto& entry : doc.images) keys.push_back(entry.first);
        const Placed outcome = place(
            keys, key, same_document,
            [&](const std::string& candidate) {
                const auto it = doc.images.find(candidate);
                return it != doc.images.end() && it->second == blob;
            },
            [&](const std::string& candidate) { return doc.images.contains(candidate); },
            [&](const std::string& chosen) { doc.images.emplace(chosen, blob); });
        imported.placed(Res::Image, key, outcome);
    }

    // Swatches: base colours first, answering conflicts, then the others.
    std::set<std::string> conflicting;
    if (!same_document) {
        for (const auto& pair : conflicts(clipboard, doc, use)) conflicting.insert(pair.first->name);
    }
    std::vector<const Swatch*> bases;
    for (const Swatch& swatch : clipboard.swatches) {
        if (!base_colour(swatch) || !use.uses(Res::Swatch, swatch.name)) continue;
        bases.push_back(&swatch);
        Placed outcome;
        if (conflicting.contains(swatch.name) && choices.choice_for(swatch.name) == SwatchChoice::Merge) {
            ++imported.merged;
        } else {
            outcome = add_swatch(doc, swatch, same_document);
        }
        imported.placed(Res::Swatch, swatch.name, outcome);
    }
    for (const Swatch* swatch : bases) {
        std::string name = swatch->name;
        imported.relink.name(Res::Swatch, name);
        if (const auto colour = tarnolite_doc::global_color(doc, name)) imported.relink.colors[name] = *colour;
    }
    for (const Swatch& swatch : clipboard.swatches) {
        if (base_colour(swatch) || !use.carries(swatch)) continue;
        Swatch relinked = swatch;
        imported.relink.paint(relinked.paint);
        imported.placed(Res::Swatch, swatch.name, add_swatch(doc, relinked, same_document));
    }

    // Character, then paragraph style definitions.
    import_styles(clipboard.char_styles, doc.char_styles, Res::CharStyle, use, same_document, imported);
    import_styles(clipboard.para_styles, doc.para_styles, Res::ParaStyle, use, same_document, imported);

    // Symbols.
    std::set<std::string> new_symbols;
    for (const auto& symbol : clipboard.symbols) {
        if (!use.uses(Res::Symbol, symbol.name)) continue;
        const auto symbols = [&]() -> const std::vector<tarnolite_doc::Symbol>& { return std::as_const(doc.symbols).get(); };
        const Placed outcome = place(
            names_of(symbols()), symbol.name, same_document,
            [&](const std::string& candidate) {
                const auto* theirs = first_named(symbols(), candidate);
                return theirs && same_art(imported.relink, {theirs->art}, {symbol.art});
            },
            [&](const std::string& candidate) { return first_named(symbols(), candidate) != nullptr; },
            [&](const std::string& chosen) {
                auto added = symbol;
                added.name = chosen;
                doc.symbols.push_back(std::move(added));
                new_symbols.insert(chosen);
            });
        imported.placed(Res::Symbol, symbol.name, outcome);
    }

    // Patterns, each with its pattern swatch.
    std::set<std::string> new_patterns;
    for (const auto& pattern : clipboard.patterns) {
        if (!use.uses(Res::Pattern, pattern.name)) continue;
        const auto patterns = [&]() -> const std::vector<tarnolite_doc::pattern::PatternDef>& {
            return std::as_const(doc.patterns).get();
        };
        const Placed outcome = place(
            names_of(patterns()), pattern.name, same_document,
            [&](const std::string& candidate) {
                const auto* theirs = first_named(patterns(), candidate);
                if (!theirs) return false;
                auto a = *theirs;
                auto b = pattern;
                a.name = b.name;
                a.art = b.art;
                return a == b && same_art(imported.relink, theirs->art, pattern.art);
            },
            [&](const std::string& candidate) {
                return first_named(patterns(), candidate) != nullptr || tarnolite_doc::swatch_name_taken(doc, candidate);
            },
            [&](const std::string& chosen) {
                auto added = pattern;
                added.name = chosen;
                doc.swatches.push_back(Swatch{chosen, Paint::pattern(chosen), false, false});
                doc.patterns.push_back(std::move(added));
                new_patterns.insert(chosen);
            });
        imported.placed(Res::Pattern, pattern.name, outcome);
    }

    // Graphic styles: matched by id when pasting back, else by name and look.
    for (const GraphicStyle& style : clipboard.graphic_styles) {
        if (!use.style_ids.contains(style.id)) continue;
        GraphicStyle relinked = style;
        imported.relink.appearance(relinked.appearance.items);
        const auto& current = std::as_const(doc.graphic_styles).get();
        std::optional<std::size_t> reused;
        if (same_document) {
            for (std::size_t i = 0; i < current.size() && !reused; ++i) {
                if (current[i].id == style.id) reused = i;
            }
        }
        if (!reused) {
            const std::vector<std::string> candidates = existing(names_of(current), style.name);
            const auto index_of = [&](const std::string& name) -> std::optional<std::size_t> {
                for (std::size_t i = 0; i < current.size(); ++i) {
                    if (current[i].name == name) return i;
                }
                return std::nullopt;
            };
            if (same_document && !candidates.empty() && candidates.front() == style.name) {
                reused = index_of(style.name);
            } else {
                for (const std::string& candidate : candidates) {
                    const auto i = index_of(candidate);
                    if (i && same_style(current[*i], relinked)) {
                        reused = i;
                        break;
                    }
                }
            }
        }
        std::uint32_t target_id = 0;
        if (reused) {
            target_id = style_id_at(doc, *reused);
        } else {
            const std::string chosen = free_name(style.name, [&](const std::string& candidate) {
                return first_named(std::as_const(doc.graphic_styles).get(), candidate) != nullptr;
            });
            relinked.name = chosen;
            relinked.id = next_style_id(doc);
            target_id = relinked.id;
            doc.graphic_styles.push_back(relinked);
            imported.placed(Res::GraphicStyle, style.name,
                            chosen == style.name ? Placed{Placed::Kind::Added, {}} : Placed{Placed::Kind::AddedAs, chosen});
        }
        imported.relink.styles[style.id] = target_id;
    }

    // The art of the symbols and patterns added follows the renames too.
    for (auto& symbol : doc.symbols) {
        if (new_symbols.contains(symbol.name) && symbol.art) imported.relink.node(tarnolite_doc::node::make_mut(symbol.art));
    }
    for (auto& pattern : doc.patterns) {
        if (!new_patterns.contains(pattern.name)) continue;
        for (auto& art : pattern.art) imported.relink.node(tarnolite_doc::node::make_mut(art));
    }
    return imported;
}

}  // namespace tarnolite_engine::cmd::clipboard::resources
