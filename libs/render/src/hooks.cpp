#include "tarnolite/render/hooks.hpp"

namespace tarnolite_render {

RenderHooks& hooks() {
    static RenderHooks instance;
    return instance;
}

}  // namespace tarnolite_render
