#include "cmd/command_groups.hpp"
#include "cmd/path/path.hpp"

namespace tarnolite_engine::cmd::path {
namespace {

constexpr GroupHandler HANDLERS[] = {
    {"path.appendAnchor", append_anchor}, {"path.close", close_path},
    {"path.moveAnchors", move_anchors},   {"path.setHandle", set_handle},
    {"path.setAnchors", set_anchors},     {"path.reverse", reverse},
    {"path.join", join},                  {"path.average", average},
    {"path.convertAnchors", convert_anchors}, {"path.deleteAnchors", delete_anchors},
    {"path.reshape", reshape},
    {"path.insertAnchor", insert_anchor}, {"path.cutAtAnchors", cut_at_anchors},
};

}  // namespace

constinit const CommandGroup COMMANDS{"path", HANDLERS, {}};

}  // namespace tarnolite_engine::cmd::path
