#include "cmd/command_groups.hpp"
#include "cmd/pathops/pathops.hpp"

namespace tarnolite_engine::cmd::pathops {
namespace {

template <std::uint8_t Op>
EngineResult<nlohmann::json> pathfinder_op(const Command& command, const nlohmann::json&) {
    return run_pf(command, Op);
}

constexpr GroupHandler HANDLERS[] = {
    {"object.pathfinder.unite", pathfinder_op<0>},
    {"object.pathfinder.minusFront", pathfinder_op<1>},
    {"object.pathfinder.intersect", pathfinder_op<2>},
    {"object.pathfinder.exclude", pathfinder_op<3>},
    {"object.pathfinder.divide", pathfinder_op<4>},
    {"object.pathfinder.trim", pathfinder_op<5>},
    {"object.pathfinder.merge", pathfinder_op<6>},
    {"object.pathfinder.crop", pathfinder_op<7>},
    {"object.pathfinder.outline", pathfinder_op<8>},
    {"object.pathfinder.minusBack", pathfinder_op<9>},
    {"object.path.outlineStroke", outline_stroke},
    {"object.path.offsetPath", offset_path},
    {"object.path.simplify", simplify},
    {"object.path.addAnchorPoints", add_anchor_points},
    {"object.path.divideObjectsBelow", divide_objects_below},
    {"object.path.splitIntoGrid", split_into_grid},
    {"object.path.cleanUp", clean_up_cmd},
};

}  // namespace

constinit const CommandGroup COMMANDS{"pathops", HANDLERS, {}};

}  // namespace tarnolite_engine::cmd::pathops
