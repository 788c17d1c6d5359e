// An undo group held open for the length of one scope, for commands that run
// several commands as one user action.
//
// The scope opens a group on the active document when none is open there and
// ends it when it finishes: rolled back when the action failed. If it is left
// by an internal failure (an exception unwinding through it) it ends the group
// with roll back itself, so a failed action never leaves a group open that
// would swallow the undo steps of later edits.
#pragma once

namespace tarnolite_engine {

class Session;

class UndoGroupScope {
public:
    explicit UndoGroupScope(Session& session);
    ~UndoGroupScope();
    UndoGroupScope(const UndoGroupScope&) = delete;
    UndoGroupScope& operator=(const UndoGroupScope&) = delete;

    // Whether this scope opened the group (none was open).
    bool owns_group() const { return m_owns; }

    // Ends the group this scope opened: rolled back when `failed`.
    void finish(bool failed);

private:
    Session& m_session;
    // This scope opened the group and has not ended it yet.
    bool m_owns = false;
};

}  // namespace tarnolite_engine
