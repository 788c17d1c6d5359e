#include "cmd/fileinfo/fileinfo.hpp"

#include <set>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unicode/locid.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include "cmd/param_fields.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/document.hpp"
#include "tarnolite/doc/metadata.hpp"
#include "tarnolite/engine/command.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::fileinfo {
namespace {

using nlohmann::json;
using tarnolite_doc::metadata::CopyrightStatus;
using tarnolite_doc::metadata::DocMetadata;

constexpr std::string_view LABEL = "File Info";

std::unexpected<std::string> fail(std::string message) { return std::unexpected(std::move(message)); }

// Decodes the scalar at `pos` and advances it; a malformed byte reads as one
// replacement character, which is neither white space nor a control.
char32_t next_scalar(std::string_view s, std::size_t& pos) {
    UChar32 c = 0;
    auto i = static_cast<std::int32_t>(pos);
    U8_NEXT(s.data(), i, static_cast<std::int32_t>(s.size()), c);
    pos = static_cast<std::size_t>(i);
    return c < 0 ? U'\uFFFD' : static_cast<char32_t>(c);
}

bool is_white(char32_t c) { return u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_WHITE_SPACE) != 0; }

bool is_control(char32_t c) { return c < 32 || (c >= 127 && c <= 159); }

std::string_view trim(std::string_view s) {
    std::size_t start = 0;
    while (start < s.size()) {
        std::size_t next = start;
        if (!is_white(next_scalar(s, next))) break;
        start = next;
    }
    // Scan forward to find the end of the last non-white character: UTF-8
    // cannot be decoded backwards reliably around malformed bytes.
    std::size_t end = start;
    for (std::size_t pos = start; pos < s.size();) {
        if (!is_white(next_scalar(s, pos))) end = pos;
    }
    return s.substr(start, end - start);
}

// Number of scalar values, counting no further than `cap` + 1.
std::size_t scalar_count(std::string_view s, std::size_t cap) {
    std::size_t n = 0;
    for (std::size_t pos = 0; pos < s.size() && n <= cap; ++n) next_scalar(s, pos);
    return n;
}

template <class Pred>
bool any_scalar(std::string_view s, Pred pred) {
    for (std::size_t pos = 0; pos < s.size();) {
        if (pred(next_scalar(s, pos))) return true;
    }
    return false;
}

std::string lower(std::string_view s) {
    std::string out;
    icu::UnicodeString::fromUTF8(icu::StringPiece(s.data(), static_cast<std::int32_t>(s.size())))
        .toLower(icu::Locale::getRoot())
        .toUTF8String(out);
    return out;
}

ParamResult<std::uint8_t> rating(const json& value) {
    // Only a whole number as JSON holds it: 3.0 is a float and is refused.
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() <= MAX_RATING) return static_cast<std::uint8_t>(value.get<std::uint64_t>());
    } else if (value.is_number_integer()) {
        const auto n = value.get<std::int64_t>();
        if (n >= 0 && n <= MAX_RATING) return static_cast<std::uint8_t>(n);
    }
    return fail(fmt::format("rating must be a whole number from 0 to {}", MAX_RATING));
}

ParamResult<CopyrightStatus> copyright_status(const json& value) {
    if (value.is_string()) {
        if (auto status = tarnolite_doc::metadata::parse_copyright_status(value.get_ref<const std::string&>())) {
            return *status;
        }
    }
    return fail("copyrightStatus must be unknown, copyrighted or publicDomain");
}

ParamResult<std::string> copyright_url(const json& value) {
    std::string url = TARNOLITE_TRY(text("copyrightUrl", value, Lines::Single));
    if (any_scalar(url, is_white) || scalar_count(url, MAX_URL) > MAX_URL) {
        return fail(fmt::format("copyrightUrl must be a URL (no spaces, at most {} characters)", MAX_URL));
    }
    return url;
}

// Parameters are in-memory values.
const json& value_of(tarnolite_json::ValueRef v) { return *v.json_ptr(); }

template <Lines L>
ParamRead<std::string> text_field(std::string_view key, tarnolite_json::ValueRef v) {
    return TARNOLITE_TRY(text(key, value_of(v), L));
}

ParamRead<std::string> title_field(std::string_view key, tarnolite_json::ValueRef v) {
    std::string title = TARNOLITE_TRY(text(key, value_of(v), Lines::Single));
    if (title.empty()) return fail("title can't be empty");
    return title;
}

ParamRead<std::string> url_field(std::string_view, tarnolite_json::ValueRef v) {
    return TARNOLITE_TRY(copyright_url(value_of(v)));
}
ParamRead<std::uint8_t> rating_field(std::string_view, tarnolite_json::ValueRef v) {
    return TARNOLITE_TRY(rating(value_of(v)));
}
ParamRead<CopyrightStatus> status_field(std::string_view, tarnolite_json::ValueRef v) {
    return TARNOLITE_TRY(copyright_status(value_of(v)));
}
ParamRead<std::vector<std::string>> keywords_field(std::string_view, tarnolite_json::ValueRef v) {
    return TARNOLITE_TRY(keywords(value_of(v)));
}

// The fields that can be set, each checked on its own.
struct FileInfoParams {
    std::optional<std::string> title;
    std::optional<std::string> author;
    std::optional<std::string> author_title;
    std::optional<std::string> description;
    std::optional<std::string> copyright_notice;
    std::optional<std::string> copyright_url;
    std::optional<std::uint8_t> rating;
    std::optional<CopyrightStatus> copyright_status;
    std::optional<std::vector<std::string>> keywords;
};

// The fields a report carries that cannot be set are accepted, so that a
// report can be sent back as parameters.
constexpr ParamField FILE_INFO_FIELDS[] = {
    param<&FileInfoParams::title, title_field>("title"),
    param<&FileInfoParams::author, text_field<Lines::Single>>("author"),
    param<&FileInfoParams::author_title, text_field<Lines::Single>>("authorTitle"),
    param<&FileInfoParams::description, text_field<Lines::Multi>>("description"),
    param<&FileInfoParams::copyright_notice, text_field<Lines::Multi>>("copyrightNotice"),
    param<&FileInfoParams::copyright_url, url_field>("copyrightUrl"),
    param<&FileInfoParams::rating, rating_field>("rating"),
    param<&FileInfoParams::copyright_status, status_field>("copyrightStatus"),
    param<&FileInfoParams::keywords, keywords_field>("keywords"),
    accepted("artboards"),
    accepted("colorMode"),
    accepted("created"),
    accepted("modified"),
    accepted("objects"),
    accepted("units"),
};

json time_value(const std::optional<std::int64_t>& seconds) {
    return seconds ? json(tarnolite_doc::metadata::iso8601(*seconds)) : json(nullptr);
}

json report(const tarnolite_doc::Document& doc) {
    const DocMetadata& m = doc.metadata;
    json out = json::object();
    out["title"] = doc.title;
    out["author"] = m.author;
    out["authorTitle"] = m.author_title;
    out["description"] = m.description;
    out["keywords"] = m.keywords;
    out["rating"] = m.rating;
    out["copyrightStatus"] = std::string(tarnolite_doc::metadata::copyright_status_name(m.copyright_status));
    out["copyrightNotice"] = m.copyright_notice;
    out["copyrightUrl"] = m.copyright_url;
    out["created"] = time_value(m.created);
    out["modified"] = time_value(m.modified);
    out["colorMode"] = doc.color_mode == tarnolite_doc::ColorMode::Cmyk ? "cmyk" : "rgb";
    out["units"] = std::string(doc.units.display_name());
    out["artboards"] = doc.artboards.size();
    out["objects"] = doc.node_count();
    return out;
}

}  // namespace

ParamResult<std::string> text(std::string_view key, const json& value, Lines lines) {
    if (value.is_null()) return std::string();
    if (!value.is_string()) return fail(fmt::format("{} must be text", key));
    const std::string_view trimmed = trim(value.get_ref<const std::string&>());
    if (scalar_count(trimmed, MAX_TEXT) > MAX_TEXT) {
        return fail(fmt::format("{} is too long (at most {} characters)", key, MAX_TEXT));
    }
    const bool multi = lines == Lines::Multi;
    const bool refused = any_scalar(trimmed, [multi](char32_t c) {
        if (multi && (c == U'\t' || c == U'\n' || c == U'\r')) return false;
        return is_control(c);
    });
    if (refused) {
        return fail(fmt::format("{} has control characters{}", key, multi ? "" : " or line breaks"));
    }
    return std::string(trimmed);
}

ParamResult<std::vector<std::string>> keywords(const json& value) {
    std::vector<std::string> pieces;
    if (value.is_null()) {
        return pieces;
    } else if (value.is_string()) {
        // The separators are ASCII, so cutting the bytes keeps characters whole.
        const std::string& whole = value.get_ref<const std::string&>();
        std::size_t start = 0;
        for (std::size_t i = 0; i <= whole.size(); ++i) {
            if (i == whole.size() || whole[i] == ',' || whole[i] == ';') {
                pieces.push_back(whole.substr(start, i - start));
                start = i + 1;
            }
        }
    } else if (value.is_array()) {
        for (const json& element : value) {
            std::string piece = TARNOLITE_TRY(text("keywords", element, Lines::Single));
            pieces.push_back(std::move(piece));
        }
    } else {
        return fail("keywords must be a list of words or a comma-separated string");
    }

    std::vector<std::string> kept;
    std::set<std::string> seen;
    for (const std::string& piece : pieces) {
        const std::string_view word = trim(piece);
        if (word.empty()) continue;
        if (scalar_count(word, MAX_KEYWORD) > MAX_KEYWORD || any_scalar(word, is_control)) {
            return fail(
                fmt::format("keywords must be at most {} characters, without control characters", MAX_KEYWORD));
        }
        if (!seen.insert(lower(word)).second) continue;
        if (kept.size() == MAX_KEYWORDS) return fail(fmt::format("at most {} keywords", MAX_KEYWORDS));
        kept.emplace_back(word);
    }
    return kept;
}

EngineResult<json> file_info(const Command& command, const json& params) {
    if (!params.is_null() && !params.is_object()) return std::unexpected(command.bad("params must be an object"));
    Session& session = command.session();
    const DocState* state = TARNOLITE_TRY(session.doc());
    const tarnolite_doc::Document& current = *state->document;

    // The object's own order is the keys' byte order, so with several bad
    // keys the alphabetically first one decides the message.
    const FileInfoParams given = TARNOLITE_TRY(command.checked(
        read_params_by_key<FileInfoParams>(params, FILE_INFO_FIELDS, "unknown File Info field `{}`")));
    std::string title = given.title.value_or(current.title);
    DocMetadata meta = current.metadata;
    if (given.author) meta.author = *given.author;
    if (given.author_title) meta.author_title = *given.author_title;
    if (given.description) meta.description = *given.description;
    if (given.copyright_notice) meta.copyright_notice = *given.copyright_notice;
    if (given.copyright_url) meta.copyright_url = *given.copyright_url;
    if (given.rating) meta.rating = *given.rating;
    if (given.copyright_status) meta.copyright_status = *given.copyright_status;
    if (given.keywords) meta.keywords = *given.keywords;

    if (title != current.title || meta != current.metadata) {
        TARNOLITE_TRY(session.edit(LABEL, [&](tarnolite_doc::Document& doc,
                                              tarnolite_doc::selection::Selection&) -> EngineResult<void> {
            doc.title = std::move(title);
            // The times belong to the document, not to the form.
            meta.created = doc.metadata.created;
            meta.modified = doc.metadata.modified;
            doc.metadata = std::move(meta);
            return {};
        }));
    }
    const DocState* after = TARNOLITE_TRY(session.doc());
    return report(*after->document);
}

}  // namespace tarnolite_engine::cmd::fileinfo
