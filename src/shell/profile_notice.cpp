/*
 * Warns over the current scene when the preferences store is read-only; a static flag shared by
 * all instances keeps the warning to one showing per run.
 */
#include "shell/profile_notice.h"

#include "platform/core/scene.h"
#include "platform/store/store.h"
#include "services/dialogs.h"

namespace swish {

bool ProfileNotice::shown = false;

void ProfileNotice::Start() {
    if (shown || !eng::PlayerPrefs::Store().readOnly()) return;
    // The start and loading screens pass too quickly to be read.
    eng::Scene* scene = eng::SceneManager::GetActiveScene();
    if (!scene || scene->name() == "StartScene" || scene->name() == "LoadingScene") return;
    eng::Prefab tpl = eng::Resources::Load(kMessageDialogTemplate);
    // The flag is set only once a dialog has come up, so a missing template or a failed show
    // leaves the notice to a later Start.
    if (tpl && ShowMessageDialog(tpl, transform(),
                                 "Progress will not be saved:\nthe profile is read-only"))
        shown = true;
}

}  // namespace swish
