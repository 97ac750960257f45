#pragma once
// A versus match in a real venue as the program builds it: the game registered,
// the shared state made, `prepare` run on it (short matches, a tournament's
// state), then venue S1 loaded in `mode`.
#include <functional>

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "rules/game_controller.h"
#include "scenes/registry.h"
#include "scenes/start_scene.h"
#include "state/global_data.h"
#include "support/engine_fixture.h"

class RealVenueTest : public EngineTest {
protected:
    swish::GlobalData* gd = nullptr;

    /// The controller the venue made, or null when the venue did not load.
    swish::GameController* EnterVenue(swish::ControllerMode mode,
                                      const std::function<void()>& prepare) {
        eng::AudioBackend::Install(nullptr);
        eng::Screen::width = 540;
        eng::Screen::height = 960;
        swish::RegisterGame();
        gd = swish::CreateSharedState();
        Frames(1);
        prepare();
        gd->_playModel = mode;
        gd->SetGameSceneID(1);
        if (!eng::SceneManager::LoadScene("S1")) return nullptr;
        eng::Engine::Get().Frame(0.f);
        Frames(2);
        return swish::GameController::share.get();
    }
};
