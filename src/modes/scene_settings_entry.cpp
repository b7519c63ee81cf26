// Start-up's entry for the scene's settings: the camera, the light, the depth test, the
// model's axis and whose the pointer is.
#include "modes/run_input.h"
#include "viewer/camera.h"
#include "viewer/camera_control.h"
#include "viewer/scene_state.h"

namespace {

void setUpSceneSettings(const Options &options) {
    // A full-window effect reads the pointer as its own; --orbit still gives it to the camera.
    pointerOwner().pointerBelongsToShader = options.fragmentOnly;
    if (options.cameraGiven) {
        setHomeCamera(options.camera);
    }
    // The plain run keeps its square frustum stretched over the window; every other run draws
    // a round thing round in a picture of any shape.
    cameraState().projectionFollowsAspect = !options.plainRun;
    static_cast<SceneSettings &>(scene()) = options.scene;
}

} // namespace

extern const Input sceneSettingsInput;
const Input sceneSettingsInput = [] {
    Input input;
    input.name = "scene settings";
    input.setUp = setUpSceneSettings;
    return input;
}();
