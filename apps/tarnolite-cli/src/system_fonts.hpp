// The font files the operating system offers, for the font database.
//
// On this platform there is no system font service to ask, so the usual font
// folders are scanned: the shared ones (/usr/share/fonts, /usr/local/share/
// fonts) and the user's own ($XDG_DATA_HOME/fonts, else ~/.local/share/fonts,
// and ~/.fonts). A file counts when its first bytes are those of an OpenType
// font or font collection; its extension does not matter.
//
// The list is sorted by byte order with no path repeated. Nothing fails: a
// folder that is missing or cannot be read adds nothing.
#pragma once

#include <span>
#include <string>
#include <vector>

namespace tarnolite_cli::system_fonts {

// At most this many font files are listed; the rest are left out.
inline constexpr std::size_t MAX_FONT_FILES = 65'536;
// Folders nested deeper than this below a font folder are not entered.
inline constexpr int MAX_FOLDER_DEPTH = 16;

std::vector<std::string> font_files();

// The font files found below `folders`, in the same form.
std::vector<std::string> font_files_in(std::span<const std::string> folders);

// The folders `font_files` scans, from the environment.
std::vector<std::string> font_folders();

}  // namespace tarnolite_cli::system_fonts
