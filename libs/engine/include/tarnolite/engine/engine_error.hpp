// The engine's one error type. Every command handler, session operation and
// the edit transaction answer their result or an EngineError; its `message()`
// is the sentence the user, the command line and MCP tool results show. An
// error is plain data: a kind and the texts that kind carries, no cause chain.
#pragma once

#include <cstdint>
#include <expected>
#include <string>
#include <string_view>

#include "tarnolite/doc/doc_error.hpp"
#include "tarnolite/doc/node_id.hpp"

namespace tarnolite_engine {

class EngineError {
public:
    // The order is the order of the value's tag, 0 to 6.
    enum class Kind : std::uint8_t {
        UnknownCommand,
        Unavailable,
        InvalidParams,
        NoDocument,
        NoSuchObject,
        Message,
        Internal,
    };

    static EngineError unknown_command(std::string id);
    static EngineError unavailable(std::string id, std::string reason);
    static EngineError invalid_params(std::string id, std::string message);
    static EngineError no_document();
    static EngineError no_such_object(tarnolite_doc::node::NodeId id);
    static EngineError message_text(std::string text);
    // `id` names the command, or the tool for a failure of the tool host.
    static EngineError internal(std::string id, std::string message);

    // Every document-model failure becomes a Message with the DocError's own
    // text: a missing node reads like NoSuchObject but is of kind Message.
    EngineError(const tarnolite_doc::DocError& error);  // NOLINT: converts on purpose, for TARNOLITE_TRY

    Kind kind() const { return m_kind; }
    // The command id of UnknownCommand, Unavailable, InvalidParams and Internal.
    const std::string& command_id() const { return m_id; }
    // The reason of Unavailable, the message of InvalidParams and Internal, the text of Message.
    const std::string& detail() const { return m_text; }
    // The object of NoSuchObject.
    tarnolite_doc::node::NodeId object() const { return m_object; }

    // The display text.
    std::string message() const;

    bool operator==(const EngineError&) const = default;

private:
    EngineError(Kind kind, std::string id, std::string text, tarnolite_doc::node::NodeId object)
        : m_kind(kind), m_id(std::move(id)), m_text(std::move(text)), m_object(object) {}

    Kind m_kind;
    std::string m_id;
    std::string m_text;
    tarnolite_doc::node::NodeId m_object;
};

template <class T>
using EngineResult = std::expected<T, EngineError>;

namespace cmd {

// Refused parameters: InvalidParams naming the handler's own command id, so
// the text reads "invalid parameters for `{id}`: {message}".
[[nodiscard]] EngineError bad(std::string_view id, std::string message);

}  // namespace cmd

}  // namespace tarnolite_engine
