// --autoplay tournament:N: a bot goes from the menu through the tournament's
// venue cards (to venue N), the opponent search and the bracket into each of
// the player's matches, throws through the ordinary swipe path, and when the
// tournament is over for the player prints one JSON line and ends the run.
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/services/automation.h"
#include "platform/ui/page_view.h"
#include "platform/ui/widgets.h"
#include "scenes/autoplay.h"
#include "scenes/swipe_bot.h"
#include "services/scene_flow.h"
#include "shell/menu_pages.h"
#include "state/global_data.h"
#include "state/venues.h"
#include "versus/championships_controller.h"
#include "versus/cs_match_core.h"

namespace swish {

namespace {

// Any other status, END included, gives "NONE"; that is why the stage is taken at a match's result
// and not at the end.
const char* StageName(CSStatus s) {
    switch (s) {
        case CSStatus::QUARTERFINAL:
            return "QUARTERFINAL";
        case CSStatus::SEMIFINAL:
            return "SEMIFINAL";
        case CSStatus::FINAL:
            return "FINAL";
        default:
            return "NONE";
    }
}

// The active object of a name in the scene shown, or null.
eng::GameObject* Shown(const char* name) {
    eng::GameObject* go = eng::GameObject::Find(name);
    return go && go->activeInHierarchy() ? go : nullptr;
}

// Keeps no script of steps: each Update looks at which scene and panels are up and does at most
// one thing, so slow loads only make it wait. The few flags remember what the screens can't tell,
// such as a card already tapped or a result already noted.
class TournamentBot : public eng::Component {
public:
    // Counted from 1: cards and match scenes are named with it, while pages and entry fees are
    // indexed by venue - 1.
    int venue = 1;
    /// Game seconds after which the bot gives up (a stuck run must not hang a test).
    double limit = 3600.0;

    void OnEnable() override {
        // Keeps the last value sent; it starts false, so nothing is thrown before the first event.
        Listen(GameController::EventGameStart, [this](bool open) { throwingOpen_ = open; });
    }

    bool MayThrow() const {
        GameController* c = GameController::share.get();
        return throwingOpen_ && c && !c->IsTimeOut() && !c->IsPause();
    }

    void Update() override {
        if (done_) return;
        // Ends with status 1 and no JSON line, unlike the other endings.
        if (eng::Time::unscaledTime > limit) return Finish("the tournament did not end in time", 1);
        GlobalData* gd = GlobalData::share.get();
        eng::Scene* scene = eng::SceneManager::GetActiveScene();
        if (!gd || !scene) return;
        // Comes before the release below, so a cooldown would also hold back a finger that is
        // still down.
        if (pressCooldown_ > 0.f) {
            pressCooldown_ -= eng::Time::unscaledDeltaTime;
            return;
        }
        // Lifts the finger where it went down, then waits 0.4 s for the screen to react before
        // looking again.
        if (tapUp_) {
            eng::Input::Queue(eng::Input::Kind::Up, tapAt_);
            tapUp_ = false;
            pressCooldown_ = 0.4f;
            return;
        }
        if (scene->name() == "MenuScene")
            Menu(gd);
        else if (scene->name() == "S" + std::to_string(venue))
            Match();
    }

private:
    // A tap on a UI element, down this frame and up the next, through the input queue.
    void Tap(eng::GameObject* go) {
        if (!eng::ScreenCentre(go, &tapAt_)) return;
        eng::Input::Queue(eng::Input::Kind::Down, tapAt_);
        tapUp_ = true;
    }

    void Menu(GlobalData* gd) {
        CSMatchCore* core = CSMatchCore::Live();
        int fee = gd->GetTouramentEntryFee(venue - 1);
        if (Shown("CS_Bracket") && core) {
            if (!feeSeen_) {
                feeSeen_ = true;
                // The baseline for the prize, taken at the first sight of the bracket only; the
                // bracket shows again between matches and must not move it.
                coinsAfterFee_ = gd->GetUserMoney(MoneyType::Coin);
            }
            // Knocked out or finished: the bracket offers only its back button.
            if (eng::GameObject* back = Shown("Btn_CSBracketBack")) {
                (void)back;
                Report(gd, core, fee);
            }
            return;
        }
        if (Shown("CS_Search")) return;
        if (Shown("CSSelectPanel") && !chosen_) {
            auto* row = eng::GameObject::Find("CSSelect_Row");
            auto* view = row ? row->GetComponent<eng::PageView>() : nullptr;
            if (!view) return;
            // One page per tap, and the page is read again after each. For venue 3 the target page
            // is 2, so from page 0 it taps next twice.
            if (view->currentPage() < venue - 1) return Tap(Shown("Btn_PageNext"));
            if (view->currentPage() > venue - 1) return Tap(Shown("Btn_PagePrev"));
            // The right page may still be sliding, and a tap would miss the card. At rest the
            // offset is -pageSpacing * (venue - 1): with a spacing of 400 and venue 3 that is
            // -800, so the sum is 0; at -790 it is 10 and the bot waits.
            if (view->dragging() ||
                std::abs(view->offset() + view->pageSpacing * (venue - 1)) > 2.f)
                return;
            // Read before the tap, so that a tap that led nowhere can later be told from a lack of
            // coins.
            coinsBefore_ = gd->GetUserMoney(MoneyType::Coin);
            chosen_ = true;
            Tap(Shown(("CSCard_" + std::to_string(venue)).c_str()));
            pressCooldown_ = 0.f;
            return;
        }
        if (chosen_ && !core && !Shown("CS_Match")) {
            // Frames spent in the cooldown don't count, since Update returns before reaching this.
            if (++waitFrames_ < 30) return;
            // The tap went astray: try again.
            if (coinsBefore_ >= fee) {
                // Sends the next Update back to choosing the card. Having exactly the fee counts
                // as enough.
                chosen_ = false;
                waitFrames_ = 0;
                return;
            }
            // Too few coins: the card opened the coin shop instead (when the scene has one).
            nlohmann::ordered_json j;
            j["venue"] = venue;
            j["fee"] = fee;
            j["coins_before"] = coinsBefore_;
            j["coins_after"] = gd->GetUserMoney(MoneyType::Coin);
            j["shop_opened"] = static_cast<bool>(Shown("Shop"));
            j["reason"] = "not enough coins";
            Print(j);
            return;
        }
        if (!chosen_ && Shown("MainMenuPanel")) Tap(Shown("Btn_Tournament"));
    }

    void Match() {
        auto* c = dynamic_cast<ChampionshipsController*>(GameController::share.get());
        if (!c) return;
        if (Shown("CSGameOverPanel")) {
            // The panel stays up for many frames; the flag lets each showing add one entry.
            if (!matchRecorded_) {
                matchRecorded_ = true;
                CSMatchCore* core = CSMatchCore::Live();
                stage_ = core ? core->Status() : CSStatus::NONE;
                // Player first: "2:1" means the player won two and the competitor one.
                sets_.push_back(std::to_string(c->_playerWinTimes) + ":" +
                                std::to_string(c->_competitorWinTimes));
            }
        } else {
            // Cleared once a match runs without the panel, which readies the flag for the next
            // result.
            matchRecorded_ = false;
        }
    }

    void Report(GlobalData* gd, CSMatchCore* core, int fee) {
        nlohmann::ordered_json j;
        j["venue"] = venue;
        j["fee"] = fee;
        j["stage_reached"] = StageName(stage_);
        j["sets"] = sets_;
        j["champion"] = core->Status() == CSStatus::END && core->ChallengeSuccess();
        int coins = gd->GetUserMoney(MoneyType::Coin);
        // With 500 coins before, 400 at the first bracket and 1400 now, the prize is 1000; the fee
        // doesn't lower it.
        j["prize"] = coins - coinsAfterFee_;
        j["coins_before"] = coinsBefore_;
        j["coins_after"] = coins;
        AddThrowCounts(j);
        AddPlayFigures(j);
        Print(j);
    }

    void Print(const nlohmann::ordered_json& j) {
        // Set first, so that Updates still running before the quit takes effect print no second
        // line.
        done_ = true;
        eng::Autoplay::Report(j.dump());
        eng::AppControl::RequestQuit(0);
    }

    void Finish(const std::string& why, int status) {
        eng::Log::Error("autoplay tournament: " + why);
        done_ = true;
        eng::AppControl::RequestQuit(status);
    }

    bool done_ = false, chosen_ = false, feeSeen_ = false, matchRecorded_ = false,
         throwingOpen_ = false, tapUp_ = false;
    // Starts above zero, so the bot's first action waits half a second.
    float pressCooldown_ = 0.5f;
    int waitFrames_ = 0;
    eng::Vec2 tapAt_{0.f};
    int coinsBefore_ = 0, coinsAfterFee_ = 0;
    CSStatus stage_ = CSStatus::NONE;
    std::vector<std::string> sets_;
};

}  // namespace

void RegisterTournamentAutoplay() {
    for (int n = 1; n <= VenueCount(); ++n)
        eng::Autoplay::Register("tournament:" + std::to_string(n), [n] {
            // Runs when the mode is started, not when it is registered, so the shared state has to
            // be checked here.
            if (!GlobalData::share || !GameSceneManager::share) {
                eng::Log::Error(
                    "autoplay tournament: the start scene has not made the shared state");
                eng::AppControl::RequestQuit(1);
                return;
            }
            // The bot starts at the menu, as a returning player does.
            StartSceneCore::entryChosen = true;
            GameSceneManager::share->GotoMainMenuScene(MenuType::Main);
            eng::GameObject* go = eng::GameObject::Create("TournamentAutoplay");
            auto* bot = go->AddComponent<TournamentBot>();
            bot->venue = n;
            auto* swipe = go->AddComponent<SwipeBot>();
            swipe->skill = eng::Autoplay::skill;
            // A handle, not a bare pointer, so the check in the lambda fails once the bot is gone.
            eng::Handle<TournamentBot> hb = bot;
            swipe->mayThrow = [hb] { return hb && hb->MayThrow(); };
            // The bot has to outlive the loads between the menu and each match scene, as its flags
            // and set results span the whole tournament.
            eng::GameObject::DontDestroyOnLoad(go);
            // Zeroes the throw and goal counts, so the summary covers all the matches of this run
            // together.
            WatchEnergy();
        });
}

}  // namespace swish
