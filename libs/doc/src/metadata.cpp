#include "tarnolite/doc/metadata.hpp"

#include <algorithm>
#include <chrono>

#include <fmt/format.h>

#include "text_util.hpp"

namespace tarnolite_doc::metadata {
namespace {

using tarnolite_base::text::iequals_ascii;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}

}  // namespace

std::string_view copyright_status_name(CopyrightStatus v) {
    switch (v) {
        case CopyrightStatus::Unknown: return "unknown";
        case CopyrightStatus::Copyrighted: return "copyrighted";
        case CopyrightStatus::PublicDomain: return "publicDomain";
    }
    return "unknown";
}

std::optional<CopyrightStatus> copyright_status_from_name(std::string_view name) {
    if (name == "unknown") return CopyrightStatus::Unknown;
    if (name == "copyrighted") return CopyrightStatus::Copyrighted;
    if (name == "publicDomain") return CopyrightStatus::PublicDomain;
    return std::nullopt;
}

std::optional<CopyrightStatus> parse_copyright_status(std::string_view text) {
    if (iequals_ascii(text, "unknown")) return CopyrightStatus::Unknown;
    if (iequals_ascii(text, "copyrighted")) return CopyrightStatus::Copyrighted;
    if (iequals_ascii(text, "publicdomain") || iequals_ascii(text, "public domain")) {
        return CopyrightStatus::PublicDomain;
    }
    return std::nullopt;
}

std::vector<std::pair<std::string, std::string>> DocMetadata::png_text(std::string_view title) const {
    std::vector<std::pair<std::string, std::string>> out;
    auto add = [&](std::string_view key, std::string_view text) {
        if (!detail::is_blank(text)) out.emplace_back(std::string(key), std::string(text));
    };
    add("Title", title);
    add("Author", author);
    add("Description", description);
    std::string joined;
    for (std::size_t i = 0; i < keywords.size(); ++i) {
        if (i > 0) joined += ", ";
        joined += keywords[i];
    }
    add("Keywords", joined);
    add("Copyright", copyright_notice);
    add("Copyright URL", copyright_url);
    if (created) out.emplace_back("Creation Time", iso8601(*created));
    return out;
}

std::array<std::int64_t, 6> civil(std::int64_t seconds) {
    seconds = std::clamp<std::int64_t>(seconds, -62167219200LL, 253402300799LL);
    const std::int64_t days = floor_div(seconds, 86400);
    const std::int64_t sod = seconds - days * 86400;
    const std::int64_t z = days + 719468;
    const std::int64_t era = floor_div(z, 146097);
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
    const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
    std::int64_t year = yoe + 400 * era + (month <= 2 ? 1 : 0);
    year = std::clamp<std::int64_t>(year, 0, 9999);
    return {year, month, day, sod / 3600, (sod / 60) % 60, sod % 60};
}

std::string iso8601(std::int64_t seconds) {
    const auto c = civil(seconds);
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}Z", c[0], c[1], c[2], c[3], c[4], c[5]);
}

std::optional<std::int64_t> now_unix() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const auto secs = std::chrono::duration_cast<std::chrono::seconds>(since).count();
    if (since.count() < 0) return std::nullopt;
    return static_cast<std::int64_t>(secs);
}

}  // namespace tarnolite_doc::metadata
