#include "tarnolite/svg/export.hpp"

#include <array>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tarnolite/json/error.hpp"
#include "tarnolite/json/reader.hpp"
#include "tarnolite/json/record.hpp"
#include "tarnolite/json/value_ref.hpp"

namespace tarnolite_svg {

namespace {

using tarnolite_json::ValueRef;

constexpr std::uint8_t MIN_DECIMALS = 1;
constexpr std::uint8_t MAX_DECIMALS = 7;

constexpr std::array<std::string_view, 4> STYLING_NAMES{"presentation", "style", "entities", "css"};
constexpr std::array<std::string_view, 3> OBJECT_IDS_NAMES{"layerNames", "minimal", "unique"};
constexpr std::array<std::string_view, 2> IMAGE_MODE_NAMES{"embed", "link"};
// Each value has two names, both accepted; a refusal lists all of them.
constexpr std::array<std::string_view, 6> ENCODING_NAMES{"utf-8", "utf8", "utf-16", "utf16", "iso-8859-1", "latin1"};
constexpr std::array<std::string_view, 4> PROFILE_NAMES{"1.1", "svg11", "tiny1.2", "tiny12"};

template <class E, std::size_t N>
tarnolite_json::Result<E> read_aliased(ValueRef v, const std::array<std::string_view, N>& names) {
    const std::size_t index = TARNOLITE_TRY(tarnolite_json::read_unit_variant(v, names));
    return static_cast<E>(index / 2);
}

tarnolite_json::Result<Encoding> read_encoding(ValueRef v) { return read_aliased<Encoding>(v, ENCODING_NAMES); }
tarnolite_json::Result<Profile> read_profile(ValueRef v) { return read_aliased<Profile>(v, PROFILE_NAMES); }
void write_encoding(tarnolite_json::Writer& w, const Encoding& e) {
    w.string(ENCODING_NAMES[static_cast<std::size_t>(e) * 2 + 1]);
}
void write_profile(tarnolite_json::Writer& w, const Profile& p) {
    w.string(PROFILE_NAMES[static_cast<std::size_t>(p) * 2 + 1]);
}

using tarnolite_json::custom_field;
using tarnolite_json::enum_field;
using tarnolite_json::field;
using tarnolite_json::Presence;

constexpr tarnolite_json::FieldDef OPTION_FIELDS[] = {
    enum_field<&ExportOptions::styling, STYLING_NAMES>("styling").optional(),
    field<&ExportOptions::decimals>("decimals").optional(),
    enum_field<&ExportOptions::object_ids, OBJECT_IDS_NAMES>("objectIds").optional(),
    enum_field<&ExportOptions::images, IMAGE_MODE_NAMES>("images").optional(),
    field<&ExportOptions::minify>("minify").optional(),
    field<&ExportOptions::responsive>("responsive").optional(),
    field<&ExportOptions::outline_text>("outlineText").optional(),
    field<&ExportOptions::preserve_editing>("preserveEditing").optional(),
    field<&ExportOptions::metadata>("metadata").optional(),
    field<&ExportOptions::fewer_tspans>("fewerTspans").optional(),
    field<&ExportOptions::hidden_layers>("hiddenLayers").optional(),
    custom_field<&ExportOptions::encoding, &read_encoding, &write_encoding>("encoding").optional(),
    custom_field<&ExportOptions::profile, &read_profile, &write_profile>("profile").optional(),
    field<&ExportOptions::embed_fonts>("embedFonts").optional(),
};
constexpr tarnolite_json::RecordFields OPTIONS{"ExportOptions", OPTION_FIELDS, tarnolite_json::Forms::ObjectOnly};

constexpr std::array<std::string_view, 14> KEYS{
    "styling", "decimals",    "objectIds",    "images",   "minify",   "responsive", "outlineText",
    "preserveEditing", "metadata", "fewerTspans", "hiddenLayers", "encoding", "profile", "embedFonts",
};

}  // namespace

std::span<const std::string_view> option_keys() { return KEYS; }

std::optional<std::string> ExportOptions::check() const {
    if (decimals < MIN_DECIMALS || decimals > MAX_DECIMALS) {
        return fmt::format("decimals must be {}\u2013{} (got {})", MIN_DECIMALS, MAX_DECIMALS, decimals);
    }
    return std::nullopt;
}

std::expected<ExportOptions, std::string> ExportOptions::from_json(const nlohmann::json& value) {
    // The record refuses what it does not know, unlike most of our records:
    // a misspelt option would otherwise be dropped without a word.
    if (value.is_object()) {
        for (const auto& [key, member] : value.items()) {
            bool known = false;
            for (const std::string_view k : KEYS) known = known || k == key;
            if (known) continue;
            std::string list;
            for (const std::string_view k : KEYS) {
                if (!list.empty()) list += ", ";
                list += fmt::format("`{}`", k);
            }
            return std::unexpected(fmt::format("unknown field `{}`, expected one of {}", key, list));
        }
    }
    auto read = tarnolite_json::read_record<ExportOptions>(ValueRef(value), OPTIONS);
    if (!read) return std::unexpected(read.error().message());
    return std::move(*read);
}

}  // namespace tarnolite_svg
