#include "scenes/autoplay_challenge.h"

#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/services/automation.h"
#include "platform/ui/widgets.h"
#include "rules/challenge_controller.h"
#include "rules/task.h"
#include "scenes/autoplay.h"
#include "scenes/swipe_bot.h"
#include "services/ad_manager.h"
#include "services/scene_flow.h"
#include "shell/menu_pages.h"
#include "shell/task_panel.h"
#include "state/global_data.h"

namespace swish {

namespace {

bool ThrowingOpen() {
    GameController* c = GameController::share.get();
    return c && !c->IsTimeOut() && !c->IsPause();
}

// Whether the bot has reached its throw cap and now misses on purpose.
bool Capped() {
    auto* bot = eng::GameObject::FindObjectOfType<SwipeBot>();
    return bot && bot->capped();
}

bool Active(const char* name) {
    eng::GameObject* go = eng::GameObject::Find(name);
    return go && go->activeInHierarchy();
}

void Print(const nlohmann::ordered_json& j) {
    eng::Autoplay::Report(j.dump());
}

// Whether a finger at the button's centre reaches it (not scrolled out of its list,
// not covered).
bool Reachable(eng::Button* b) {
    auto* rt = b->GetComponent<eng::RectTransform>();
    if (!rt) return false;
    eng::Vec4 r = rt->CanvasRect();
    return eng::ButtonAt({r.x + r.z * 0.5f, r.y + r.w * 0.5f}) == b;
}

// Taps buttons as a person would: one at a time, a moment after it shows, with a finger
// at its centre through the input path (so a recording of the run holds every tap).
class ButtonHand {
public:
    /// Taps `name` once it has been on screen for a short while; true when tapped.
    bool Press(const char* name) {
        eng::Button* b = eng::FindButton(name);
        if (!b) {
            if (waiting_ == name) waiting_.clear();
            return false;
        }
        if (waiting_ != name) {
            waiting_ = name;
            shown_ = 0.f;
        }
        shown_ += eng::Time::unscaledDeltaTime;
        if (shown_ < 0.4f || !Reachable(b)) return false;
        waiting_.clear();
        return eng::TapCentre(b->gameObject());
    }

private:
    std::string waiting_;
    float shown_ = 0.f;
};

// A person closes a full-screen ad before going on (ads close by themselves only without a
// window). True while an ad is up.
bool CloseAd(ButtonHand* hand) {
    if (!AdOverlay::AnyOnScreen()) return false;
    auto* ad = eng::GameObject::FindObjectOfType<AdOverlay>();
    if (!ad) return true;
    for (eng::Button* b : ad->gameObject()->GetComponentsInChildren<eng::Button>())
        if (b->gameObject()->activeInHierarchy()) hand->Press(b->gameObject()->name().c_str());
    return true;
}

eng::GameObject* StartBot(const char* name) {
    eng::GameObject* go = eng::GameObject::Create(name);
    auto* bot = go->AddComponent<SwipeBot>();
    bot->skill = eng::Autoplay::skill;
    bot->maxShots = eng::Autoplay::maxShots;
    bot->mayThrow = ThrowingOpen;
    eng::GameObject::DontDestroyOnLoad(go);
    return go;
}

// Plays the ladder from the saved checkpoint until a level is failed.
class ChallengeDriver : public eng::Component {
public:
    int startCoins = 0;
    /// The level the ladder was entered at (the checkpoint's next level).
    int firstLevel = 0;
    bool reported = false;
    ButtonHand hand;

    void Update() override {
        if (reported) return;
        if (CloseAd(&hand)) return;
        auto* c = dynamic_cast<ChallengeController*>(GameController::share.get());
        if (!c || !Active("ChallengeMenu")) return;
        if (firstLevel == 0) firstLevel = c->_currentLevel;
        if (c->_state == ChallengeState::FAILED) {
            // The failure screen's buttons are up: the run is over.
            if (!eng::FindButton("Btn_ChallengeRetry")) return;
            Report(*c);
            return;
        }
        hand.Press("Btn_ChallengePlay");
    }

    void Report(const ChallengeController& c) {
        reported = true;
        GlobalData* gd = GlobalData::share.get();
        ChallengeProgress cp = gd ? gd->GetChallengeProgress() : ChallengeProgress{};
        nlohmann::ordered_json j;
        // The ladder is climbed one level after the other: all before the failed one were cleared.
        j["levels_cleared"] = c._currentLevel - firstLevel;
        j["last_level"] = c._currentLevel;
        j["total_score"] = c.GetScore();
        j["checkpoint_level"] = cp.level;
        j["checkpoint_score"] = cp.score;
        j["coins_paid"] = gd ? gd->GetUserMoney(MoneyType::Coin) - startCoins : 0;
        j["capped"] = Capped();
        AddPlayFigures(j);
        Print(j);
        eng::AppControl::RequestQuit(0);
    }
};

const char* BonusName(TaskBonusType t) {
    switch (t) {
        case TaskBonusType::Coin:
            return "Coin";
        case TaskBonusType::Cash:
            return "Cash";
        case TaskBonusType::Xp:
            return "Xp";
        default:
            return "None";
    }
}

// Starts mission `id` from the list and plays it to its success or failure screen.
class MissionDriver : public eng::Component {
public:
    int id = 0;
    int startCoins = 0;  // before the mission: the game's own pay is the difference
    bool entered = false, started = false, reported = false;
    ButtonHand hand;

    void Update() override {
        if (reported) return;
        if (!entered) {
            // The catalogue is complete once the start scene has come alive.
            entered = true;
            if (!Task::all.count(id)) {
                std::fprintf(stderr, "swish: mission %d is not in the catalogue\n", id);
                reported = true;
                eng::AppControl::RequestQuit(2);
                return;
            }
            return;
        }
        if (CloseAd(&hand)) return;
        if (!started) {
            // From the main menu to the mission list, as a player goes.
            if (Active("MainMenuPanel") && !Active("MissionsPanel"))
                hand.Press("Btn_Missions");
            else
                StartFromList();
            return;
        }
        auto* c = dynamic_cast<SingleModelController*>(GameController::share.get());
        if (!c) return;
        if (Active("MissionSucceed") || Active("MissionFailed")) {
            Report(*c);
            return;
        }
        if (hand.Press("Btn_MissionPlay")) return;
        if (hand.Press("Btn_NoUse")) return;
        // A mission played in the challenge climbs the ladder until it is decided.
        if (Active("ChallengeMenu")) hand.Press("Btn_ChallengePlay");
    }

    void StartFromList() {
        auto* list = eng::GameObject::FindObjectOfType<TaskPanel>();
        if (!list || !list->gameObject()->activeInHierarchy()) return;
        std::string row = "Btn_TaskGo_" + std::to_string(id);
        eng::Button* go = eng::FindButton(row);
        if (go && !Reachable(go)) {
            ScrollTowards(go);
            return;
        }
        if (go) {
            if (hand.Press(row.c_str())) started = true;
            return;
        }
        // Not in the block the list shows now (or already closed): no row to tap, so it is
        // started as its row would start it (the balance tools measure every mission). A
        // replay's watching bot starts it the same way, so the replay still follows.
        eng::Log::Info("mission " + std::to_string(id) +
                       " is not on the list now; starting it directly");
        started = true;
        list->GoTask(Task::all[id]);
    }

    // Drags the list by a finger so that the row comes into view.
    void ScrollTowards(eng::Button* go) {
        if (dragFrames_ > 0) {
            --dragFrames_;
            return;
        }
        eng::GameObject* view = eng::GameObject::Find("MissionsView");
        eng::Vec2 mid, target;
        if (!view || !eng::ScreenCentre(view, &mid) ||
            !eng::ScreenCentre(go->gameObject(), &target))
            return;
        // Rows below the middle come up with a drag upwards (y grows upwards on screen).
        const float step = target.y < mid.y ? 120.f : -120.f;
        eng::Input::Queue(eng::Input::Kind::Down, mid);
        for (int i = 1; i <= 4; ++i)
            eng::Input::Queue(eng::Input::Kind::Move, {mid.x, mid.y + step * i / 4.f});
        eng::Input::Queue(eng::Input::Kind::Up, {mid.x, mid.y + step});
        dragFrames_ = 30;  // let the list come to rest before looking again
    }

    void Report(const SingleModelController& c) {
        reported = true;
        auto task = Task::all[id];
        nlohmann::ordered_json j;
        j["mission"] = id;
        j["finished"] = task && task->Finished();
        j["score"] = c.GetScore();
        j["reward_type"] = task ? BonusName(task->bonusType) : "None";
        j["reward_count"] = task ? task->bonusCount : 0;
        j["capped"] = Capped();
        // What the game itself paid; the mission's reward is collected from the list later.
        GlobalData* gd = GlobalData::share.get();
        j["coins_paid"] = gd ? gd->GetUserMoney(MoneyType::Coin) - startCoins : 0;
        AddPlayFigures(j);
        Print(j);
        eng::AppControl::RequestQuit(0);
    }

private:
    int dragFrames_ = 0;  // frames left for the list to settle after a drag
};

bool EnterChallenge() {
    if (!GlobalData::share || !GameSceneManager::share) return false;
    StartSceneCore::entryChosen = true;
    SinglePlayerPage::ChooseMode(static_cast<int>(SingleType::CHALLENGE));
    return true;
}

}  // namespace

void RegisterChallengeAutoplay() {
    eng::PlayModes::Register("challenge", [] { EnterChallenge(); });
    eng::Autoplay::Register("challenge", [] {
        if (!EnterChallenge()) return;
        eng::GameObject* go = StartBot("ChallengeAutoplay");
        go->AddComponent<ChallengeDriver>()->startCoins =
            GlobalData::share->GetUserMoney(MoneyType::Coin);
        WatchEnergy();
    });
    // One mode per mission of the catalogue the game ships.
    const size_t n = LoadMissionCatalogue().size();
    for (size_t i = 1; i <= n; ++i) {
        int id = static_cast<int>(i);
        eng::Autoplay::Register("mission:" + std::to_string(id), [id] {
            if (!GlobalData::share || !GameSceneManager::share) return;
            StartSceneCore::entryChosen = true;
            eng::GameObject* go = StartBot("MissionAutoplay");
            auto* driver = go->AddComponent<MissionDriver>();
            driver->id = id;
            driver->startCoins = GlobalData::share->GetUserMoney(MoneyType::Coin);
            WatchEnergy();
            // The bot starts at the main menu and walks to the list from there.
            GameSceneManager::share->GotoMainMenuScene(MenuType::Main);
        });
    }
}

}  // namespace swish
