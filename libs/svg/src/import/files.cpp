#include "import/files.hpp"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "import/prepass.hpp"
#include "tarnolite/render/encode/png.hpp"
#include "tarnolite/svg/text_of.hpp"
#include "text_util.hpp"

namespace tarnolite_svg::import::files {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view NOT_FOUND = "not found";
constexpr std::string_view NOT_AN_IMAGE = "is not an image Tarnolite reads";

std::string lossy_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const util::Decoded d = util::decode_at(bytes, i);
        if (d.len == 1 && d.cp >= 0x80) {
            util::append_utf8(out, 0xFFFD);
        } else {
            out.append(bytes.substr(i, d.len));
        }
        i += d.len;
    }
    return out;
}

std::string percent_decode(std::string_view s) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hex(s[i + 1]) >= 0 && hex(s[i + 2]) >= 0) {
            out.push_back(static_cast<char>(hex(s[i + 1]) * 16 + hex(s[i + 2])));
            i += 2;
        } else {
            out.push_back(s[i]);
        }
    }
    return lossy_utf8(out);
}

bool ascii_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool contains(const resolve::Bytes& bytes, std::string_view word) {
    if (!bytes) return false;
    const std::string_view s(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return s.find(word) != std::string_view::npos;
}

// Whether `candidate` lies in `folder` or below it (both canonical).
bool inside(const fs::path& folder, const fs::path& candidate) {
    auto f = folder.begin();
    auto c = candidate.begin();
    for (; f != folder.end(); ++f, ++c) {
        if (f->empty()) continue;
        if (c == candidate.end() || *f != *c) return false;
    }
    return true;
}

struct Derived {
    std::string path;
    // Set when the reference may be read: the file's canonical path.
    std::optional<std::string> readable;
};

// The path an image reference names, and whether it may be read: only
// files in the document's folder or below it, never through a file URL.
Derived derive(std::string_view h, const LinkContext& context) {
    Derived out;
    std::string p(util::trim(h));
    if (p.find('%') != std::string::npos) p = percent_decode(p);
    bool file_url = false;
    if (p.starts_with("file://")) {
        file_url = true;
        p.erase(0, 7);
        if (p.starts_with("localhost")) p.erase(0, 9);
        if (p.size() >= 3 && p[0] == '/' && ascii_letter(p[1]) && p[2] == ':') p.erase(0, 1);
    } else if (p.find("://") != std::string::npos) {
        out.path = p;
        return out;
    }
    const bool absolute = fs::path(p).is_absolute() || p.starts_with('/') ||
                          (p.size() >= 3 && ascii_letter(p[0]) && p[1] == ':' && (p[2] == '\\' || p[2] == '/'));
    if (absolute || !context.base) {
        out.path = p;
    } else {
        out.path = (fs::path(*context.base) / p).string();
    }
    if (file_url || !context.base || p.find('\0') != std::string::npos) return out;
    std::error_code ec;
    const fs::path folder = fs::weakly_canonical(fs::path(*context.base), ec);
    if (ec) return out;
    const fs::path file = fs::weakly_canonical(fs::path(out.path), ec);
    if (ec || !inside(folder, file)) return out;
    const auto status = fs::status(file, ec);
    if (ec || !fs::is_regular_file(status)) return out;
    const auto size = fs::file_size(file, ec);
    if (ec || size > MAX_LINKED_BYTES) return out;
    out.readable = file.string();
    return out;
}

}  // namespace

std::vector<std::uint8_t> placeholder_png() {
    constexpr int N = 64;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(N * N * 4));
    for (int y = 0; y < N; ++y) {
        for (int x = 0; x < N; ++x) {
            const bool grey = x >= 1 && x <= 62 && y >= 1 && y <= 62 && std::abs(x - y) > 1 && std::abs(x + y - 63) > 1;
            std::uint8_t* p = &rgba[static_cast<std::size_t>((y * N + x) * 4)];
            p[0] = grey ? 236 : 200;
            p[1] = grey ? 236 : 60;
            p[2] = grey ? 236 : 60;
            p[3] = 255;
        }
    }
    auto png = tarnolite_render::encode::png::encode(rgba, N, N, {});
    if (!png) return {};
    return std::vector<std::uint8_t>(png->begin(), png->end());
}

void read_linked(const xml::Document& doc, std::string_view text, Edits& edits, std::vector<std::string>& warnings,
                 const LinkContext& context, Files& files) {
    std::optional<std::vector<std::uint8_t>> placeholder;
    auto mark_stretch = [&](xml::NodeId e, const std::string& h) {
        const auto it = files.sources.find(h);
        if (it == files.sources.end() || !it->second.kind) return;
        const auto linked = files.linked.find(it->second.bytes.get());
        if (linked != files.linked.end() && linked->second.placeholder) {
            edits.set(text, doc, e, "preserveAspectRatio", "none");
        }
    };
    for (xml::NodeId e = 0; e < doc.size(); ++e) {
        if (!doc.is_element(e) || doc.node(e).local != "image") continue;
        const auto found = href(doc, e);
        if (!found) continue;
        const std::string h(*found);
        if (util::trim_start(h).starts_with("data:")) continue;
        if (files.sources.contains(h)) {
            mark_stretch(e, h);
            continue;
        }
        const Derived derived = derive(h, context);
        std::optional<std::string_view> failure;
        std::optional<std::pair<std::vector<std::uint8_t>, tarnolite_doc::links::LinkInfo>> read;
        if (derived.readable && context.reader) read = context.reader(*derived.readable);
        if (!read) {
            failure = NOT_FOUND;
        } else {
            auto bytes = std::make_shared<const std::vector<std::uint8_t>>(std::move(read->first));
            if (auto kind = resolve::sniff_raster(*bytes)) {
                files.linked.emplace(bytes.get(), Linked{std::move(read->second), false});
                files.sources.emplace(h, Source{kind, std::move(bytes)});
            } else {
                auto as_text = text_of(*bytes);
                if (as_text && as_text->view().find("<svg") != std::string_view::npos) {
                    files.sources.emplace(h, Source{std::nullopt, std::move(bytes)});
                } else {
                    failure = NOT_AN_IMAGE;
                }
            }
        }
        if (failure) {
            warnings.push_back(fmt::format(
                "linked image '{}' {}: a placeholder keeps its place until it is relinked", h, *failure));
            if (!placeholder) placeholder = placeholder_png();
            if (!placeholder->empty()) {
                auto bytes = std::make_shared<const std::vector<std::uint8_t>>(*placeholder);
                tarnolite_doc::links::LinkInfo link;
                link.path = derived.path;
                files.linked.emplace(bytes.get(), Linked{std::move(link), true});
                files.sources.emplace(h, Source{tree::RasterKind::Png, std::move(bytes)});
            }
        }
        mark_stretch(e, h);
    }
}

resolve::ImageResolver Files::resolver() {
    resolve::ImageResolver r;
    r.data_url = [this](std::string_view mime, const resolve::Bytes& bytes,
                        const resolve::Options& options) -> std::optional<resolve::ImageData> {
        if (mime == "image/svg+xml" && contains(bytes, "<text")) nested_text = true;
        return resolve::default_data_url(mime, bytes, options);
    };
    r.href = [this](std::string_view h, const resolve::Options& options) -> std::optional<resolve::ImageData> {
        if (sources.empty()) return std::nullopt;
        auto it = sources.find(std::string(h));
        if (it == sources.end()) it = sources.find(std::string(util::trim(h)));
        if (it == sources.end()) return std::nullopt;
        const Source& s = it->second;
        if (s.kind) return resolve::ImageData(tree::RasterData{*s.kind, s.bytes});
        if (contains(s.bytes, "<text")) nested_text = true;
        auto t = resolve::nested_svg(*s.bytes, options);
        if (!t) return std::nullopt;
        return resolve::ImageData(std::move(*t));
    };
    return r;
}

}  // namespace tarnolite_svg::import::files
