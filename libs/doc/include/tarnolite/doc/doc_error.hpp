// The document model's error: an object that is not there, a parent that
// cannot hold children, or a message shown as it stands. `message()` is the
// sentence users see; identifiers appear in their "#{}" form.
#pragma once

#include <expected>
#include <string>

#include "tarnolite/doc/node_id.hpp"

namespace tarnolite_doc {

class DocError {
public:
    enum class Kind : unsigned char { NoSuchObject, CannotHaveChildren, Message };

    static DocError no_such_object(node::NodeId id) { return DocError(Kind::NoSuchObject, id, {}); }
    static DocError cannot_have_children(node::NodeId id) { return DocError(Kind::CannotHaveChildren, id, {}); }
    static DocError message_text(std::string text) { return DocError(Kind::Message, node::NodeId{}, std::move(text)); }

    Kind kind() const { return m_kind; }
    // The identifier named by NoSuchObject and CannotHaveChildren.
    node::NodeId id() const { return m_id; }
    std::string message() const;

    bool operator==(const DocError&) const = default;

private:
    DocError(Kind kind, node::NodeId id, std::string text) : m_kind(kind), m_id(id), m_text(std::move(text)) {}

    Kind m_kind;
    node::NodeId m_id;
    std::string m_text;
};

template <class T>
using DocResult = std::expected<T, DocError>;

}  // namespace tarnolite_doc
