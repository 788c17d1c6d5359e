#include "tarnolite/mcp/tools_command_filter.hpp"

#include <string>
#include <string_view>

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <nlohmann/json.hpp>

namespace tarnolite_mcp::tools {

namespace {

using nlohmann::json;

// Full Unicode lower-casing in the root locale, so that a query and the
// texts it is looked for in fold the same way.
icu::UnicodeString lower(std::string_view utf8) {
    icu::UnicodeString text =
        icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
    text.toLower(icu::Locale::getRoot());
    return text;
}

std::string_view string_member(const json& entry, std::string_view key) {
    const auto it = entry.find(key);
    if (it == entry.end() || !it->is_string()) return {};
    return it->get_ref<const std::string&>();
}

std::string menu_path(const json& entry) {
    std::string path;
    const auto it = entry.find("menu");
    if (it == entry.end() || !it->is_array()) return path;
    bool first = true;
    for (const json& item : *it) {
        if (!item.is_string()) continue;
        if (!first) path += ' ';
        path += item.get_ref<const std::string&>();
        first = false;
    }
    return path;
}

bool matches(const json& entry, const icu::UnicodeString& query) {
    if (query.isEmpty()) return true;
    // An entry that is no object has only empty texts, which no query is in.
    if (!entry.is_object()) return false;
    return lower(string_member(entry, "id")).indexOf(query) >= 0 ||
           lower(string_member(entry, "label")).indexOf(query) >= 0 || lower(menu_path(entry)).indexOf(query) >= 0;
}

bool disabled(const json& entry) {
    if (!entry.is_object()) return false;
    const auto it = entry.find("enabled");
    return it != entry.end() && it->is_boolean() && !it->get<bool>();
}

}  // namespace

json filter_commands(const json& catalogue, const json& arguments) {
    icu::UnicodeString query;
    bool enabled_only = false;
    if (arguments.is_object()) {
        if (const auto it = arguments.find("filter"); it != arguments.end() && it->is_string()) {
            query = lower(it->get_ref<const std::string&>());
        }
        if (const auto it = arguments.find("enabledOnly"); it != arguments.end() && it->is_boolean()) {
            enabled_only = it->get<bool>();
        }
    }
    if (!catalogue.is_array()) return catalogue;

    json kept = json::array();
    for (const json& entry : catalogue) {
        if (enabled_only && disabled(entry)) continue;
        if (!matches(entry, query)) continue;
        kept.push_back(entry);
    }
    return kept;
}

}  // namespace tarnolite_mcp::tools
