#include "cmd/command_groups.hpp"
#include "cmd/create/create.hpp"

namespace tarnolite_engine::cmd::create {
namespace {

constexpr GroupHandler HANDLERS[] = {
    {"shape.rectangle", rectangle},
    {"shape.ellipse", ellipse},
    {"shape.polygon", polygon},
    {"shape.star", star},
    {"shape.flare", flare},
    {"shape.line", line},
    {"shape.spiral", spiral},
    {"shape.arc", arc},
    {"shape.rectangularGrid", rect_grid},
    {"shape.polarGrid", polar_grid},
    {"path.create", path_create},
    {"view.drawMode", draw_mode},
    {"text.create", text_create},
};

}  // namespace

constinit const CommandGroup COMMANDS{"create", HANDLERS, {}};

}  // namespace tarnolite_engine::cmd::create
