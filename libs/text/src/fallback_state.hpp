// The state of the system fallback search.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <utility>
#include <vector>

#include "tarnolite/text/font_db.hpp"

namespace tarnolite_text::fontdb {

struct FontDb::SysFallback {
    // Characters a complete system search found no face for.
    std::set<char32_t> misses;
    // What each catalogued file covers, kept after its first read so that the
    // search for the next uncovered character does not read every file again.
    struct Coverage {
        std::uintmax_t size = 0;
        std::optional<std::filesystem::file_time_type> modified;
        std::vector<std::pair<char32_t, char32_t>> ranges;
    };
    std::map<Path, Coverage> coverage;
};

}  // namespace tarnolite_text::fontdb
