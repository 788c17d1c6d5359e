// Formats people ask for that can be neither opened nor written, each with
// what to use instead: DWG (no openly licensed writer exists) and PICT (a
// retired format). They are known only so that the answer can say so.
#pragma once

#include <span>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace tarnolite_engine::cmd::fileio::dxf {

struct Unsupported {
    std::string_view id;
    std::string_view label;
    std::span<const std::string_view> extensions;
    // The sentence the refusal answers.
    std::string_view hint;

    // {id, label, extensions, hint}.
    nlohmann::json to_json() const;
};

// DWG, then PICT.
std::span<const Unsupported> unsupported_formats();

// The refused format a name or extension denotes (leading dots dropped, ASCII
// letters lower-cased): DWG for "dwg", PICT for "pict", "pct" or "pic"; null
// for anything else.
const Unsupported* unsupported(std::string_view name);

}  // namespace tarnolite_engine::cmd::fileio::dxf
