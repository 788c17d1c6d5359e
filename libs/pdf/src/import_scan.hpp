// The file's optional content groups (its layers), read from the default
// configuration of the catalogue's optional content properties: a name,
// initial visibility, printability, locking and the parent in the layer tree
// for each group. Groups are named inside the import by their position in
// `groups`, which never changes once given.
//
// Nothing here fails or warns: what is missing or malformed falls back to
// the defaults. Every array read is capped, so a hostile file cannot make
// the reading unbounded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "hashes.hpp"
#include "pdf_file.hpp"
#include "tarnolite/pdf/encrypt.hpp"

namespace tarnolite_pdf::import_scan {

// References taken from one array, and usage dictionaries from AS.
inline constexpr std::size_t MAX_ARRAY_REFS = 10'000;
inline constexpr std::size_t MAX_GROUPS = 10'000;
// Elements of the order tree visited, at all levels together.
inline constexpr std::size_t MAX_ORDER_ELEMENTS = 40'000;
// A nested order array is entered only from a level below this.
inline constexpr int MAX_ORDER_DEPTH = 32;

struct ObjId {
    int num = 0;
    int gen = 0;
    bool operator==(const ObjId&) const = default;
};
struct ObjIdHash {
    std::size_t operator()(const ObjId& id) const {
        return std::hash<std::uint64_t>()(static_cast<std::uint64_t>(static_cast<std::uint32_t>(id.num)) << 32 |
                                          static_cast<std::uint32_t>(id.gen));
    }
};

using IdSet = std::unordered_set<ObjId, ObjIdHash>;

enum class UsageState : std::uint8_t { On, Off };

struct Ocg {
    std::optional<std::size_t> parent;
    std::string name;
    bool visible = true;
    bool printable = true;
    bool locked = false;
};

class Ocgs {
public:
    std::vector<Ocg> groups;
    std::unordered_map<ObjId, std::size_t, ObjIdHash> index;
    std::unordered_set<ObjId, ObjIdHash> hidden;
    std::unordered_set<ObjId, ObjIdHash> view_usage;
    std::unordered_set<std::size_t> placed;

    static Ocgs read(const PdfFile& file);
    std::size_t add(ObjId id, Obj dict, bool locked);
    void nest(Obj array, std::optional<std::size_t> parent, int depth, std::size_t& counter);
    std::optional<std::size_t> note(ObjId id, Obj dict);
    // The position of a group by its identifier.
    std::optional<std::size_t> position(ObjId id) const;
};

// The state a group's Usage gives for one category: Usage → category →
// the name under `state_key`.
std::optional<UsageState> usage(Obj group, std::string_view category, std::string_view state_key);

ObjId id_of(Obj o);

// ---- optional content met in page content

// Page walks and the interpreter stop after this many operators a page.
inline constexpr std::uint64_t MAX_WALK_OPERATORS = 64'000'000;
inline constexpr std::size_t MAX_MARKS = 4'000'000;
inline constexpr std::size_t MAX_FORM_GROUPS = 10'000;
// Forms are walked down to this depth (the page's content is depth 0).
inline constexpr int MAX_WALK_DEPTH = 50;

// The optional content of a marked-content span: the dictionary (which may
// fail to resolve: then null) and its identifier.
struct MarkedOc {
    Obj dict;
    ObjId id;
};

// The optional content of a BDC's properties operand: a name whose entry in
// the resources' Properties is an indirect reference, or a dictionary
// written in place whose OC entry is one; none otherwise.
std::optional<MarkedOc> marked_oc(const encrypt::Object& properties, Obj resources, QPDF& qpdf);

// Whether optional content is on, with `hidden` the groups that are off: a
// single group (an identifier and a dictionary whose Type is not OCMD) by
// its own state; a membership dictionary by its groups and policy.
bool oc_on(Obj dict, std::optional<ObjId> id, const IdSet& hidden);

struct Mark {
    std::uint64_t tag_hash = 0;
    std::optional<std::size_t> group;
    bool operator==(const Mark&) const = default;
};

struct FormGroup {
    bool isolated = false;
    bool knockout = false;
    bool operator==(const FormGroup&) const = default;
};

using FontNames = std::unordered_map<U128, std::string, U128Hash>;

// One page's walk: marked-content records, form group flags and font names,
// lined up with what the interpreter will report.
class Walker {
public:
    Walker(Ocgs& ocgs, FontNames& font_names, QPDF& qpdf) : ocgs(ocgs), font_names(font_names), qpdf(qpdf) {}

    std::vector<bool> visibility;
    std::vector<Mark> marks;
    std::vector<FormGroup> form_groups;
    bool truncated = false;
    Ocgs& ocgs;
    IdSet hidden;
    FontNames& font_names;
    QPDF& qpdf;
    std::uint64_t ops = 0;
    std::uint64_t budget = MAX_WALK_OPERATORS;
    bool hidden_forms = false;

    // Walks content with the resources in force (the innermost last).
    void walk(std::span<const std::uint8_t> content, const std::vector<Obj>& resources, int depth);
    void begin_oc(Obj dict, std::optional<ObjId> id);

private:
    void do_form(const std::string& name, const std::vector<Obj>& resources, int depth);
    void begin_marked(const encrypt::Object& tag, const encrypt::Object* properties, Obj resources);
};

// A page's content streams decoded and joined (empty when it has none).
std::vector<std::uint8_t> page_content(Obj page);

Walker walk_page(const PdfFile& file, Obj page, Ocgs& ocgs, bool all_on, FontNames& font_names);

}  // namespace tarnolite_pdf::import_scan
