#include "tarnolite/engine/cmd/fileio/unsupported.hpp"

#include <array>
#include <string>

#include <nlohmann/json.hpp>

namespace tarnolite_engine::cmd::fileio::dxf {

namespace {

constexpr std::array<std::string_view, 1> DWG_EXTENSIONS{"dwg"};
constexpr std::array<std::string_view, 3> PICT_EXTENSIONS{"pict", "pct", "pic"};

const std::array<Unsupported, 2> UNSUPPORTED{{
    {"dwg", "DWG", DWG_EXTENSIONS,
     "DWG is not available (no openly licensed writer exists): export DXF instead, which CAD apps open"},
    {"pict", "PICT", PICT_EXTENSIONS,
     "PICT is a retired format and is not supported: convert the file to PDF or PNG first"},
}};

}  // namespace

nlohmann::json Unsupported::to_json() const {
    nlohmann::json exts = nlohmann::json::array();
    for (std::string_view e : extensions) exts.push_back(e);
    return {{"id", id}, {"label", label}, {"extensions", std::move(exts)}, {"hint", hint}};
}

std::span<const Unsupported> unsupported_formats() { return UNSUPPORTED; }

const Unsupported* unsupported(std::string_view name) {
    while (name.starts_with('.')) name.remove_prefix(1);
    std::string key(name);
    for (char& c : key) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    for (const Unsupported& u : UNSUPPORTED) {
        for (std::string_view e : u.extensions) {
            if (e == key) return &u;
        }
    }
    return nullptr;
}

}  // namespace tarnolite_engine::cmd::fileio::dxf
