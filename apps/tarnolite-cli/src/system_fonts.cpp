#include "system_fonts.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace tarnolite_cli::system_fonts {
namespace {

namespace fs = std::filesystem;

// The first four bytes of a TrueType or CFF font and of a font collection.
bool is_font_file(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::array<char, 4> tag{};
    if (!file.read(tag.data(), tag.size())) return false;
    constexpr std::array<std::array<char, 4>, 4> SIGNATURES{{
        {'\0', '\x01', '\0', '\0'},
        {'O', 'T', 'T', 'O'},
        {'t', 'r', 'u', 'e'},
        {'t', 't', 'c', 'f'},
    }};
    return std::find(SIGNATURES.begin(), SIGNATURES.end(), tag) != SIGNATURES.end();
}

void scan(const fs::path& folder, std::vector<std::string>& out) {
    std::error_code error;
    // Links to folders are not followed, so a link loop cannot trap the scan.
    fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
    if (error) return;
    for (const fs::recursive_directory_iterator end; it != end && out.size() < MAX_FONT_FILES; it.increment(error)) {
        if (error) return;
        const fs::directory_entry& entry = *it;
        std::error_code type_error;
        if (entry.is_directory(type_error) && !entry.is_symlink(type_error)) {
            if (it.depth() >= MAX_FOLDER_DEPTH) it.disable_recursion_pending();
            continue;
        }
        if (entry.is_regular_file(type_error) && is_font_file(entry.path())) out.push_back(entry.path().string());
    }
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

}  // namespace

std::vector<std::string> font_folders() {
    std::vector<std::string> folders{"/usr/share/fonts", "/usr/local/share/fonts"};
    const std::string home = environment("HOME");
    const std::string data_home = environment("XDG_DATA_HOME");
    // Relative XDG paths are invalid and ignored.
    if (data_home.starts_with('/')) {
        folders.push_back(data_home + "/fonts");
    } else if (!home.empty()) {
        folders.push_back(home + "/.local/share/fonts");
    }
    if (!home.empty()) folders.push_back(home + "/.fonts");
    return folders;
}

std::vector<std::string> font_files_in(std::span<const std::string> folders) {
    std::vector<std::string> out;
    for (const std::string& folder : folders) {
        if (out.size() >= MAX_FONT_FILES) break;
        scan(folder, out);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<std::string> font_files() { return font_files_in(font_folders()); }

}  // namespace tarnolite_cli::system_fonts
