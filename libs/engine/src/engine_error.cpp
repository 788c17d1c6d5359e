#include "tarnolite/engine/engine_error.hpp"

#include <fmt/format.h>

namespace tarnolite_engine {

using tarnolite_doc::node::NodeId;

EngineError EngineError::unknown_command(std::string id) { return {Kind::UnknownCommand, std::move(id), {}, {}}; }

EngineError EngineError::unavailable(std::string id, std::string reason) {
    return {Kind::Unavailable, std::move(id), std::move(reason), {}};
}

EngineError EngineError::invalid_params(std::string id, std::string message) {
    return {Kind::InvalidParams, std::move(id), std::move(message), {}};
}

EngineError EngineError::no_document() { return {Kind::NoDocument, {}, {}, {}}; }

EngineError EngineError::no_such_object(NodeId id) { return {Kind::NoSuchObject, {}, {}, id}; }

EngineError EngineError::message_text(std::string text) { return {Kind::Message, {}, std::move(text), {}}; }

EngineError EngineError::internal(std::string id, std::string message) {
    return {Kind::Internal, std::move(id), std::move(message), {}};
}

EngineError::EngineError(const tarnolite_doc::DocError& error)
    : m_kind(Kind::Message), m_text(error.message()) {}

std::string EngineError::message() const {
    switch (m_kind) {
        case Kind::UnknownCommand:
            return fmt::format("unknown command `{}`", m_id);
        case Kind::Unavailable:
            return fmt::format("command `{}` is not available right now: {}", m_id, m_text);
        case Kind::InvalidParams:
            return fmt::format("invalid parameters for `{}`: {}", m_id, m_text);
        case Kind::NoDocument:
            return "no active document";
        case Kind::NoSuchObject:
            return fmt::format("no such object {}", m_object.to_string());
        case Kind::Message:
            return m_text;
        case Kind::Internal:
            return fmt::format(
                "internal error in `{}`: {} (the document was left as it was before; please report this bug)", m_id,
                m_text);
    }
    return m_text;
}

namespace cmd {

EngineError bad(std::string_view id, std::string message) {
    return EngineError::invalid_params(std::string(id), std::move(message));
}

}  // namespace cmd

}  // namespace tarnolite_engine
