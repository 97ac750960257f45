/*
 * Registers an autoplay mode for each venue and plays it with two components on one object that
 * outlives scene changes. SwipeBot gets a skill and a test for when it may throw; WagerDriver
 * polls the scene from Update, taps its way to the venue's card and then waits for the over panel.
 * Its flags record how far it has come, and either ending, a finished match or a purse too small
 * for the fee, goes through Print, which reports and asks the program to quit.
 */
#include "scenes/autoplay_wager.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/services/automation.h"
#include "platform/ui/page_view.h"
#include "platform/ui/widgets.h"
#include "scenes/autoplay.h"
#include "scenes/swipe_bot.h"
#include "services/scene_flow.h"
#include "shell/menu_pages.h"
#include "state/global_data.h"
#include "state/venues.h"
#include "versus/classic_model_controller.h"
#include "versus/classic_scene_pages.h"

namespace swish {

namespace {

// A missing object counts as not shown, and so does one whose parent is switched off.
bool Shown(const char* name) {
    eng::GameObject* go = eng::GameObject::Find(name);
    return go && go->activeInHierarchy();
}

int Coins() {
    return GlobalData::share ? GlobalData::share->GetUserMoney(MoneyType::Coin) : 0;
}

// A finger tap at the middle of a button, through the ordinary input path.
void Tap(eng::Button* b) {
    if (b) eng::TapCentre(b->gameObject());
}

// Walks the menu to the venue's card, then watches the match and reports its end.
class WagerDriver : public eng::Component {
public:
    int venue = 1;  // 1..VenueCount()

    // The over panel is looked for before the picked_ test, because the match ends after the card
    // was picked.
    void Update() override {
        if (done_) return;
        // Unscaled time keeps the pauses running when the game's time scale is zero.
        wait_ -= eng::Time::unscaledDeltaTime;
        if (wait_ > 0.f) return;
        GlobalData* gd = GlobalData::share.get();
        if (!gd) return;
        if (auto* c = dynamic_cast<ClassicModelController*>(GameController::share.get());
            c && Shown("ClassicOverPanel")) {
            Report(c);
            return;
        }
        if (picked_) return;
        auto* pages = eng::GameObject::FindObjectOfType<ClassicScenePageManager>();
        if (pages && pages->pageView && !pages->pages.empty()) {
            PickVenue(gd, pages);
            return;
        }
        if (eng::Button* b = eng::FindButton("Btn_WagerMatch")) {
            // The button can be tapped again every half second until the venue page is found, so
            // the purse is noted on the first tap alone.
            if (coinsBefore_ < 0) coinsBefore_ = Coins();
            Tap(b);
            wait_ = 0.5f;
        }
    }

private:
    void PickVenue(GlobalData* gd, ClassicScenePageManager* pages) {
        eng::PageView* row = pages->pageView.get();
        int want = venue - 1;
        if (row->currentPage() < want) {
            // Page on as a person would, one card at a time.
            if (eng::Button* next = eng::FindButton("Btn_PageNext")) Tap(next);
            wait_ = 0.6f;
            return;
        }
        if (coinsBefore_ < 0) coinsBefore_ = Coins();
        fee_ = gd->GetClassicEntryFee(want);
        ScenePage* card = static_cast<size_t>(want) < pages->pages.size()
                              ? pages->pages[static_cast<size_t>(want)].get()
                              : nullptr;
        eng::Button* b = card ? card->GetComponent<eng::Button>() : nullptr;
        if (!b) return;
        // The row must have come to rest on the card before it is tapped.
        if (std::fabs(row->offset() + row->pageSpacing * static_cast<float>(want)) > 1.f) return;
        if (!tapped_) {
            Tap(b);
            tapped_ = true;
            wait_ = 0.3f;  // the tap lands over the next two frames
            return;
        }
        // From here Update watches for the over panel and taps nothing more.
        picked_ = true;
        if (Coins() < fee_) {
            // The venue page sends a short purse to the coin shop.
            nlohmann::ordered_json j;
            j["venue"] = venue;
            j["fee"] = fee_;
            j["coins_before"] = coinsBefore_;
            j["coins_after"] = Coins();
            j["shop_opened"] = Shown("Shop");
            j["reason"] = "not enough coins";
            Print(j);
        }
    }

    void Report(ClassicModelController* c) {
        nlohmann::ordered_json j;
        j["venue"] = venue;
        j["fee"] = fee_;
        j["player_score"] = c->_player.Score();
        j["competitor_score"] = c->_competitor.Score();
        j["overtimes"] = c->Overtimes();
        j["won"] = c->IsPlayerWin();
        j["coins_before"] = coinsBefore_;
        j["coins_after"] = Coins();
        AddThrowCounts(j);
        AddPlayFigures(j);
        Print(j);
    }

    void Print(const nlohmann::ordered_json& j) {
        // Set before the report, so frames that still run before the quit takes effect cannot
        // report twice.
        done_ = true;
        eng::Autoplay::Report(j.dump());
        eng::AppControl::RequestQuit(0);
    }

    bool done_ = false, picked_ = false, tapped_ = false;
    float wait_ = 0.5f;
    // -1 means the purse has not been read yet, since 0 is a real balance.
    int coinsBefore_ = -1, fee_ = 0;
};

bool ThrowingOpen() {
    GameController* c = GameController::share.get();
    return c && !c->IsTimeOut() && !c->IsPause();
}

}  // namespace

void RegisterWagerAutoplay() {
    for (int n = 1; n <= VenueCount(); ++n)
        eng::Autoplay::Register("wager:" + std::to_string(n), [n] {
            if (!GameSceneManager::share) return;
            StartSceneCore::entryChosen = true;
            eng::GameObject* go = eng::GameObject::Create("WagerAutoplay");
            auto* bot = go->AddComponent<SwipeBot>();
            bot->skill = eng::Autoplay::skill;
            bot->mayThrow = ThrowingOpen;
            go->AddComponent<WagerDriver>()->venue = n;
            // Without this the scene change below would destroy the driver along with its
            // progress.
            eng::GameObject::DontDestroyOnLoad(go);
            WatchEnergy();
            GameSceneManager::share->GotoMainMenuScene(MenuType::Main);
        });
}

}  // namespace swish
