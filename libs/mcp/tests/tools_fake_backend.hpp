// A scripted back end for the tool tests: it records every call and answers
// from a queue of scripted replies (one per call, in order), or from a
// function; `has_ui` says which road it plays.
#pragma once

#include <deque>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "tarnolite/json/parse.hpp"
#include "tarnolite/json/writer.hpp"
#include "tarnolite/mcp/backend.hpp"
#include "tarnolite/mcp/tool_result.hpp"

namespace tarnolite_mcp::tools::testing {

inline nlohmann::json parse(std::string_view text) {
    nlohmann::json v;
    if (!tarnolite_json::parse_value(text, v)) throw std::runtime_error("bad test JSON: " + std::string(text));
    return v;
}

inline std::string compact(const nlohmann::json& v) { return tarnolite_json::to_compact_text(v); }

// A call as one line: the method, a space and the params as compact JSON.
inline std::string line(std::string_view method, const nlohmann::json& params) {
    return std::string(method) + " " + compact(params);
}

class ScriptedBackend final : public backend::Backend {
public:
    using Answer = std::function<backend::CallResult(std::string_view method, const nlohmann::json& params)>;

    explicit ScriptedBackend(bool ui = false) : m_ui(ui) {}

    // The next call answers `answer` (JSON text).
    ScriptedBackend& ok(std::string_view answer) {
        m_script.emplace_back(parse(answer));
        return *this;
    }
    // The next call fails with `message`.
    ScriptedBackend& fails(std::string message) {
        m_script.emplace_back(std::unexpected(std::move(message)));
        return *this;
    }
    // The next call throws.
    ScriptedBackend& throws(std::string what) {
        m_script.emplace_back(std::unexpected("\x01" + std::move(what)));
        return *this;
    }
    // The next call runs out of memory.
    ScriptedBackend& starves() {
        m_script.emplace_back(std::unexpected(std::string("\x02")));
        return *this;
    }
    // Calls beyond the script are answered by `answer`.
    void otherwise(Answer answer) { m_otherwise = std::move(answer); }

    backend::CallResult call(std::string_view method, nlohmann::json params) override {
        calls.push_back(line(method, params));
        if (!m_script.empty()) {
            backend::CallResult next = std::move(m_script.front());
            m_script.pop_front();
            if (!next && next.error().starts_with('\x01')) throw std::runtime_error(next.error().substr(1));
            if (!next && next.error() == "\x02") throw std::bad_alloc();
            return next;
        }
        if (m_otherwise) return m_otherwise(method, params);
        return nlohmann::json::object();
    }
    bool has_ui() const override {
        ++ui_questions;
        return m_ui;
    }
    std::string describe() const override { return m_ui ? "desktop" : "headless"; }

    std::vector<std::string> calls;
    mutable int ui_questions = 0;

private:
    bool m_ui = false;
    std::deque<backend::CallResult> m_script;
    Answer m_otherwise;
};

// The text of a result's single text item, with "error: " in front when the
// error flag is set.
inline std::string outcome(const ToolResult& result) {
    std::string text;
    for (const nlohmann::json& item : result.content) {
        if (item.value("type", "") == "text") text += item.value("text", "");
    }
    return (result.is_error ? "error: " : "") + text;
}

}  // namespace tarnolite_mcp::tools::testing
