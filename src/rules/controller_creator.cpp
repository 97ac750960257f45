/*
 * Picks the controller template that matches GlobalData's play mode and instantiates it at the
 * origin when the component starts.
 */
#include "rules/controller_creator.h"

#include "state/global_data.h"

namespace swish {

const eng::Prefab* ControllerCreator::Choose() const {
    if (!GlobalData::share) return nullptr;
    switch (GlobalData::share->_playModel) {
        case ControllerMode::NewGuide:
            return &_newGuideController;
        case ControllerMode::Classic:
            return &_classicController;
        case ControllerMode::Tourament:
            return &_touramentController;
        case ControllerMode::Single:
            return &_singleController;
        default:
            return nullptr;
    }
}

void ControllerCreator::Start() {
    const eng::Prefab* p = Choose();
    // Two cases create nothing: a null pointer, from missing GlobalData or a mode without a case,
    // and a template left unset in the scene.
    if (!p || !*p) return;
    eng::Instantiate(*p, eng::Vec3(0.f), eng::QuatIdentity());
}

}  // namespace swish
