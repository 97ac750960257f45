#include "scenes/autoplay.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/automation.h"
#include "platform/ui/widgets.h"
#include "rules/single_model_controller.h"
#include "scenes/single_scene.h"
#include "scenes/swipe_bot.h"
#include "shell/menu_pages.h"
#include "shell/scene_flow.h"
#include "state/global_data.h"

namespace swish {

namespace {
const char* kModes[] = {"arcade", "freethrow", "notmiss", "timeattack", "threepoint"};

// Watches the game for the bot: answers the offer and reports the result.
class AutoplayDriver : public eng::Component {
public:
    std::string mode;
    eng::Handle<SwipeBot> bot;
    bool reported = false;

    void Update() override {
        if (reported) return;
        if (eng::GameObject* offer = eng::GameObject::Find("ExtraMenu")) {
            (void)offer;
            if (eng::Button* no = eng::FindButton("Btn_NoUse")) no->Press();
        }
        auto* c = dynamic_cast<SingleModelController*>(GameController::share.get());
        eng::GameObject* over = eng::GameObject::Find("GameOverMenu");
        if (!c || !over) return;
        reported = true;
        const GamePlayer& p = c->_player;
        nlohmann::ordered_json j;
        j["mode"] = mode;
        j["score"] = p.Score();
        j["shots"] = p.Shots();
        j["goals"] = p.Goals();
        j["clear_goals"] = p.ClearGoals();
        j["hoop_goals"] = p.HoopGoals();
        j["max_combo"] = p.MaxCombs();
        j["coins_paid"] = c->GetReward();
        j["record"] = GlobalData::share ? GlobalData::share->GetSingleRecord(c->_singleType) : 0;
        j["capped"] = bot && bot->capped();
        std::printf("%s\n", j.dump().c_str());
        std::fflush(stdout);
        eng::AppControl::RequestQuit(0);
    }
};

bool ThrowingOpen() {
    GameController* c = GameController::share.get();
    return c && !c->IsTimeOut() && !c->IsPause();
}
}  // namespace

bool EnterSingleMode(const std::string& mode) {
    SingleType t = SingleTypeFromName(mode);
    if (t == SingleType::NONE || !GlobalData::share || !GameSceneManager::share) return false;
    // The same path as the single-player page's mode buttons.
    StartSceneCore::entryChosen = true;
    SinglePlayerPage::ChooseMode(static_cast<int>(t));
    return true;
}

void RegisterPlayModes() {
    for (const char* m : kModes) {
        std::string mode = m;
        eng::PlayModes::Register(mode, [mode] { EnterSingleMode(mode); });
        eng::Autoplay::Register(mode, [mode] {
            if (!EnterSingleMode(mode)) return;
            eng::GameObject* go = eng::GameObject::Create("Autoplay");
            auto* bot = go->AddComponent<SwipeBot>();
            bot->skill = eng::Autoplay::skill;
            bot->mayThrow = ThrowingOpen;
            bot->maxShots = eng::Autoplay::maxShots;
            auto* driver = go->AddComponent<AutoplayDriver>();
            driver->mode = mode;
            driver->bot = bot;
            eng::GameObject::DontDestroyOnLoad(go);
        });
    }
}

}  // namespace swish
