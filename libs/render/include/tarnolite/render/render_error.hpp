// The renderer's error: a sentence shown to the user unchanged.
#pragma once

#include <expected>
#include <string>

namespace tarnolite_render {

class RenderError {
public:
    explicit RenderError(std::string message) : m_message(std::move(message)) {}
    const std::string& message() const { return m_message; }
    bool operator==(const RenderError&) const = default;

private:
    std::string m_message;
};

template <class T>
using RenderResult = std::expected<T, RenderError>;

}  // namespace tarnolite_render
