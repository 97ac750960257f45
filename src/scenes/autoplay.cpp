#include "scenes/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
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

std::string g_mode;  // the single-player mode being played by a bot or from --play
eng::Handle<SwipeBot> g_bot;  // the bot playing it, if one does

// Taps a button with the finger, at its centre, as a person would (and as a
// recording of the run will show).
void Tap(eng::Button* b) {
    auto* rt = b->gameObject()->GetComponent<eng::RectTransform>();
    if (!rt) return;
    eng::Vec4 r = rt->CanvasRect();
    float s = eng::Canvas::Scale();
    eng::Vec2 centre{(r.x + r.z * 0.5f) * s, (r.y + r.w * 0.5f) * s};
    eng::Input::Queue(eng::Input::Kind::Down, centre);
    eng::Input::Queue(eng::Input::Kind::Up, centre);
}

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
                Tap(no);
                tapped_ = true;
                return;
            }
        }
        tapped_ = false;
        eng::GameObject* over = eng::GameObject::Find("GameOverMenu");
        if (!over || SingleGameSummary().empty()) return;
        reported = true;
        std::printf("%s\n", SingleGameSummary().c_str());
        std::fflush(stdout);
        eng::AppControl::RequestQuit(0);
    }

private:
    bool tapped_ = false;
};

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
        j["play_seconds"] = std::round(eng::Time::unscaledTime * 100.f) / 100.f;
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
            EnterSingleMode(mode);
        });
        eng::Autoplay::Register(mode, [mode] {
            g_mode = mode;
            if (!EnterSingleMode(mode)) return;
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
