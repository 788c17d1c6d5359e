#include "tarnolite/engine/undo_group_scope.hpp"

#include "tarnolite/engine/session.hpp"

namespace tarnolite_engine {

UndoGroupScope::UndoGroupScope(Session& session) : m_session(session) {
    DocState* state = session.active_doc();
    if (!state || state->undo_group) return;
    UndoGroup group;
    group.journal_length = session.journal.size();
    state->undo_group = std::move(group);
    m_owns = true;
}

UndoGroupScope::~UndoGroupScope() {
    if (m_owns) m_session.end_undo_group(RollBack::Yes);
}

void UndoGroupScope::finish(bool failed) {
    if (!m_owns) return;
    m_owns = false;
    m_session.end_undo_group(failed ? RollBack::Yes : RollBack::No);
}

}  // namespace tarnolite_engine
