#include "tarnolite/doc/doc_error.hpp"

#include <fmt/format.h>

namespace tarnolite_doc {

std::string DocError::message() const {
    switch (m_kind) {
        case Kind::NoSuchObject: return fmt::format("no such object {}", m_id.to_string());
        case Kind::CannotHaveChildren: return fmt::format("object {} cannot have children", m_id.to_string());
        case Kind::Message: return m_text;
    }
    return m_text;
}

namespace node {
std::string NodeId::to_string() const { return fmt::format("#{}", value); }
}  // namespace node

}  // namespace tarnolite_doc
