// The session's view of its current interactive tool: what the command
// mechanism asks of it. Tool behaviour (pointer and key events, actions) is
// provided by the tools library behind this interface.
#pragma once

#include <string>
#include <string_view>

namespace tarnolite_engine::tooling {

class Tool {
public:
    virtual ~Tool() = default;
    // The tool's id ("selection", "artboard", ...), a constant text.
    virtual std::string_view id() const = 0;
    // True while the tool takes text input (the type tool editing text).
    virtual bool wants_text() const { return false; }
};

// A tool that does nothing and answers its id.
class InertTool final : public Tool {
public:
    explicit InertTool(std::string id) : m_id(std::move(id)) {}
    std::string_view id() const override { return m_id; }

private:
    std::string m_id;
};

}  // namespace tarnolite_engine::tooling
