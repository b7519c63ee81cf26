// A run as a list of passes.
#include "program/passes.h"

RenderPass scenePass(const Stages &stages) {
    RenderPass pass;
    pass.stages = stages;
    return pass;
}
