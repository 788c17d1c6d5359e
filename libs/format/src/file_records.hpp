// The envelope records (File, Head, Image): read from a parsed JSON text;
// images also written (the envelope writer streams the rest itself).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "tarnolite/format/file.hpp"
#include "tarnolite/json/fwd.hpp"

namespace tarnolite_format::records {

[[nodiscard]] tarnolite_json::Result<Image> read_image(tarnolite_json::ValueRef v);
// The document's repair warnings are added to `warnings`.
[[nodiscard]] tarnolite_json::Result<File> read_file(tarnolite_json::ValueRef v, std::vector<std::string>& warnings);
[[nodiscard]] tarnolite_json::Result<Head> read_head(tarnolite_json::ValueRef v);

// "mime" always; "data", "blob" and "proxy" only when set.
void write_image(tarnolite_json::Writer& w, const Image& image);
void write_image_map(tarnolite_json::Writer& w, const std::map<std::string, Image>& images);

}  // namespace tarnolite_format::records
