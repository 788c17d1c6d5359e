// Document metadata (File Info): author, description, keywords, rating,
// copyright and the creation and modification times, with the PNG text
// entries raster export writes from it and the calendar routines shared by the
// writers that print dates.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tarnolite_doc::metadata {

enum class CopyrightStatus : std::uint8_t { Unknown, Copyrighted, PublicDomain };

std::string_view copyright_status_name(CopyrightStatus v);
// Exact JSON names ("unknown", "copyrighted", "publicDomain").
std::optional<CopyrightStatus> copyright_status_from_name(std::string_view name);
// Lenient: whole text, ASCII case ignored; "public domain" with one space too.
std::optional<CopyrightStatus> parse_copyright_status(std::string_view text);

struct DocMetadata {
    std::string author;
    std::string author_title;
    std::string description;
    std::vector<std::string> keywords;
    std::uint8_t rating = 0;
    CopyrightStatus copyright_status = CopyrightStatus::Unknown;
    std::string copyright_notice;
    std::string copyright_url;
    std::optional<std::int64_t> created;
    std::optional<std::int64_t> modified;

    // (keyword, text) pairs for PNG text chunks, blank entries left out.
    std::vector<std::pair<std::string, std::string>> png_text(std::string_view title) const;

    bool operator==(const DocMetadata&) const = default;
};

// (year, month, day, hour, minute, second), UTC, proleptic Gregorian with a
// year 0; times are clamped to years 0 to 9999.
std::array<std::int64_t, 6> civil(std::int64_t seconds);
// "1970-01-01T00:00:00Z"
std::string iso8601(std::int64_t seconds);
// The clock in whole seconds since 1970; none before that moment.
std::optional<std::int64_t> now_unix();

}  // namespace tarnolite_doc::metadata
