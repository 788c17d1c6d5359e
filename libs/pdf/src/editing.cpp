#include "tarnolite/pdf/editing.hpp"

#include "filters.hpp"
#include "pdf_file.hpp"
#include "tarnolite/json/number.hpp"

namespace tarnolite_pdf::editing {

namespace {

constexpr std::uint64_t FNV_OFFSET = 0xcbf29ce484222325ull;
constexpr std::uint64_t FNV_PRIME = 0x100000001b3ull;
// Name trees are searched to this depth (the root at 0).
constexpr int MAX_TREE_DEPTH = 15;

void fnv(std::uint64_t& h, std::string_view bytes) {
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= FNV_PRIME;
    }
}

void fnv(std::uint64_t& h, const std::vector<std::uint8_t>& bytes) {
    for (std::uint8_t c : bytes) {
        h ^= c;
        h *= FNV_PRIME;
    }
}

std::string plain(double v) {
    std::string s = tarnolite_json::format_f64_plain(v);
    if (s.ends_with(".0")) s.resize(s.size() - 2);
    return s;
}

Obj editing_file_entry(Obj node, int depth) {
    Obj names = pdfobj::key(node, "Names");
    if (names.isArray()) {
        const int n = names.getArrayNItems();
        for (int i = 0; i + 1 < n; i += 2) {
            Obj value = names.getArrayItem(i + 1);
            if (!value.isDictionary()) continue;
            for (const char* key : {"UF", "F"}) {
                const auto s = pdfobj::string(pdfobj::key(value, key));
                if (s && *s == FILE_NAME) return value;
            }
        }
    }
    if (depth > MAX_TREE_DEPTH) return Obj::newNull();
    Obj kids = pdfobj::key(node, "Kids");
    if (kids.isArray()) {
        const int n = kids.getArrayNItems();
        for (int i = 0; i < n; ++i) {
            Obj kid = kids.getArrayItem(i);
            if (!kid.isDictionary()) continue;
            Obj found = editing_file_entry(kid, depth + 1);
            if (!found.isNull()) return found;
        }
    }
    return Obj::newNull();
}

std::string trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r\n\f\v");
    return std::string(s.substr(first, last - first + 1));
}

}  // namespace

std::string page_hash(const PdfFile& file) {
    std::uint64_t h = FNV_OFFSET;
    for (Obj page : file.pages) {
        try {
            std::array<double, 4> box{0, 0, 612, 792};
            if (const auto m = pdfobj::rect(pdfobj::inherited(page, "MediaBox"))) box = *m;
            for (double& v : box) v = static_cast<double>(static_cast<float>(v));
            const auto b = pages::normalised(box);
            fnv(h, "[" + plain(b[0]) + " " + plain(b[1]) + " " + plain(b[2]) + " " + plain(b[3]) + "]");
            Obj contents = pdfobj::key(page, "Contents");
            if (contents.isStream()) {
                if (auto d = filters::decode_data(contents)) fnv(h, *d);
            } else if (contents.isArray()) {
                const int n = contents.getArrayNItems();
                for (int i = 0; i < n; ++i) {
                    if (auto d = filters::decode_data(contents.getArrayItem(i))) fnv(h, *d);
                    fnv(h, " ");
                }
            }
        } catch (...) {
        }
    }
    return fmt::format("{:016x}", h);
}

std::optional<EditingCopy> editing_in(const PdfFile& file) {
    try {
        Obj root = file.qpdf->getRoot();
        Obj names = pdfobj::key(root, "Names");
        if (!names.isDictionary()) return std::nullopt;
        Obj tree = pdfobj::key(names, "EmbeddedFiles");
        if (!tree.isDictionary()) return std::nullopt;
        Obj entry = editing_file_entry(tree, 0);
        if (entry.isNull()) return std::nullopt;
        Obj ef = pdfobj::key(entry, "EF");
        Obj stream = pdfobj::key(ef, "F");
        if (!stream.isStream()) stream = pdfobj::key(ef, "UF");
        if (!stream.isStream()) return std::nullopt;
        EditingCopy out;
        // The copy is outside input like the rest of the file: it decodes
        // under the same cap.
        if (auto d = filters::decode_data(stream)) out.data = std::move(*d);
        const std::string desc = pdfobj::valid_utf8(pdfobj::string(pdfobj::key(entry, "Desc")).value_or(""));
        const auto at = desc.rfind("hash ");
        if (at != std::string::npos) out.intact = trim(std::string_view(desc).substr(at + 5)) == page_hash(file);
        return out;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<EditingCopy> editing_with(std::span<const std::uint8_t> bytes, const std::optional<std::string>& password) {
    auto file = pages::open(bytes, password);
    if (!file) return std::nullopt;
    return editing_in(**file);
}

}  // namespace tarnolite_pdf::editing
