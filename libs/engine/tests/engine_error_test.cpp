#include "tarnolite/engine/engine_error.hpp"

#include <gtest/gtest.h>

#include <exception>
#include <stdexcept>
#include <string>

#include "tarnolite/base/internal_error.hpp"
#include "tarnolite/engine/guard.hpp"

namespace tarnolite_engine {
namespace {

using tarnolite_doc::DocError;
using tarnolite_doc::node::NodeId;

TEST(EngineError, DisplayTextsOfEveryKind) {
    struct Case {
        EngineError error;
        EngineError::Kind kind;
        std::string text;
    };
    const Case cases[] = {
        {EngineError::unknown_command("file.nwe"), EngineError::Kind::UnknownCommand, "unknown command `file.nwe`"},
        {EngineError::unavailable("edit.undo", "nothing to undo"), EngineError::Kind::Unavailable,
         "command `edit.undo` is not available right now: nothing to undo"},
        {EngineError::invalid_params("object.move", "missing number `dx`"), EngineError::Kind::InvalidParams,
         "invalid parameters for `object.move`: missing number `dx`"},
        {EngineError::no_document(), EngineError::Kind::NoDocument, "no active document"},
        {EngineError::no_such_object(NodeId{42}), EngineError::Kind::NoSuchObject, "no such object #42"},
        {EngineError::message_text("nothing selected"), EngineError::Kind::Message, "nothing selected"},
        {EngineError::internal("object.group", "boom"), EngineError::Kind::Internal,
         "internal error in `object.group`: boom (the document was left as it was before; please report this bug)"},
        // Nothing is trimmed or escaped.
        {EngineError::unavailable("", ""), EngineError::Kind::Unavailable, "command `` is not available right now: "},
        {EngineError::message_text(" `x`\n"), EngineError::Kind::Message, " `x`\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.error.kind(), c.kind);
        EXPECT_EQ(c.error.message(), c.text);
    }
    EXPECT_EQ(static_cast<int>(EngineError::Kind::Internal), 6);
}

TEST(EngineError, DocErrorsBecomeMessages) {
    const EngineError missing = DocError::no_such_object(NodeId{42});
    EXPECT_EQ(missing.kind(), EngineError::Kind::Message);
    EXPECT_EQ(missing.message(), EngineError::no_such_object(NodeId{42}).message());

    const EngineError childless = DocError::cannot_have_children(NodeId{7});
    EXPECT_EQ(childless.message(), "object #7 cannot have children");
    EXPECT_EQ(EngineError(DocError::message_text("layer is locked")).message(), "layer is locked");
}

TEST(EngineError, BadNamesTheCommand) {
    const std::string kept = "`name` must be a string";
    const EngineError e = cmd::bad("layer.new", kept);
    EXPECT_EQ(e.kind(), EngineError::Kind::InvalidParams);
    EXPECT_EQ(e.command_id(), "layer.new");
    EXPECT_EQ(e.message(), "invalid parameters for `layer.new`: `name` must be a string");
}

TEST(Guard, PanicMessageFromThePayload) {
    auto payload = [](auto&& thrower) {
        try {
            thrower();
        } catch (...) {
            return guard::panic_message(std::current_exception());
        }
        return std::string("nothing thrown");
    };
    EXPECT_EQ(payload([] { throw tarnolite_base::InternalError("broken"); }), "broken");
    EXPECT_EQ(payload([] { throw std::runtime_error("built text"); }), "built text");
    EXPECT_EQ(payload([] { throw "constant text"; }), "constant text");
    EXPECT_EQ(payload([] { throw std::string("owned text"); }), "owned text");
    EXPECT_EQ(payload([] { throw 42; }), "unknown panic");
    EXPECT_EQ(guard::panic_message(nullptr), "unknown panic");
    // A failed check carries where it failed.
    EXPECT_NE(payload([] { TARNOLITE_CHECK(1 + 1 == 3); }).find("1 + 1 == 3"), std::string::npos);
}

}  // namespace
}  // namespace tarnolite_engine
