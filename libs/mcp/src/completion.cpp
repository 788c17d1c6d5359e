#include "tarnolite/mcp/completion.hpp"

#include <unicode/ustring.h>

#include <nlohmann/json.hpp>

#include "tarnolite/mcp/resources.hpp"

namespace tarnolite_mcp::prompts {

namespace {

// Full Unicode lower-casing (root locale), as UTF-16.
std::u16string lower(std::string_view utf8) {
    UErrorCode status = U_ZERO_ERROR;
    int32_t length = 0;
    u_strFromUTF8WithSub(nullptr, 0, &length, utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD, nullptr,
                         &status);
    std::u16string wide(static_cast<std::size_t>(length), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8WithSub(wide.data(), length, nullptr, utf8.data(), static_cast<int32_t>(utf8.size()), 0xFFFD,
                         nullptr, &status);
    if (U_FAILURE(status)) return {};

    status = U_ZERO_ERROR;
    const int32_t lowered = u_strToLower(nullptr, 0, wide.data(), length, "", &status);
    std::u16string out(static_cast<std::size_t>(lowered), u'\0');
    status = U_ZERO_ERROR;
    u_strToLower(out.data(), lowered, wide.data(), length, "", &status);
    if (U_FAILURE(status)) return {};
    return out;
}

// Object and layer ids of a document.inspect result, depth first in
// document order.
std::vector<std::string> object_ids(const nlohmann::json& summary) {
    std::vector<std::string> out;
    if (!summary.is_object()) return out;
    const auto layers = summary.find("layers");
    if (layers == summary.end() || !layers->is_array() || layers->empty()) return out;
    std::vector<const nlohmann::json*> stack;
    for (auto it = layers->rbegin(); it != layers->rend(); ++it) stack.push_back(&*it);
    while (!stack.empty()) {
        const nlohmann::json& node = *stack.back();
        stack.pop_back();
        if (!node.is_object()) continue;
        if (const auto id = node.find("id"); id != node.end()) {
            if (id->is_number_unsigned()) {
                out.push_back(std::to_string(id->get<std::uint64_t>()));
            } else if (id->is_number_integer()) {
                out.push_back(std::to_string(id->get<std::int64_t>()));
            }
        }
        if (const auto children = node.find("children"); children != node.end() && children->is_array()) {
            for (auto it = children->rbegin(); it != children->rend(); ++it) stack.push_back(&*it);
        }
    }
    return out;
}

const nlohmann::json* member(const nlohmann::json& object, const char* key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

std::string string_member(const nlohmann::json* object, const char* key) {
    if (object == nullptr) return {};
    const nlohmann::json* value = member(*object, key);
    return value != nullptr && value->is_string() ? value->get<std::string>() : std::string();
}

std::vector<std::string> candidates(const nlohmann::json& params, backend::Backend& backend, FormatIds formats,
                                    std::string_view argument_name) {
    const nlohmann::json* ref = member(params, "ref");
    if (ref == nullptr || !ref->is_object()) return {};
    const nlohmann::json* type = member(*ref, "type");
    if (type == nullptr || !type->is_string()) return {};
    if (*type == "ref/prompt") {
        const nlohmann::json* name = member(*ref, "name");
        if (name == nullptr || !name->is_string()) return {};
        const PromptDef* prompt = find_prompt(name->get_ref<const std::string&>());
        if (prompt == nullptr) return {};
        const PromptArg* arg = find_argument(*prompt, argument_name);
        if (arg == nullptr) return {};
        return resolve(arg->values, backend, formats);
    }
    if (*type == "ref/resource") {
        const nlohmann::json* uri = member(*ref, "uri");
        if (uri == nullptr || !uri->is_string()) return {};
        const resources::ResourceTemplate* source = resources::template_source(uri->get_ref<const std::string&>());
        if (source == nullptr) return {};
        return live_values(backend, source->completion_source, formats);
    }
    return {};
}

nlohmann::json answer(std::vector<std::string> values, std::size_t total) {
    nlohmann::json completion = nlohmann::json::object();
    completion["hasMore"] = total > COMPLETION_LIMIT;
    completion["total"] = total;
    completion["values"] = nlohmann::json::array();
    for (std::string& v : values) completion["values"].push_back(std::move(v));
    nlohmann::json result = nlohmann::json::object();
    result["completion"] = std::move(completion);
    return result;
}

}  // namespace

std::vector<std::string> resolve(const Values& values, backend::Backend& backend, FormatIds formats) {
    if (values.live) return live_values(backend, *values.live, formats);
    return {values.fixed.begin(), values.fixed.end()};
}

std::vector<std::string> live_values(backend::Backend& backend, Live list, FormatIds formats) {
    switch (list) {
        case Live::Formats: return {formats.begin(), formats.end()};
        case Live::TracePresets: return names(backend, "imageTrace.presets", "presets");
        case Live::Effects: return names(backend, "effect.list", "catalog");
        case Live::Commands: {
            auto rows = backend.call("engine.commands", nlohmann::json::object());
            return rows ? ids_in(*rows, std::nullopt) : std::vector<std::string>();
        }
        case Live::Swatches: return names(backend, "swatch.list", "swatches");
        case Live::Objects: {
            auto summary = backend.call("document.inspect", nlohmann::json::object());
            return summary ? object_ids(*summary) : std::vector<std::string>();
        }
    }
    return {};
}

std::vector<std::string> names(backend::Backend& backend, std::string_view command, std::string_view key) {
    auto result = resources::exec(backend, command);
    if (!result) return {};
    return ids_in(*result, key);
}

std::vector<std::string> ids_in(const nlohmann::json& value, std::optional<std::string_view> key) {
    const nlohmann::json* list = &value;
    if (key) {
        if (!value.is_object()) return {};
        const auto it = value.find(std::string(*key));
        if (it == value.end()) return {};
        list = &*it;
    }
    if (!list->is_array()) return {};
    std::vector<std::string> out;
    std::size_t seen = 0;
    for (const nlohmann::json& element : *list) {
        if (seen++ == LIVE_LIMIT) break;
        if (!element.is_object()) continue;
        auto it = element.find("id");
        if (it == element.end()) it = element.find("name");
        if (it != element.end() && it->is_string()) out.push_back(it->get<std::string>());
    }
    return out;
}

nlohmann::json complete(const nlohmann::json& params, backend::Backend& backend, FormatIds formats) {
    if (!params.is_object()) return answer({}, 0);
    const nlohmann::json* argument = member(params, "argument");
    const std::string typed = string_member(argument, "value");
    const std::string argument_name = string_member(argument, "name");

    const std::vector<std::string> all = candidates(params, backend, formats, argument_name);
    const std::u16string wanted = lower(typed);
    std::vector<std::u16string> lowered;
    lowered.reserve(all.size());
    for (const std::string& c : all) lowered.push_back(lower(c));

    std::vector<std::size_t> matches;
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (lowered[i].starts_with(wanted)) matches.push_back(i);
    }
    if (matches.empty() && !wanted.empty()) {
        for (std::size_t i = 0; i < all.size(); ++i) {
            if (lowered[i].find(wanted) != std::u16string::npos) matches.push_back(i);
        }
    }
    std::vector<std::string> values;
    for (std::size_t i = 0; i < matches.size() && i < COMPLETION_LIMIT; ++i) values.push_back(all[matches[i]]);
    return answer(std::move(values), matches.size());
}

}  // namespace tarnolite_mcp::prompts
