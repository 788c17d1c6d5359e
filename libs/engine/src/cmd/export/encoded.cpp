#include "tarnolite/engine/cmd/export_encoded.hpp"

#include <algorithm>
#include <set>

#include <fmt/format.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <nlohmann/json.hpp>

#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/engine/cmd/fileio/files.hpp"
#include "tarnolite/format/base64.hpp"

namespace tarnolite_engine::cmd::fileio::encode {

namespace {

// The stem and the extension (with its dot) of a file name: the extension
// follows the last dot unless that dot leads the name ("a." gives "a" and ".").
std::pair<std::string_view, std::string_view> split_name(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {name, {}};
    return {name.substr(0, dot), name.substr(dot)};
}

}  // namespace

Encoded Encoded::one(std::vector<std::uint8_t> bytes) {
    Encoded out;
    out.files.push_back(EncodedFile{std::nullopt, std::move(bytes)});
    return out;
}

void Encoded::warn(std::string sentence) {
    if (std::find(warnings.begin(), warnings.end(), sentence) == warnings.end()) {
        warnings.push_back(std::move(sentence));
    }
}

std::vector<NamedFile> Encoded::named(const tarnolite_doc::Document& document, std::string_view path) const {
    const std::size_t cut = path.find_last_of("/\\");
    const std::string_view folder = cut == std::string_view::npos ? std::string_view{} : path.substr(0, cut + 1);
    const std::string_view rest = cut == std::string_view::npos ? path : path.substr(cut + 1);

    std::vector<NamedFile> out;
    if (files.size() == 1) {
        out.push_back(NamedFile{std::string(path), files.front().bytes});
    } else {
        const auto [stem, ext] = split_name(rest);
        std::vector<std::size_t> indexes;
        for (const EncodedFile& f : files) {
            if (f.artboard) indexes.push_back(*f.artboard);
        }
        const std::vector<std::string> bases = artboard_file_names(document, indexes);
        const std::string_view sep = separator ? std::string_view(*separator) : std::string_view("-");
        std::size_t next = 0;
        for (const EncodedFile& f : files) {
            if (f.artboard) {
                out.push_back(NamedFile{fmt::format("{}{}{}{}{}", folder, stem, sep, bases[next++], ext), f.bytes});
            } else {
                out.push_back(NamedFile{std::string(path), f.bytes});
            }
        }
    }
    for (const LinkedFile& l : linked) {
        out.push_back(NamedFile{fmt::format("{}{}", folder, l.name),
                                l.bytes ? std::span<const std::uint8_t>(*l.bytes) : std::span<const std::uint8_t>()});
    }
    return out;
}

}  // namespace tarnolite_engine::cmd::fileio::encode

namespace tarnolite_engine::cmd::fileio {

namespace {

// Unicode letters and digits and "_" stay; every other character becomes "-".
std::string base_of(std::string_view name) {
    std::string out;
    std::int32_t i = 0;
    const auto length = static_cast<std::int32_t>(name.size());
    while (i < length) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(name.data(), i, length, c);
        if (c >= 0 && (c == '_' || u_isalnum(c))) {
            out.append(name.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(i - start)));
        } else {
            out.push_back('-');
        }
    }
    return out;
}

std::string lowered(const std::string& text) {
    std::string out;
    icu::UnicodeString::fromUTF8(text).toLower().toUTF8String(out);
    return out;
}

}  // namespace

std::vector<std::string> artboard_file_names(const tarnolite_doc::Document& document,
                                             std::span<const std::size_t> indexes) {
    std::vector<std::string> out;
    std::set<std::string> taken;
    out.reserve(indexes.size());
    for (std::size_t index : indexes) {
        std::string base = index < document.artboards.size() ? base_of(document.artboards[index].name) : std::string();
        if (base.empty()) base = fmt::format("Artboard-{}", index + 1);
        std::string candidate = base;
        for (std::uint64_t counter = 2; taken.contains(lowered(candidate)); ++counter) {
            candidate = fmt::format("{}-{}", base, counter);
        }
        taken.insert(lowered(candidate));
        out.push_back(std::move(candidate));
    }
    return out;
}

}  // namespace tarnolite_engine::cmd::fileio

namespace tarnolite_engine::cmd::fileio {

namespace {

nlohmann::json inline_file(const encode::NamedFile& file) {
    return nlohmann::json{{"name", file.name}, {"dataBase64", tarnolite_format::base64_encode(file.bytes)}};
}

}  // namespace

EngineResult<nlohmann::json> write_encoded(const std::optional<std::string>& path, std::string_view default_name,
                                           const tarnolite_doc::Document& document, const encode::Encoded& encoded,
                                           const nlohmann::json& extra) {
    const std::vector<encode::NamedFile> named = encoded.named(document, path ? std::string_view(*path) : default_name);
    if (path) {
        for (const encode::NamedFile& file : named) TARNOLITE_TRY(write_file(file.name, file.bytes));
    }
    const std::size_t mains = encoded.files.size();
    if (mains == 0) return std::unexpected(EngineError::message_text("the export wrote no file"));

    nlohmann::json out = nlohmann::json::object();
    if (path) {
        out["path"] = named.front().name;
    } else {
        out["dataBase64"] = tarnolite_format::base64_encode(named.front().bytes);
    }
    out["bytes"] = named.front().bytes.size();
    auto listed = [&](std::size_t from, std::size_t to) {
        nlohmann::json list = nlohmann::json::array();
        for (std::size_t i = from; i < to; ++i) {
            list.push_back(path ? nlohmann::json(named[i].name) : inline_file(named[i]));
        }
        return list;
    };
    if (mains != 1) out["files"] = listed(0, mains);
    if (named.size() > mains) out["linked"] = listed(mains, named.size());
    merge(out, extra);
    return out;
}

EngineResult<nlohmann::json> write_or_return(const std::optional<std::string>& path,
                                             std::span<const std::uint8_t> bytes, const nlohmann::json& extra) {
    nlohmann::json out = nlohmann::json::object();
    if (path) {
        TARNOLITE_TRY(write_file(*path, bytes));
        out["path"] = *path;
    } else {
        out["dataBase64"] = tarnolite_format::base64_encode(bytes);
    }
    out["bytes"] = bytes.size();
    merge(out, extra);
    return out;
}

}  // namespace tarnolite_engine::cmd::fileio
