// One step a tool asks the session for. A tool never edits a document: it
// answers each event with a list of actions that the session carries out in
// order through the command catalogue and the pointer interaction, so a whole
// gesture becomes one undo step.
#pragma once

#include <string>
#include <variant>

#include <nlohmann/json_fwd.hpp>

#include "tarnolite/doc/json_value.hpp"

namespace tarnolite_tools {

struct Action {
    // Opens an interaction with this undo label (the first Begin of a
    // gesture wins).
    struct Begin {
        std::string label;
        bool operator==(const Begin&) const = default;
    };
    // Runs the command on the interaction's snapshot, replacing the previous
    // preview.
    struct Preview {
        tarnolite_doc::JsonValue params;
        std::string command;
        bool operator==(const Preview&) const = default;
    };
    // Keeps the last preview as one undo step.
    struct Commit {
        bool operator==(const Commit&) const = default;
    };
    // Restores the snapshot.
    struct Cancel {
        bool operator==(const Cancel&) const = default;
    };
    // Runs the command as any command, its own undo step.
    struct Execute {
        tarnolite_doc::JsonValue params;
        std::string command;
        bool operator==(const Execute&) const = default;
    };
    // Asks the host for a dialog.
    struct Dialog {
        tarnolite_doc::JsonValue params;
        std::string name;
        bool operator==(const Dialog&) const = default;
    };
    // Asks the host to make another tool current.
    struct SelectTool {
        std::string id;
        bool operator==(const SelectTool&) const = default;
    };
    // Hands the text back to the current tool at this point of the list.
    struct Notify {
        std::string message;
        bool operator==(const Notify&) const = default;
    };

    using Value = std::variant<Begin, Preview, Commit, Cancel, Execute, Dialog, SelectTool, Notify>;
    Value value;

    bool operator==(const Action&) const = default;

    static Action begin(std::string label) { return {Begin{std::move(label)}}; }
    static Action preview(std::string command, const nlohmann::json& params);
    static Action commit() { return {Commit{}}; }
    static Action cancel() { return {Cancel{}}; }
    static Action execute(std::string command, const nlohmann::json& params);
    static Action dialog(std::string name, const nlohmann::json& params);
    static Action select_tool(std::string id) { return {SelectTool{std::move(id)}}; }
    static Action notify(std::string message) { return {Notify{std::move(message)}}; }
};

}  // namespace tarnolite_tools
