#include "tarnolite/engine/cmd/export_artboards.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/range.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/value_ref.hpp"

namespace tarnolite_engine::cmd::fileio::encode {

namespace {

using tarnolite_json::Result;
using tarnolite_json::ValueRef;

constexpr std::array<std::string_view, 3> KEYS = {"artboard", "artboards", "range"};
constexpr std::string_view NONE_NAMED = "no artboards named";

Result<void> read_field(ArtboardPick& pick, std::size_t index, ValueRef value) {
    switch (index) {
        case 0:
            pick.artboard = TARNOLITE_TRY(tarnolite_json::read_option<std::size_t>(value, tarnolite_json::read_usize));
            break;
        case 1:
            pick.artboards = TARNOLITE_TRY((tarnolite_json::read_option<std::vector<std::size_t>>(
                value, [](ValueRef v) {
                    return tarnolite_json::read_vec<std::size_t>(v, tarnolite_json::read_usize);
                })));
            break;
        default:
            pick.range = TARNOLITE_TRY(tarnolite_json::read_option<std::string>(value, tarnolite_json::read_string));
            break;
    }
    return {};
}

Result<ArtboardPick> from_object(ValueRef object) {
    ArtboardPick pick;
    TARNOLITE_TRY(tarnolite_json::walk_fields(object, KEYS, [&](std::size_t i, ValueRef v) -> Result<void> {
        return read_field(pick, i, v);
    }));
    return pick;
}

}  // namespace

Result<ArtboardPick> ArtboardPick::from_json(const nlohmann::json& value) {
    const ValueRef ref(value);
    if (ref.is_object()) return from_object(ref);
    if (ref.is_array()) {
        ArtboardPick pick;
        tarnolite_json::SequenceReader seq(ref);
        for (std::size_t i = 0; i < KEYS.size(); ++i) {
            const auto element = seq.next();
            if (!element) break;
            TARNOLITE_TRY(read_field(pick, i, *element));
        }
        TARNOLITE_TRY(seq.finish());
        return pick;
    }
    return std::unexpected(tarnolite_json::Error::invalid_type(ref.unexpected(), "struct ArtboardPick"));
}

Result<ArtboardPick> ArtboardPick::from_members(const nlohmann::json& value) {
    if (!value.is_object()) return ArtboardPick{};
    return from_object(ValueRef(value));
}

std::expected<std::optional<std::vector<std::size_t>>, std::string> ArtboardPick::resolve(std::size_t count) const {
    std::vector<std::size_t> list;
    if (range) {
        std::string_view trimmed = *range;
        while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.front()))) trimmed.remove_prefix(1);
        while (!trimmed.empty() && std::isspace(static_cast<unsigned char>(trimmed.back()))) trimmed.remove_suffix(1);
        const bool all = trimmed.size() == 3 && (trimmed[0] | 0x20) == 'a' && (trimmed[1] | 0x20) == 'l' &&
                         (trimmed[2] | 0x20) == 'l';
        if (all) {
            if (count == 0) return std::unexpected(std::string(NONE_NAMED));
            for (std::size_t i = 0; i < count; ++i) list.push_back(i);
        } else {
            const auto max = static_cast<std::uint32_t>(std::min<std::size_t>(count, UINT32_MAX));
            auto parsed = tarnolite_doc::range::parse_range(*range, max);
            if (!parsed) return std::unexpected(std::move(parsed).error());
            if (parsed->empty()) return std::unexpected(std::string(NONE_NAMED));
            list.assign(parsed->begin(), parsed->end());
        }
    } else if (artboards) {
        if (artboards->empty()) return std::unexpected(std::string(NONE_NAMED));
        list = *artboards;
    } else if (artboard) {
        list.push_back(*artboard);
    } else {
        return std::optional<std::vector<std::size_t>>();
    }
    for (std::size_t index : list) {
        if (index >= count) {
            return std::unexpected(fmt::format("no artboard {} (0-based; the document has {})", index, count));
        }
    }
    return std::optional<std::vector<std::size_t>>(std::move(list));
}

std::expected<std::size_t, std::string> ArtboardPick::one(std::size_t count) const {
    auto list = resolve(count);
    if (!list) return std::unexpected(std::move(list).error());
    if (!*list) {
        if (count == 0) return std::unexpected(std::string("the document has no artboard"));
        return std::size_t{0};
    }
    if ((*list)->size() == 1) return (**list)[0];
    return std::unexpected(
        std::string("this format holds one artboard: export several as PDF or with document.exportForScreens"));
}

}  // namespace tarnolite_engine::cmd::fileio::encode
