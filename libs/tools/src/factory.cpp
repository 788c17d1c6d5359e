#include "tarnolite/tools/factory.hpp"

#include <utility>

#include "tarnolite/tools/catalog.hpp"

namespace tarnolite_tools {

namespace {

testing::Factory& override_factory() {
    static testing::Factory FACTORY;
    return FACTORY;
}

}  // namespace

std::unique_ptr<Tool> create(std::string_view id) {
    if (const testing::Factory& factory = override_factory()) {
        if (auto tool = factory(id)) return tool;
    }
    if (const catalog::ToolInfo* info = catalog::tool_info(id)) return std::make_unique<NoopTool>(std::string(info->id));
    return std::make_unique<NoopTool>("selection");
}

namespace testing {

FactoryOverride::FactoryOverride(Factory factory) : m_previous(std::exchange(override_factory(), std::move(factory))) {}

FactoryOverride::~FactoryOverride() { override_factory() = std::move(m_previous); }

}  // namespace testing

}  // namespace tarnolite_tools
