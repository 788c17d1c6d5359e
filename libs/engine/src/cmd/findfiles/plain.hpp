// Paths as people are shown them.
#pragma once

#include <string>
#include <string_view>

namespace tarnolite_engine::cmd::findfiles::rules {

// The path without its verbatim prefix (\\?\C:\data becomes C:\data,
// \\?\UNC\host\share becomes \\host\share) when every component of the rest
// is an ordinary file name; otherwise the path unchanged.
std::string plain(std::string_view path);

// A reserved device name: the text before its first ".", trailing spaces
// removed, is CON, PRN, AUX, NUL, COM1 to COM9, LPT1 to LPT9, CONIN$,
// CONOUT$ or CLOCK$ in any ASCII case.
bool is_device_name(std::string_view component);

}  // namespace tarnolite_engine::cmd::findfiles::rules
