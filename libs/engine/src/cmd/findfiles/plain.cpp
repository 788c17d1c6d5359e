#include "cmd/findfiles/plain.hpp"

#include <algorithm>
#include <array>

namespace tarnolite_engine::cmd::findfiles::rules {

namespace {

char ascii_upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool ordinary_name(std::string_view name) {
    if (name.empty() || name.back() == ' ' || name.back() == '.') return false;
    for (char c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) return false;
        if (std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos) return false;
    }
    return !is_device_name(name);
}

bool ordinary_components(std::string_view rest) {
    while (!rest.empty()) {
        const auto at = rest.find('\\');
        const std::string_view name = rest.substr(0, at);
        if (!name.empty() && !ordinary_name(name)) return false;
        if (at == std::string_view::npos) break;
        rest.remove_prefix(at + 1);
    }
    return true;
}

}  // namespace

bool is_device_name(std::string_view component) {
    static constexpr std::array<std::string_view, 25> NAMES = {
        "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4",    "COM5",    "COM6",    "COM7", "COM8", "COM9",
        "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9", "CONIN$", "CONOUT$", "CLOCK$",
    };
    std::string_view stem = component.substr(0, component.find('.'));
    while (!stem.empty() && stem.back() == ' ') stem.remove_suffix(1);
    if (stem.size() < 3 || stem.size() > 7) return false;
    std::string upper(stem);
    std::transform(upper.begin(), upper.end(), upper.begin(), ascii_upper);
    return std::find(NAMES.begin(), NAMES.end(), upper) != NAMES.end();
}

std::string plain(std::string_view path) {
    static constexpr std::string_view VERBATIM_UNC = "\\\\?\\UNC\\";
    static constexpr std::string_view VERBATIM = "\\\\?\\";
    if (path.starts_with(VERBATIM_UNC)) {
        const std::string_view rest = path.substr(VERBATIM_UNC.size());
        if (ordinary_components(rest)) return "\\\\" + std::string(rest);
        return std::string(path);
    }
    if (path.starts_with(VERBATIM)) {
        const std::string_view rest = path.substr(VERBATIM.size());
        const bool drive = rest.size() >= 2 && rest[1] == ':' &&
                           ((rest[0] >= 'A' && rest[0] <= 'Z') || (rest[0] >= 'a' && rest[0] <= 'z'));
        if (drive && ordinary_components(rest.substr(2))) return std::string(rest);
    }
    return std::string(path);
}

}  // namespace tarnolite_engine::cmd::findfiles::rules
