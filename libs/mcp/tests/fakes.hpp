// Test doubles for the server's seams: a back end that answers from a
// function and records every call, and a small tool catalogue.
#pragma once

#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tarnolite/base/log.hpp"
#include "tarnolite/json/parse.hpp"
#include "tarnolite/json/writer.hpp"
#include "tarnolite/mcp/backend.hpp"
#include "tarnolite/mcp/tool_catalogue.hpp"

namespace tarnolite_mcp::testing {

inline nlohmann::json parse(std::string_view text) {
    nlohmann::json v;
    if (!tarnolite_json::parse_value(text, v)) throw std::runtime_error("bad test JSON: " + std::string(text));
    return v;
}

struct Call {
    std::string method;
    nlohmann::json params;
};

class FakeBackend final : public backend::Backend {
public:
    using Answer = std::function<backend::CallResult(std::string_view method, const nlohmann::json& params)>;

    explicit FakeBackend(Answer answer = nullptr) : m_answer(std::move(answer)) {}

    backend::CallResult call(std::string_view method, nlohmann::json params) override {
        calls.push_back({std::string(method), params});
        if (!m_answer) return std::unexpected(std::string("no answer"));
        return m_answer(method, params);
    }
    bool has_ui() const override { return false; }
    std::string describe() const override { return "fake"; }

    std::vector<Call> calls;

private:
    Answer m_answer;
};

// "echo" lists the properties text and upper and answers its arguments as
// compact JSON; "free" lists no properties; "boom" throws; "starve" (not
// listed) runs out of memory; "chatty" writes
// `count` warning records.
class FakeCatalogue final : public tools::Catalogue {
public:
    std::vector<nlohmann::json> definitions() const override {
        return {
            parse(R"({"name":"echo","inputSchema":{"type":"object","properties":{"text":{},"upper":{}}}})"),
            parse(R"({"name":"free","inputSchema":{"type":"object"}})"),
            parse(R"({"name":"boom","inputSchema":{"type":"object","properties":{}}})"),
            parse(R"({"name":"chatty","inputSchema":{"type":"object","properties":{"count":{}}}})"),
        };
    }

    tools::ToolResult call(backend::Backend&, std::string_view name, nlohmann::json arguments) override {
        calls.push_back({std::string(name), arguments});
        if (name == "boom") throw std::runtime_error("kaboom");
        if (name == "starve") throw std::bad_alloc();
        if (name == "chatty") {
            const int count = arguments.value("count", 0);
            for (int i = 0; i < count; ++i) {
                TARNOLITE_LOG(tarnolite_base::log::Level::Warn, "tarnolite_mcp::tools", "record {}", i);
            }
        }
        tools::ToolResult result;
        result.content.push_back(
            nlohmann::json{{"text", tarnolite_json::to_compact_text(arguments)}, {"type", "text"}});
        result.is_error = name != "echo" && name != "free" && name != "chatty";
        return result;
    }

    std::vector<Call> calls;
};

}  // namespace tarnolite_mcp::testing
