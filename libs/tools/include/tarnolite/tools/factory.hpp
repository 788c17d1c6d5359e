// Making tools by id. Tool behaviours arrive tool by tool; until a tool has
// one, its catalogued id gives a NoopTool that answers every event with
// nothing, so it can still be the current tool.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "tarnolite/tools/tool.hpp"

namespace tarnolite_tools {

// Holds only its id and takes every default of the interface.
class NoopTool final : public Tool {
public:
    explicit NoopTool(std::string id) : m_id(std::move(id)) {}
    std::string_view id() const override { return m_id; }

private:
    std::string m_id;
};

// A new tool in its initial state. Never fails: a catalogued id without a
// behaviour of its own gives a NoopTool with that id, an id outside the
// catalogue a NoopTool answering "selection".
std::unique_ptr<Tool> create(std::string_view id);

namespace testing {

// A factory that may answer null to leave the id to `create`'s own rules.
using Factory = std::function<std::unique_ptr<Tool>(std::string_view id)>;

// For test programs: `create` asks `factory` first for the life of this
// object. The factory is process-wide and read without locks, so no tool may
// be created on another thread meanwhile.
class FactoryOverride {
public:
    explicit FactoryOverride(Factory factory);
    ~FactoryOverride();
    FactoryOverride(const FactoryOverride&) = delete;
    FactoryOverride& operator=(const FactoryOverride&) = delete;

private:
    Factory m_previous;
};

}  // namespace testing

}  // namespace tarnolite_tools
