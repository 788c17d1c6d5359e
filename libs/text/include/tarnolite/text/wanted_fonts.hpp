// The fonts a background search for font files looks for, and which of them
// a file provides, judged from the file's name data alone.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "tarnolite/text/font_files.hpp"

namespace tarnolite_text::fontdb {

struct WantedFont {
    std::string family;
    std::string style;
    // The family as the database spells it when it has the family but not
    // in this style; absent when the family is not installed at all.
    std::optional<std::string> installed_family;
};

// A visited file is read for at most this many faces and bytes.
inline constexpr std::uint32_t WANTED_FACE_LIMIT = 64;
inline constexpr std::uint64_t WANTED_BYTE_BUDGET = 8'388'608;

class WantedFonts {
public:
    explicit WantedFonts(std::vector<WantedFont> fonts);
    const std::vector<WantedFont>& fonts() const { return m_fonts; }
    // Indexes into `fonts()` of the wanted fonts the file provides,
    // ascending, each once.
    std::vector<std::size_t> provided_by(const Path& path) const;
    // The same over face records already read.
    std::vector<std::size_t> provided_by_records(const std::vector<FaceStyle>& records) const;

private:
    std::vector<WantedFont> m_fonts;
    std::unordered_map<std::string, std::vector<std::size_t>> m_by_key;
};

}  // namespace tarnolite_text::fontdb
