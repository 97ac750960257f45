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
#include "services/scene_flow.h"
#include "shell/menu_pages.h"
#include "shooting/shoot_base.h"
#include "state/global_data.h"
#include "versus/multi_model_controller.h"

namespace swish {

namespace {
const char* kModes[] = {"arcade", "freethrow", "notmiss", "timeattack", "threepoint"};

std::string g_mode;           // the single-player mode being played by a bot or from --play
eng::Handle<SwipeBot> g_bot;  // the bot playing it, if one does

// Watches the game for the bot: answers the offer and reports the result.
class AutoplayDriver : public eng::Component {
public:
    bool reported = false;

    void Update() override {
        if (reported) return;
        if (eng::GameObject* offer = eng::GameObject::Find("ExtraMenu")) {
            (void)offer;
            // One tap at a time: the next frame shows whether it was taken.
            if (eng::Button* no = eng::FindButton("Btn_NoUse"); no && !tapped_) {
                // A finger's tap, as a person would (and as a recording of the run shows).
                eng::TapCentre(no->gameObject());
                tapped_ = true;
                return;
            }
        }
        tapped_ = false;
        eng::GameObject* over = eng::GameObject::Find("GameOverMenu");
        if (!over || SingleGameSummary().empty()) return;
        reported = true;
        eng::Autoplay::Report(SingleGameSummary());
        eng::AppControl::RequestQuit(0);
    }

private:
    bool tapped_ = false;
};

// The energy bonus's periods in the game being played, for the summary line: when X2 lit
// (seconds of play, the goal streak and the goal count then), when it went out, and how
// long after the last goal.
nlohmann::ordered_json g_x2 = nlohmann::ordered_json::array();
// The player's throws and goals since the watch started (versus records keep no such count).
int g_throws = 0, g_goals = 0;

// The player's record in the match being played, single-player or versus.
const GamePlayer* PlayersRecord() {
    // Asked every frame; the controller changes only with the scene.
    static eng::Handle<GameController> seen;
    static const GamePlayer* record = nullptr;
    GameController* g = GameController::share.get();
    if (g && seen.get() == g) return record;
    record = nullptr;
    if (auto* c = dynamic_cast<SingleModelController*>(g))
        record = &c->_player;
    else if (auto* c = dynamic_cast<MultiModelController*>(g))
        record = &c->_player;
    seen = g;
    return record;
}

int CurrentStreak() {
    auto* c = dynamic_cast<SingleModelController*>(GameController::share.get());
    return c ? c->_combs : 0;
}

class EnergyWatch : public eng::Component {
public:
    void OnEnable() override {
        // Only the player's: a versus match has a competitor shooting too.
        Listen(ShootBase::EventShoot, [](ShootBase* s) {
            if (!s || s->SType() == ShootorType::PLAYER) ++g_throws;
        });
        Listen(ShootBase::EventOnGoal, [this](GoalType, ShootBase* s) {
            if (s && s->SType() != ShootorType::PLAYER) return;
            ++goals_;
            ++g_goals;
            lastGoalAt_ = eng::Time::unscaledTime;
        });
    }
    void Update() override {
        const GamePlayer* p = PlayersRecord();
        if (!p) {
            // A new match (a tournament plays several) starts with the bonus out.
            on_ = false;
            return;
        }
        bool on = p->EnergyBonus();
        if (on == on_) return;
        on_ = on;
        auto tenths = [](float s) { return std::round(static_cast<double>(s) * 10.0) / 10.0; };
        if (on) {
            nlohmann::ordered_json e;
            e["lit_at_s"] = tenths(eng::Time::unscaledTime);
            e["streak"] = CurrentStreak();
            e["goal"] = goals_;
            g_x2.push_back(e);
        } else if (!g_x2.empty()) {
            g_x2.back()["out_at_s"] = tenths(eng::Time::unscaledTime);
            g_x2.back()["after_last_goal_s"] = tenths(eng::Time::unscaledTime - lastGoalAt_);
        }
    }

private:
    bool on_ = false;
    int goals_ = 0;
    float lastGoalAt_ = 0.f;
};
}  // namespace

void WatchEnergy() {
    g_x2 = nlohmann::ordered_json::array();
    g_throws = g_goals = 0;
    eng::GameObject* go = eng::GameObject::Create("EnergyWatch");
    go->AddComponent<EnergyWatch>();
    eng::GameObject::DontDestroyOnLoad(go);
}

void AddThrowCounts(nlohmann::ordered_json& j) {
    j["shots"] = g_throws;
    j["goals"] = g_goals;
}

void AddPlayFigures(nlohmann::ordered_json& j) {
    j["play_seconds"] = std::round(eng::Time::unscaledTime * 100.f) / 100.f;
    j["x2"] = g_x2;
}

namespace {
bool ThrowingOpen() {
    GameController* c = GameController::share.get();
    return c && !c->IsTimeOut() && !c->IsPause();
}
}  // namespace

std::string SingleGameSummary() {
    auto* c = dynamic_cast<SingleModelController*>(GameController::share.get());
    if (!c) return {};
    {
        const GamePlayer& p = c->_player;
        nlohmann::ordered_json j;
        j["mode"] = g_mode;
        j["score"] = p.Score();
        j["shots"] = p.Shots();
        j["goals"] = p.Goals();
        j["clear_goals"] = p.ClearGoals();
        j["hoop_goals"] = p.HoopGoals();
        j["max_combo"] = p.MaxCombs();
        j["coins_paid"] = c->GetReward();
        j["record"] = GlobalData::share ? GlobalData::share->GetSingleRecord(c->_singleType) : 0;
        // Whether the bot reached its cap of aimed throws and then missed on purpose.
        j["capped"] = g_bot && g_bot->capped();
        // Game time from the first frame to the result, for rates such as coins a minute.
        AddPlayFigures(j);
        return j.dump();
    }
}

bool EnterSingleMode(const std::string& mode) {
    SingleType t = SingleTypeFromName(mode);
    if (t == SingleType::NONE || !GlobalData::share || !GameSceneManager::share) return false;
    // The same path as the single-player page's mode buttons.
    StartSceneCore::entryChosen = true;
    SinglePlayerPage::ChooseMode(static_cast<int>(t));
    return true;
}

void RegisterPlayModes() {
    eng::AppControl::summary = SingleGameSummary;
    for (const char* m : kModes) {
        std::string mode = m;
        eng::PlayModes::Register(mode, [mode] {
            g_mode = mode;
            if (EnterSingleMode(mode)) WatchEnergy();
        });
        eng::Autoplay::Register(mode, [mode] {
            g_mode = mode;
            if (!EnterSingleMode(mode)) return;
            WatchEnergy();
            eng::GameObject* go = eng::GameObject::Create("Autoplay");
            auto* bot = go->AddComponent<SwipeBot>();
            bot->skill = eng::Autoplay::skill;
            bot->mayThrow = ThrowingOpen;
            bot->maxShots = eng::Autoplay::maxShots;
            g_bot = bot;
            go->AddComponent<AutoplayDriver>();
            eng::GameObject::DontDestroyOnLoad(go);
        });
    }
}

}  // namespace swish
