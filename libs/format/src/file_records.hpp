// Reading the envelope records (File, Head, Image) from a parsed JSON text.
#pragma once

#include <string>
#include <vector>

#include "tarnolite/format/file.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_format::records {

[[nodiscard]] tarnolite_json::Result<Image> read_image(tarnolite_json::ValueRef v);
// The document's repair warnings are added to `warnings`.
[[nodiscard]] tarnolite_json::Result<File> read_file(tarnolite_json::ValueRef v, std::vector<std::string>& warnings);
[[nodiscard]] tarnolite_json::Result<Head> read_head(tarnolite_json::ValueRef v);

}  // namespace tarnolite_format::records
