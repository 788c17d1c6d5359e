#include "import_scan.hpp"

#include <fmt/format.h>

#include "content_reader.hpp"
#include "filters.hpp"
#include "interp/font.hpp"

namespace tarnolite_pdf::import_scan {

namespace {

// The references of an array (itself direct or a reference), at most
// MAX_ARRAY_REFS; other elements are skipped and not counted.
std::vector<ObjId> refs_of(Obj array) {
    std::vector<ObjId> out;
    if (!array.isArray()) return out;
    const int n = array.getArrayNItems();
    for (int i = 0; i < n && out.size() < MAX_ARRAY_REFS; ++i) {
        Obj item = array.getArrayItem(i);
        if (item.isIndirect()) out.push_back(id_of(item));
    }
    return out;
}

}  // namespace

ObjId id_of(Obj o) {
    const QPDFObjGen g = o.getObjGen();
    return {g.getObj(), g.getGen()};
}

std::optional<UsageState> usage(Obj group, std::string_view category, std::string_view state_key) {
    try {
        const auto state = pdfobj::name(pdfobj::key(pdfobj::key(pdfobj::key(group, "Usage"), category), state_key));
        if (state == "ON") return UsageState::On;
        if (state == "OFF") return UsageState::Off;
    } catch (...) {
    }
    return std::nullopt;
}

Ocgs Ocgs::read(const PdfFile& file) {
    Ocgs out;
    try {
        Obj props = pdfobj::key(file.qpdf->getRoot(), "OCProperties");
        if (!props.isDictionary()) return out;
        Obj d = pdfobj::key(props, "D");
        if (!d.isDictionary()) d = Obj::newNull();
        const std::vector<ObjId> all = refs_of(pdfobj::key(props, "OCGs"));
        if (pdfobj::is_name(pdfobj::key(d, "BaseState"), "OFF")) out.hidden.insert(all.begin(), all.end());
        for (const ObjId& id : refs_of(pdfobj::key(d, "ON"))) out.hidden.erase(id);
        for (const ObjId& id : refs_of(pdfobj::key(d, "OFF"))) out.hidden.insert(id);
        Obj as = pdfobj::key(d, "AS");
        if (as.isArray()) {
            const int n = std::min<int>(as.getArrayNItems(), static_cast<int>(MAX_ARRAY_REFS));
            for (int i = 0; i < n; ++i) {
                Obj app = as.getArrayItem(i);
                if (!app.isDictionary()) break;
                if (pdfobj::is_name(pdfobj::key(app, "Event"), "View")) {
                    for (const ObjId& id : refs_of(pdfobj::key(app, "OCGs"))) out.view_usage.insert(id);
                }
            }
        }
        const std::vector<ObjId> locked_list = refs_of(pdfobj::key(d, "Locked"));
        const std::unordered_set<ObjId, ObjIdHash> locked(locked_list.begin(), locked_list.end());
        for (const ObjId& id : all) {
            if (out.groups.size() >= MAX_GROUPS) break;
            Obj dict = file.qpdf->getObject(id.num, id.gen);
            if (!dict.isDictionary()) continue;
            out.add(id, dict, locked.contains(id));
        }
        Obj order = pdfobj::key(d, "Order");
        if (order.isArray()) {
            std::size_t counter = 0;
            out.nest(order, std::nullopt, 0, counter);
        }
    } catch (...) {
        // A damaged catalogue keeps what was read before the damage.
    }
    return out;
}

std::size_t Ocgs::add(ObjId id, Obj dict, bool locked) {
    if (const auto it = index.find(id); it != index.end()) return it->second;
    Ocg g;
    const std::size_t position = groups.size();
    try {
        if (const auto name = pdfobj::string(pdfobj::key(dict, "Name"))) g.name = pdfobj::text_string(*name);
    } catch (...) {
    }
    if (g.name.empty()) g.name = fmt::format("Layer {}", position + 1);
    g.printable = usage(dict, "Print", "PrintState") != UsageState::Off;
    const auto view = usage(dict, "View", "ViewState");
    if (view == UsageState::Off) {
        g.visible = false;
    } else if (view == UsageState::On && view_usage.contains(id)) {
        g.visible = true;
    } else {
        g.visible = !hidden.contains(id);
    }
    g.locked = locked;
    groups.push_back(std::move(g));
    index.emplace(id, position);
    return position;
}

void Ocgs::nest(Obj array, std::optional<std::size_t> parent, int depth, std::size_t& counter) {
    std::optional<std::size_t> last;
    const int n = array.getArrayNItems();
    for (int i = 0; i < n; ++i) {
        if (++counter > MAX_ORDER_ELEMENTS) return;
        Obj item = array.getArrayItem(i);
        if (item.isArray()) {
            if (depth >= MAX_ORDER_DEPTH) continue;
            const bool labelled = item.getArrayNItems() > 0 && item.getArrayItem(0).isString();
            const std::optional<std::size_t> under = last && !labelled ? last : parent;
            nest(item, under, depth + 1, counter);
            last.reset();
            continue;
        }
        if (item.isIndirect()) {
            const auto it = index.find(id_of(item));
            if (it != index.end() && !placed.contains(it->second)) {
                placed.insert(it->second);
                groups[it->second].parent = parent;
                last = it->second;
            } else {
                last.reset();
            }
        }
    }
}

std::optional<std::size_t> Ocgs::note(ObjId id, Obj dict) {
    if (const auto it = index.find(id); it != index.end()) return it->second;
    if (groups.size() >= MAX_GROUPS) return std::nullopt;
    return add(id, dict, false);
}

std::optional<std::size_t> Ocgs::position(ObjId id) const {
    if (const auto it = index.find(id); it != index.end()) return it->second;
    return std::nullopt;
}

// ---- optional content in page content

namespace {

// The references of a membership dictionary's OCGs: the references in its
// array (no cap: the dictionary is the file's, read once per span), or the
// entry itself when it is a single reference.
std::vector<ObjId> membership_refs(Obj dict) {
    std::vector<ObjId> out;
    Obj ocgs = pdfobj::key(dict, "OCGs");
    if (ocgs.isArray()) {
        const int n = ocgs.getArrayNItems();
        for (int i = 0; i < n; ++i) {
            Obj item = ocgs.getArrayItem(i);
            if (item.isIndirect()) out.push_back(id_of(item));
        }
        return out;
    }
    Obj raw = dict.isDictionary() ? dict.getKey("/OCGs") : Obj::newNull();
    if (raw.isIndirect()) out.push_back(id_of(raw));
    return out;
}

bool is_ocmd(Obj dict) { return pdfobj::is_name(pdfobj::key(dict, "Type"), "OCMD"); }

}  // namespace

std::optional<MarkedOc> marked_oc(const encrypt::Object& properties, Obj resources, QPDF& qpdf) {
    try {
        if (const auto* name = properties.name()) {
            Obj table = pdfobj::key(resources, "Properties");
            if (!table.isDictionary()) return std::nullopt;
            Obj entry = table.getKey("/" + name->text);
            if (!entry.isIndirect()) return std::nullopt;
            const ObjId id = id_of(entry);
            return MarkedOc{entry.isDictionary() ? entry : Obj::newNull(), id};
        }
        if (properties.dict()) {
            const encrypt::Object* oc = properties.get("OC");
            if (!oc || !oc->ref()) return std::nullopt;
            if (oc->ref()->num <= 0 || oc->ref()->num > INT32_MAX || oc->ref()->gen < 0 || oc->ref()->gen > 65535) {
                return std::nullopt;
            }
            const ObjId id{static_cast<int>(oc->ref()->num), static_cast<int>(oc->ref()->gen)};
            Obj dict = qpdf.getObject(id.num, id.gen);
            return MarkedOc{dict.isDictionary() ? dict : Obj::newNull(), id};
        }
    } catch (...) {
    }
    return std::nullopt;
}

bool oc_on(Obj dict, std::optional<ObjId> id, const IdSet& hidden) {
    try {
        if (id && !is_ocmd(dict)) return !hidden.contains(*id);
        const std::vector<ObjId> groups = membership_refs(dict);
        if (groups.empty()) return true;
        std::size_t on = 0;
        for (const ObjId& g : groups) on += hidden.contains(g) ? 0 : 1;
        const auto policy = pdfobj::name(pdfobj::key(dict, "P"));
        if (policy == "AllOn") return on == groups.size();
        if (policy == "AnyOff") return on < groups.size();
        if (policy == "AllOff") return on == 0;
        return on > 0;
    } catch (...) {
        return true;
    }
}

std::vector<std::uint8_t> page_content(Obj page) {
    std::vector<std::uint8_t> content;
    try {
        Obj contents = pdfobj::key(page, "Contents");
        auto append = [&](Obj stream) {
            if (auto d = filters::decode_data(stream, filters::MAX_STREAM_BYTES - content.size())) {
                content.insert(content.end(), d->begin(), d->end());
                // The streams of one page may split anywhere between tokens.
                content.push_back('\n');
            }
        };
        if (contents.isArray()) {
            const int n = contents.getArrayNItems();
            for (int i = 0; i < n && content.size() < filters::MAX_STREAM_BYTES; ++i) append(contents.getArrayItem(i));
        } else if (contents.isStream()) {
            append(contents);
        }
    } catch (...) {
    }
    return content;
}

void Walker::begin_oc(Obj dict, std::optional<ObjId> id) {
    const bool value = oc_on(dict, id, hidden);
    visibility.push_back(value && (visibility.empty() || visibility.back()));
}

void Walker::begin_marked(const encrypt::Object& tag, const encrypt::Object* properties, Obj resources) {
    const auto* name = tag.name();
    const std::uint64_t tag_hash = fnv1a64(name ? std::string_view(name->text) : std::string_view());
    const auto oc = properties ? marked_oc(*properties, resources, qpdf) : std::nullopt;
    if (!oc) {
        visibility.push_back(visibility.empty() || visibility.back());
        marks.push_back({tag_hash, std::nullopt});
        return;
    }
    begin_oc(oc->dict, oc->id);
    std::optional<std::size_t> group;
    try {
        if (is_ocmd(oc->dict)) {
            const std::vector<ObjId> refs = membership_refs(oc->dict);
            if (!refs.empty()) {
                Obj first = qpdf.getObject(refs[0].num, refs[0].gen);
                if (first.isDictionary()) group = ocgs.note(refs[0], first);
            }
        } else {
            group = ocgs.note(oc->id, oc->dict);
        }
    } catch (...) {
    }
    marks.push_back({tag_hash, group});
}

void Walker::do_form(const std::string& name, const std::vector<Obj>& resources, int depth) {
    if ((!visibility.empty() && !visibility.back()) || depth >= MAX_WALK_DEPTH) return;
    Obj form;
    for (auto it = resources.rbegin(); it != resources.rend(); ++it) {
        Obj x = pdfobj::key(pdfobj::key(*it, "XObject"), name);
        if (!x.isNull()) {
            form = x;
            break;
        }
    }
    if (!form.isStream() || !pdfobj::is_name(pdfobj::key(form, "Subtype"), "Form")) return;
    if (!pdfobj::rect(pdfobj::key(form, "BBox"))) return;
    const auto content = filters::decode_data(form);
    if (!content) return;
    bool pushed = false;
    Obj oc_raw = form.getDict().getKey("/OC");
    if (oc_raw.isDictionary()) {
        begin_oc(oc_raw, oc_raw.isIndirect() ? std::optional<ObjId>(id_of(oc_raw)) : std::nullopt);
        pushed = true;
        if (!visibility.back()) hidden_forms = true;
    }
    if (visibility.empty() || visibility.back()) {
        Obj group = pdfobj::key(form, "Group");
        if (group.isDictionary() && form_groups.size() < MAX_FORM_GROUPS) {
            form_groups.push_back({pdfobj::boolean(pdfobj::key(group, "I")) == true,
                                   pdfobj::boolean(pdfobj::key(group, "K")) == true});
        }
        std::vector<Obj> inner = resources;
        Obj own = pdfobj::key(form, "Resources");
        if (own.isDictionary()) inner.push_back(own);
        walk(*content, inner, depth + 1);
    }
    if (pushed) visibility.pop_back();
}

void Walker::walk(std::span<const std::uint8_t> content, const std::vector<Obj>& resources, int depth) {
    Obj here = resources.empty() ? Obj::newNull() : resources.back();
    try {
        Obj fonts = pdfobj::key(here, "Font");
        if (fonts.isDictionary()) {
            for (const auto& key : fonts.getKeys()) {
                Obj font = fonts.getKey(key);
                if (!font.isDictionary()) continue;
                const auto base = pdfobj::name(pdfobj::key(font, "BaseFont"));
                if (!base) continue;
                font_names.try_emplace(interp::font_fingerprint(font), pdfobj::valid_utf8(*base));
            }
        }
    } catch (...) {
    }
    ContentReader reader(content);
    std::string op;
    std::vector<encrypt::Object> operands;
    while (!truncated && reader.next(op, operands)) {
        if (++ops > budget || marks.size() >= MAX_MARKS) {
            truncated = true;
            return;
        }
        try {
            if (op == "BMC") {
                if (!operands.empty()) begin_marked(operands.back(), nullptr, here);
            } else if (op == "BDC") {
                if (operands.size() >= 2) begin_marked(operands[operands.size() - 2], &operands.back(), here);
            } else if (op == "EMC") {
                if (!visibility.empty()) visibility.pop_back();
            } else if (op == "Do") {
                if (!operands.empty() && operands.back().name()) do_form(operands.back().name()->text, resources, depth);
            }
        } catch (...) {
        }
    }
}

Walker walk_page(const PdfFile& file, Obj page, Ocgs& ocgs, bool all_on, FontNames& font_names) {
    Walker w(ocgs, font_names, *file.qpdf);
    if (!all_on) w.hidden = ocgs.hidden;
    Obj resources;
    try {
        resources = pdfobj::inherited(page, "Resources");
    } catch (...) {
        resources = Obj::newNull();
    }
    w.walk(page_content(page), {resources}, 0);
    return w;
}

}  // namespace tarnolite_pdf::import_scan
