#include "scenes/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/services/automation.h"
#include "platform/ui/widgets.h"
#include "rules/single_model_controller.h"
#include "scenes/single_scene.h"
#include "scenes/swipe_bot.h"
#include "shooting/shoot_base.h"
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
    bool reported = false;
    // The energy bonus's periods: when X2 lit (seconds of play, the goal streak then),
    // when it went out, and how long after the last goal.
    nlohmann::ordered_json x2 = nlohmann::ordered_json::array();
    bool x2On = false;
    int goals = 0;
    float lastGoalAt = 0.f;

    void OnEnable() override {
        Listen(ShootBase::EventOnGoal, [this](GoalType, ShootBase*) {
            ++goals;
            lastGoalAt = eng::Time::time;
        });
    }

    void WatchEnergy(const SingleModelController& c) {
        bool on = c._player.EnergyBonus();
        if (on == x2On) return;
        x2On = on;
        if (on) {
            nlohmann::ordered_json p;
            p["lit_at_s"] = std::round(eng::Time::time * 10.f) / 10.f;
            p["streak"] = c._combs;
            p["goal"] = goals;
            x2.push_back(p);
        } else if (!x2.empty()) {
            x2.back()["out_at_s"] = std::round(eng::Time::time * 10.f) / 10.f;
            x2.back()["after_last_goal_s"] = std::round((eng::Time::time - lastGoalAt) * 10.f) / 10.f;
        }
    }

    void Update() override {
        if (reported) return;
        if (auto* sc = dynamic_cast<SingleModelController*>(GameController::share.get())) WatchEnergy(*sc);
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
        j["x2"] = x2;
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
            go->AddComponent<AutoplayDriver>()->mode = mode;
            eng::GameObject::DontDestroyOnLoad(go);
        });
    }
}

}  // namespace swish
