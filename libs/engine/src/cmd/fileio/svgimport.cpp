#include "tarnolite/engine/cmd/fileio/svgimport.hpp"

#include <filesystem>

#include <fmt/format.h>

#include "tarnolite/engine/cmd/fileio/files.hpp"
#include "tarnolite/format/base64.hpp"
#include "tarnolite/svg/editing.hpp"
#include "tarnolite/svg/import.hpp"
#include "tarnolite/svg/text_of.hpp"

namespace tarnolite_engine::cmd::fileio::svgimport {

std::string content_hash(std::span<const std::uint8_t> bytes) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    for (const std::uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000001B3ull;
    }
    return fmt::format("{:x}", h);
}

std::optional<std::pair<std::vector<std::uint8_t>, tarnolite_doc::links::LinkInfo>> read_linked(std::string_view path) {
    const auto stamp = file_stamp(path);
    if (!stamp) return std::nullopt;
    auto bytes = read_file(path);
    if (!bytes) return std::nullopt;
    tarnolite_doc::links::LinkInfo link;
    link.path = absolute_path(path);
    const auto absolute_stamp = file_stamp(link.path);
    if (absolute_stamp) link.modified = absolute_stamp->modified;
    link.size = bytes->size();
    link.hash = content_hash(*bytes);
    return std::make_pair(std::move(*bytes), std::move(link));
}

EngineResult<Read> import(std::string_view name, std::span<const std::uint8_t> bytes, const NativeReader& native) {
    auto text = tarnolite_svg::text_of(bytes);
    if (!text) return std::unexpected(EngineError::message_text(text.error().message()));

    // The editing data is a check, not trust: the native bytes still go
    // through the native reader and its limits.
    std::optional<std::string> pending;
    if (native) {
        if (const auto data = tarnolite_svg::editing(text->view())) {
            if (data->unchanged) {
                if (const auto decoded = tarnolite_format::base64_decode(data->base64)) {
                    if (auto read = native(*decoded)) {
                        return Read{std::move(read->first), std::move(read->second), true};
                    }
                }
                pending = "this file's editing data can't be read: it opened as plain artwork";
            } else {
                pending = "this file was changed in another app after it was saved with its editing data: it opened as "
                          "plain artwork";
            }
        }
    }

    tarnolite_svg::import::LinkContext context;
    const std::string folder = std::filesystem::path(std::string(name)).parent_path().string();
    if (!folder.empty()) context.base = absolute_path(folder);
    context.reader = read_linked;

    auto imported = tarnolite_svg::import::import(text->view(), context);
    if (!imported) return std::unexpected(EngineError::message_text(imported.error().message()));
    Read out{std::move(imported->document), {}, false};
    if (pending) out.warnings.push_back(std::move(*pending));
    out.warnings.insert(out.warnings.end(), std::make_move_iterator(imported->warnings.begin()),
                        std::make_move_iterator(imported->warnings.end()));
    return out;
}

}  // namespace tarnolite_engine::cmd::fileio::svgimport
