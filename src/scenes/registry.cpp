#include "scenes/registry.h"

#include <string>

#include "platform/core/scene.h"
#include "scenes/game_scene.h"
#include "scenes/practice.h"
#include "scenes/start_scene.h"
#include "scenes/venue.h"

namespace swish {

void RegisterGame() {
    RegisterStartScene();
    RegisterShooterTemplates();
    eng::Resources::Register("Prefabs/Ball", [] { return BuildBall(); });
    for (int n = 1; n <= 5; ++n)
        eng::SceneManager::Register("S" + std::to_string(n), [n] {
            BuildGameScene(n);
            BuildPractice();
        });
}

}  // namespace swish
