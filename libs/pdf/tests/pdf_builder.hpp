// Small PDF files written from text for the tests: objects are given as
// their bodies, numbered from 1 in order; the cross-reference table and the
// trailer are computed. Stream bodies are made with `stream`, which fills in
// /Length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

namespace tarnolite_pdf::test {

// "<< entries /Length n >>\nstream\n" data "\nendstream".
inline std::string stream(const std::string& entries, const std::string& data) {
    return fmt::format("<< {} /Length {} >>\nstream\n", entries, data.size()) + data + "\nendstream";
}

// A whole file: the objects (object 1 is the catalogue unless `root` says
// otherwise) and extra trailer entries.
inline std::string pdf(const std::vector<std::string>& objects, const std::string& trailer_extra = "", int root = 1) {
    std::string out = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(out.size());
        out += fmt::format("{} 0 obj\n", i + 1) + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = out.size();
    out += fmt::format("xref\n0 {}\n0000000000 65535 f \n", objects.size() + 1);
    for (std::size_t off : offsets) out += fmt::format("{:010} 00000 n \n", off);
    out += fmt::format("trailer\n<< /Size {} /Root {} 0 R {} >>\nstartxref\n{}\n%%EOF\n", objects.size() + 1, root,
                       trailer_extra, xref);
    return out;
}

// One page of `content` with the given resources (a dictionary's inner
// entries) and page entries (MediaBox included unless given).
inline std::string one_page(const std::string& content, const std::string& resources = "",
                            const std::string& page_entries = "/MediaBox [0 0 200 100]",
                            const std::vector<std::string>& extra_objects = {}) {
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        fmt::format("<< /Type /Page /Parent 2 0 R {} /Resources << {} >> /Contents 4 0 R >>", page_entries, resources),
        stream("", content),
    };
    objects.insert(objects.end(), extra_objects.begin(), extra_objects.end());
    return pdf(objects);
}

inline std::vector<std::uint8_t> bytes(const std::string& s) { return {s.begin(), s.end()}; }

}  // namespace tarnolite_pdf::test
