#include "tarnolite/text/wanted_fonts.hpp"

#include <algorithm>

namespace tarnolite_text::fontdb {

WantedFonts::WantedFonts(std::vector<WantedFont> fonts) : m_fonts(std::move(fonts)) {
    for (std::size_t i = 0; i < m_fonts.size(); ++i) {
        const WantedFont& w = m_fonts[i];
        std::vector<std::string> keys{ascii_lower(w.family), norm(w.family)};
        if (w.installed_family) keys.push_back(ascii_lower(*w.installed_family));
        tidy_keys(keys);
        for (const std::string& k : keys) {
            auto& list = m_by_key[k];
            if (list.empty() || list.back() != i) list.push_back(i);
        }
    }
}

std::vector<std::size_t> WantedFonts::provided_by(const Path& path) const {
    if (!is_font_file(path)) return {};
    return provided_by_records(file_face_names_within(path, WANTED_FACE_LIMIT, WANTED_BYTE_BUDGET));
}

std::vector<std::size_t> WantedFonts::provided_by_records(const std::vector<FaceStyle>& records) const {
    std::vector<std::size_t> candidates;
    auto look = [&](const std::string& k) {
        auto it = m_by_key.find(k);
        if (it != m_by_key.end()) candidates.insert(candidates.end(), it->second.begin(), it->second.end());
    };
    for (const FaceStyle& r : records) {
        look(ascii_lower(r.family));
        for (const std::string& k : r.keys.family_keys) look(k);
        for (const auto& [f, s] : r.keys.legacy_pairs) look(f);
        for (const std::string& k : r.keys.postscript_keys) look(k);
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());

    auto has_style = [](const FaceStyle& r, const std::string& s) {
        return std::find(r.keys.style_keys.begin(), r.keys.style_keys.end(), s) != r.keys.style_keys.end();
    };
    auto family_has = [&](std::string_view family, const std::string& s, bool own_name_only) {
        return std::any_of(records.begin(), records.end(), [&](const FaceStyle& r) {
            if (!ascii_iequal(r.family, family)) return false;
            return own_name_only ? norm(r.style) == s : has_style(r, s);
        });
    };
    std::vector<std::size_t> out;
    for (std::size_t i : candidates) {
        const WantedFont& w = m_fonts[i];
        std::string s = norm(w.style);
        bool family_found = std::any_of(records.begin(), records.end(),
                                        [&](const FaceStyle& r) { return ascii_iequal(r.family, w.family); });
        bool provided = false;
        if (family_found) {
            if (w.installed_family && ascii_iequal(*w.installed_family, w.family))
                provided = family_has(*w.installed_family, s, true);
            else
                provided = family_has(w.family, s, false);
        } else if (w.installed_family) {
            provided = family_has(*w.installed_family, s, true);
        } else {
            std::string f = norm(w.family);
            if (!f.empty()) {
                auto by_family = std::find_if(records.begin(), records.end(), [&](const FaceStyle& r) {
                    return std::binary_search(r.keys.family_keys.begin(), r.keys.family_keys.end(), f);
                });
                if (by_family != records.end()) {
                    provided = family_has(by_family->family, s, false);
                } else if (std::any_of(records.begin(), records.end(), [&](const FaceStyle& r) {
                               return std::binary_search(r.keys.legacy_pairs.begin(), r.keys.legacy_pairs.end(),
                                                         std::pair{f, s}) ||
                                      std::find(r.keys.postscript_keys.begin(), r.keys.postscript_keys.end(), f) !=
                                          r.keys.postscript_keys.end();
                           })) {
                    provided = true;
                } else {
                    auto by_pair = std::find_if(records.begin(), records.end(), [&](const FaceStyle& r) {
                        return std::any_of(r.keys.legacy_pairs.begin(), r.keys.legacy_pairs.end(),
                                           [&](const auto& p) { return p.first == f; });
                    });
                    if (by_pair != records.end()) provided = family_has(by_pair->family, s, false);
                }
            }
        }
        if (provided) out.push_back(i);
    }
    return out;
}

}  // namespace tarnolite_text::fontdb
