#include "tarnolite/mcp/server.hpp"

#include <algorithm>
#include <array>
#include <exception>
#include <new>
#include <utility>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "tarnolite/base/log.hpp"
#include "tarnolite/base/version.hpp"
#include "tarnolite/engine/guard.hpp"
#include "tarnolite/json/parse.hpp"
#include "tarnolite/json/writer.hpp"
#include "tarnolite/mcp/completion.hpp"
#include "tarnolite/mcp/logging.hpp"
#include "tarnolite/mcp/prompts.hpp"
#include "tarnolite/mcp/resources.hpp"
#include "text.hpp"

namespace tarnolite_mcp::server {

namespace {

namespace log = tarnolite_base::log;
using nlohmann::json;

constexpr std::string_view LOG_TARGET = "tarnolite_mcp::server";
constexpr std::string_view GUARD_TARGET = "tarnolite_engine::guard";

constexpr std::array<std::string_view, 4> PROTOCOLS{"2026-07-28", "2025-06-18", "2025-03-26", "2024-11-05"};

// Notifications a client may send that need nothing from us.
constexpr std::array<std::string_view, 4> KNOWN_NOTIFICATIONS{
    "notifications/initialized",
    "notifications/cancelled",
    "notifications/progress",
    "notifications/roots/list_changed",
};

constexpr std::string_view INSTRUCTIONS =
    "Tarnolite is a professional vector illustration app. Coordinates are points in document space (y down, "
    "origin at the first artboard's top-left; a new document is 612\u00D7792). Draw with draw_shape / draw_path, "
    "change colours with set_paint, look with render_preview and doc_inspect. Every menu action is a command: "
    "find it with command_list and run it with command_run (or command_batch for several). New objects become "
    "the selection, and most commands act on the selection (or on explicit `ids`). prompts/list has ready-made "
    "workflows, completion/complete finishes a command id, a format, an effect or a swatch name, and "
    "tarnolite://object/{id}, tarnolite://command/{id}, tarnolite://effect/{id} and tarnolite://swatch/{name} "
    "read one thing at a time instead of the whole document.";

constexpr std::string_view PROTOCOL_META_KEY = "io.modelcontextprotocol/protocolVersion";

// How long a client may keep a list or get result; none for other methods.
std::optional<std::uint64_t> cache_ttl_ms(std::string_view method) {
    if (method == "tools/list" || method == "prompts/list" || method == "resources/list" ||
        method == "resources/templates/list") {
        return 600'000;
    }
    if (method == "prompts/get" || method == "resources/read") return 0;
    return std::nullopt;
}

const json* member(const json& object, std::string_view key) {
    if (!object.is_object()) return nullptr;
    const auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

RpcResult invalid_params(std::string message) {
    return std::unexpected(RpcError{rpc::INVALID_PARAMS, std::move(message)});
}

json success(const json& id, json result) {
    json reply = json::object();
    reply["id"] = id;
    reply["jsonrpc"] = "2.0";
    reply["result"] = std::move(result);
    return reply;
}

}  // namespace

json error(const json& id, std::int64_t code, std::string_view message) {
    json body = json::object();
    body["code"] = code;
    body["message"] = std::string(message);
    json reply = json::object();
    reply["error"] = std::move(body);
    reply["id"] = id;
    reply["jsonrpc"] = "2.0";
    return reply;
}

Server::Server(std::unique_ptr<backend::Backend> backend, std::unique_ptr<tools::Catalogue> tools,
               std::vector<std::string> formats)
    : m_backend(std::move(backend)), m_tools(std::move(tools)), m_formats(std::move(formats)) {}

Server::~Server() = default;

std::optional<std::string> Server::handle_line(std::string_view line) {
    try {
        return answer_line(line);
    } catch (const std::bad_alloc&) {
        // Reading the line or writing the reply ran out of memory; what the
        // methods need is caught with the request's id in `handle`.
        TARNOLITE_LOG(log::Level::Error, GUARD_TARGET, "not enough memory to answer a request");
        return tarnolite_json::to_compact_text(
            error(nullptr, rpc::INTERNAL_ERROR, "not enough memory to answer the request"));
    }
}

std::optional<std::string> Server::answer_line(std::string_view line) {
    line = text::trim(line);
    if (line.empty()) return std::nullopt;

    json message;
    std::optional<json> reply;
    if (auto parsed = tarnolite_json::parse_value(line, message); !parsed) {
        reply = error(nullptr, rpc::PARSE_ERROR, fmt::format("parse error: {}", parsed.error().message()));
    } else if (message.is_array()) {
        if (message.empty()) {
            reply = error(nullptr, rpc::INVALID_REQUEST, "empty batch");
        } else {
            json replies = json::array();
            for (const json& element : message) {
                if (auto one = handle(element)) replies.push_back(std::move(*one));
            }
            if (!replies.empty()) reply = std::move(replies);
        }
    } else {
        reply = handle(message);
    }
    if (!reply) return std::nullopt;
    return tarnolite_json::to_compact_text(*reply);
}

std::vector<std::string> Server::take_notifications() {
    std::vector<std::string> lines;
    if (!m_logging_on) return lines;
    for (json& params : logging::drain()) {
        json notification = json::object();
        notification["jsonrpc"] = "2.0";
        notification["method"] = "notifications/message";
        notification["params"] = std::move(params);
        lines.push_back(tarnolite_json::to_compact_text(notification));
    }
    return lines;
}

std::optional<json> Server::handle(const json& message) {
    if (!message.is_object()) return error(nullptr, rpc::INVALID_REQUEST, "message must be an object");
    const json* id = member(message, "id");
    const json* method = member(message, "method");
    if (method == nullptr || !method->is_string()) {
        // A response from the client to something we never ask: no reply.
        if (message.contains("result") || message.contains("error")) return std::nullopt;
        return error(id != nullptr ? *id : json(), rpc::INVALID_REQUEST, "missing `method`");
    }
    const std::string& name = method->get_ref<const std::string&>();
    const json* given_params = member(message, "params");
    const json params = given_params != nullptr ? *given_params : json();

    if (id == nullptr) {
        if (std::find(KNOWN_NOTIFICATIONS.begin(), KNOWN_NOTIFICATIONS.end(), name) == KNOWN_NOTIFICATIONS.end()) {
            TARNOLITE_LOG(log::Level::Debug, LOG_TARGET, "ignoring notification {}", name);
        }
        return std::nullopt;
    }
    if (!id->is_number() && !id->is_string()) {
        return error(nullptr, rpc::INVALID_REQUEST, "`id` must be a string or number");
    }

    RpcResult result;
    try {
        result = request(name, params);
    } catch (const std::bad_alloc&) {
        // Not a bug: the machine ran out. The server goes on answering.
        TARNOLITE_LOG(log::Level::Error, GUARD_TARGET, "not enough memory to run `{}`", name);
        return error(*id, rpc::INTERNAL_ERROR, fmt::format("not enough memory to run `{}`", name));
    } catch (...) {
        // What the engine's and the tools' own guards did not catch: the
        // server's methods, resources, prompts, completion, the back end.
        const std::string text = tarnolite_engine::guard::panic_message(std::current_exception());
        TARNOLITE_LOG(log::Level::Error, GUARD_TARGET, "recovered from a panic: {}", text);
        return error(*id, rpc::INTERNAL_ERROR,
                     fmt::format("internal error in `{}`: {} (please report this bug)", name, text));
    }
    if (!result) return error(*id, result.error().code, result.error().message);

    if (const auto ttl = cache_ttl_ms(name); ttl && result->is_object()) {
        bool latest = m_latest_protocol;
        if (const json* meta = member(params, "_meta")) {
            if (const json* version = member(*meta, PROTOCOL_META_KEY); version != nullptr && version->is_string()) {
                latest = *version == LATEST_PROTOCOL;
            }
        }
        if (latest) {
            (*result)["cacheScope"] = "private";
            (*result)["resultType"] = "complete";
            (*result)["ttlMs"] = *ttl;
        }
    }
    return success(*id, std::move(*result));
}

RpcResult Server::request(std::string_view method, const json& params) {
    if (method == "initialize") return initialize(params);
    if (method == "ping") return json::object();
    if (method == "tools/list") {
        json tools = json::array();
        for (json& definition : m_tools->definitions()) tools.push_back(std::move(definition));
        json result = json::object();
        result["tools"] = std::move(tools);
        return result;
    }
    if (method == "tools/call") return call_tool(params);
    if (method == "resources/list") return resources::list();
    if (method == "resources/templates/list") return resources::templates_list();
    if (method == "resources/read") return read_resource(params);
    if (method == "prompts/list") return prompts::list();
    if (method == "prompts/get") return prompts::get(params);
    if (method == "completion/complete") return prompts::complete(params, *m_backend, m_formats);
    if (method == "logging/setLevel") return set_logging_level(params);
    return std::unexpected(RpcError{rpc::METHOD_NOT_FOUND, fmt::format("method not found: {}", method)});
}

RpcResult Server::initialize(const json& params) {
    std::string_view version = DEFAULT_PROTOCOL;
    if (const json* asked = member(params, "protocolVersion"); asked != nullptr && asked->is_string()) {
        const std::string& text = asked->get_ref<const std::string&>();
        if (text.size() == 10 && std::find(PROTOCOLS.begin(), PROTOCOLS.end(), text) != PROTOCOLS.end()) {
            version = text;
        }
    }
    m_latest_protocol = version == LATEST_PROTOCOL;

    json capabilities = json::object();
    capabilities["completions"] = json::object();
    capabilities["logging"] = json::object();
    capabilities["prompts"] = json{{"listChanged", false}};
    capabilities["resources"] = json::object();
    capabilities["tools"] = json::object();

    json server_info = json::object();
    server_info["name"] = "tarnolite";
    server_info["title"] = "Tarnolite";
    server_info["version"] = std::string(tarnolite_base::VERSION);

    json result = json::object();
    result["capabilities"] = std::move(capabilities);
    result["instructions"] = fmt::format("{} Backend: {}.", INSTRUCTIONS, m_backend->describe());
    result["protocolVersion"] = std::string(version);
    result["serverInfo"] = std::move(server_info);
    return result;
}

RpcResult Server::call_tool(const json& params) {
    const json* name = member(params, "name");
    if (name == nullptr || !name->is_string()) return invalid_params("missing tool `name`");
    const std::string& tool = name->get_ref<const std::string&>();
    const json* given = member(params, "arguments");
    json arguments = given != nullptr ? *given : json();

    if (arguments.is_object()) {
        for (const json& definition : m_tools->definitions()) {
            const json* definition_name = member(definition, "name");
            if (definition_name == nullptr || *definition_name != tool) continue;
            const json* schema = member(definition, "inputSchema");
            const json* properties = schema != nullptr ? member(*schema, "properties") : nullptr;
            if (properties == nullptr || !properties->is_object()) break;
            // Our objects iterate in ascending key order: the first offender
            // is the one that sorts first.
            for (const auto& [key, value] : arguments.items()) {
                if (!properties->contains(key)) {
                    return invalid_params(fmt::format("unknown argument `{}` for `{}`", key, tool));
                }
            }
            break;
        }
    }
    return m_tools->call(*m_backend, tool, std::move(arguments)).to_value();
}

RpcResult Server::read_resource(const json& params) {
    const json* uri = member(params, "uri");
    if (uri == nullptr || !uri->is_string()) return invalid_params("missing `uri`");
    const std::string& text = uri->get_ref<const std::string&>();
    auto value = resources::read(*m_backend, text);
    if (!value) {
        const resources::ReadError& failure = value.error();
        switch (failure.kind) {
            case resources::ReadError::Kind::NotFound:
                return std::unexpected(
                    RpcError{rpc::RESOURCE_NOT_FOUND, fmt::format("resource not found: {}", failure.text)});
            case resources::ReadError::Kind::Invalid: return invalid_params(failure.text);
            case resources::ReadError::Kind::Failed:
                return std::unexpected(RpcError{rpc::INTERNAL_ERROR, failure.text});
        }
    }
    json content = json::object();
    content["mimeType"] = std::string(resources::MIME_TYPE);
    content["text"] = tarnolite_json::to_pretty_text(*value);
    content["uri"] = text;
    json result = json::object();
    result["contents"] = json::array();
    result["contents"].push_back(std::move(content));
    return result;
}

RpcResult Server::set_logging_level(const json& params) {
    const json* level = member(params, "level");
    if (level == nullptr) return invalid_params("missing `level`");
    std::string name = "off";
    if (level->is_string()) {
        name = level->get<std::string>();
        if (!logging::set_level(name)) return invalid_params(fmt::format("unknown level `{}`", name));
        m_logging_on = true;
    } else {
        (void)logging::set_level(std::nullopt);
        m_logging_on = false;
    }
    TARNOLITE_LOG(log::Level::Debug, LOG_TARGET, "client set logging to {}", name);
    return json::object();
}

}  // namespace tarnolite_mcp::server
