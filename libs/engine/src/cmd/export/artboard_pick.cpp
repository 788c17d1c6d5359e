#include "tarnolite/engine/cmd/export_artboards.hpp"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string_view>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tarnolite/base/try.hpp"
#include "tarnolite/doc/range.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/record.hpp"
#include "tarnolite/json/value_ref.hpp"

namespace tarnolite_engine::cmd::fileio::encode {

namespace {

using tarnolite_json::FieldDef;
using tarnolite_json::RecordFields;
using tarnolite_json::Result;
using tarnolite_json::ValueRef;
using tarnolite_json::custom_field;

constexpr std::string_view NONE_NAMED = "no artboards named";

// Indexes are worded as the reader's `usize`; null counts as absent.
Result<std::optional<std::size_t>> read_index(ValueRef v) {
    return tarnolite_json::read_option<std::size_t>(v, tarnolite_json::read_usize);
}
Result<std::optional<std::vector<std::size_t>>> read_indexes(ValueRef v) {
    return tarnolite_json::read_option<std::vector<std::size_t>>(
        v, [](ValueRef list) { return tarnolite_json::read_vec<std::size_t>(list, tarnolite_json::read_usize); });
}

constexpr FieldDef PICK_FIELDS[] = {
    custom_field<&ArtboardPick::artboard, &read_index, nullptr>("artboard").optional(),
    custom_field<&ArtboardPick::artboards, &read_indexes, nullptr>("artboards").optional(),
    tarnolite_json::field<&ArtboardPick::range>("range").optional(),
};
constexpr RecordFields PICK{"ArtboardPick", PICK_FIELDS, tarnolite_json::Forms::ObjectOrArray,
                            tarnolite_json::Surplus::FewerElements};

}  // namespace

Result<ArtboardPick> ArtboardPick::from_json(const nlohmann::json& value) {
    return tarnolite_json::read_record<ArtboardPick>(ValueRef(value), PICK);
}

Result<ArtboardPick> ArtboardPick::from_members(const nlohmann::json& value) {
    if (!value.is_object()) return ArtboardPick{};
    return from_json(value);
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
