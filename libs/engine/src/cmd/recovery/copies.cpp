// Recovery copies: their names, and writing one copy and recording it on its
// document.
#include <algorithm>
#include <unordered_set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include "cmd/fileio/file_stem.hpp"
#include "cmd/recovery/native_io.hpp"
#include "cmd/recovery/recovery.hpp"
#include "cmd/recovery/text.hpp"
#include "tarnolite/base/try.hpp"
#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine::cmd::recovery {

namespace {

constexpr int MAX_COPY_COUNTER = 10000;
constexpr std::size_t MAX_BASE_CHARS = 60;
constexpr std::string_view COPY_SUFFIX = ".tarnolite";

bool keeps(UChar32 c) {
    if (c == ' ' || c == '-' || c == '_') return true;
    if (c < 0) return false;
    if (u_hasBinaryProperty(c, UCHAR_ALPHABETIC)) return true;
    const auto type = static_cast<UCharCategory>(u_charType(c));
    return type == U_DECIMAL_DIGIT_NUMBER || type == U_LETTER_NUMBER || type == U_OTHER_NUMBER;
}

std::span<const std::uint8_t> as_bytes(std::string_view s) {
    return {reinterpret_cast<const std::uint8_t*>(s.data()), s.size()};
}

}  // namespace

std::string fresh_name(std::string_view area, std::string_view base, std::span<const std::string> taken) {
    const std::unordered_set<std::string_view> used(taken.begin(), taken.end());
    for (int n = 1; n <= MAX_COPY_COUNTER; ++n) {
        std::string candidate = fmt::format("{}/{}-{}", area, base, n);
        if (!used.contains(candidate)) return candidate;
    }
    return fmt::format("{}/{}-x", area, base);
}

std::string base_name(std::string_view title) {
    const std::string stem = fileio::file_stem(fileio::file_name(title).value_or(std::string()));
    std::string mapped;
    const auto* p = reinterpret_cast<const std::uint8_t*>(stem.data());
    const auto n = static_cast<std::int32_t>(stem.size());
    for (std::int32_t i = 0; i < n;) {
        const std::int32_t start = i;
        UChar32 c = 0;
        U8_NEXT(p, i, n, c);
        if (keeps(c)) {
            mapped.append(stem, static_cast<std::size_t>(start), static_cast<std::size_t>(i - start));
        } else {
            mapped += '-';
        }
    }
    const std::string_view trimmed = text::trim(mapped);
    // At most 60 characters: the text is valid UTF-8 by now.
    std::size_t end = 0;
    for (std::size_t chars = 0; end < trimmed.size() && chars < MAX_BASE_CHARS; ++chars) {
        const auto lead = static_cast<std::uint8_t>(trimmed[end]);
        end += lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    }
    std::string out(trimmed.substr(0, std::min(end, trimmed.size())));
    return out.empty() ? "Untitled" : out;
}

std::vector<CopyEntry> copies_in(std::span<const std::string> ids) {
    std::vector<CopyEntry> out;
    for (const std::string& id : ids) {
        const std::string_view view(id);
        if (!view.ends_with(COPY_SUFFIX)) continue;
        const std::string_view stem = view.substr(0, view.size() - COPY_SUFFIX.size());
        const std::size_t slash = stem.find('/');
        if (slash == std::string_view::npos) continue;
        out.emplace_back(std::string(stem.substr(0, slash)), std::string(stem));
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<std::string> open_copies(std::span<const DocState> documents) {
    std::vector<std::string> out;
    for (const DocState& state : documents) {
        if (state.recovery_copy) out.push_back(state.recovery_copy->name);
    }
    return out;
}

StoreResult<nlohmann::json> RecoveryJob::write(RecoveryStore& store) const {
    const std::vector<std::uint8_t> encoded = TARNOLITE_TRY(native_io::encode(*save_job));
    TARNOLITE_TRY(store.write(name + std::string(COPY_SUFFIX), encoded));
    TARNOLITE_TRY(store.write(name + ".json", as_bytes(meta.to_text())));
    nlohmann::json out = nlohmann::json::object();
    out["file"] = name;
    out["title"] = title;
    out["bytes"] = encoded.size();
    return out;
}

void RecoveryJob::finish(RecoveryJob job, Session& session) {
    RecoveryCopy record{job.name, job.save_job->snapshot};
    const auto it = std::find_if(session.documents.begin(), session.documents.end(),
                                 [&](const DocState& state) { return state.uid == job.serial; });
    if (it != session.documents.end() && it->modified()) {
        it->recovery_copy = std::move(record);
        return;
    }
    remove_copy(session, record.name);
}

}  // namespace tarnolite_engine::cmd::recovery
