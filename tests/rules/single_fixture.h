#pragma once
// A single-player game scene for the controller tests: the real venue, a
// player shooter built from "Prefabs/Player" that throws the lab's exact
// launches (so goal types come from real contacts), the HUD texts, the popup,
// the panels and the run-long state.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/services/automation.h"
#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"
#include "rules/single_model_controller.h"
#include "rules/single_modes.h"
#include "rules/task.h"
#include "scenes/shot_lab.h"
#include "scenes/start_scene.h"
#include "services/panel_manager.h"
#include "services/sound_controller.h"
#include "shooting/effects.h"
#include "shooting/hoop_core.h"
#include "state/global_data.h"
#include "support/engine_fixture.h"

namespace swish_test {

using namespace swish;

/// Launches found with swish-lab; each gives its result in the venue.
inline const ShotSpec kClear{3.f, 0.f, 0.f};
inline const ShotSpec kLongClear{6.8f, 0.f, 0.f};
inline const ShotSpec kNormal{2.f, 0.f, -3.75f};
inline const ShotSpec kHoop{2.9f, 0.f, -4.f};
inline const ShotSpec kMiss{2.f, 0.f, -7.5f};

/// The player's shooter of the tests: records where the controller puts it and
/// throws the launch it is given from that launch's own spot.
class TestPlayer : public LabShooter {
public:
    int randomResets = 0;
    std::vector<ShootPoint> spots;
    int clears = 0;

    void Init() override {
        LabShooter::Init();
        _shootorType = ShootorType::PLAYER;
    }
    void ResetPos() override { ++randomResets; }
    void ResetPos(ShootPoint p) override { ResetPos(p, PositionDirection::CENTER); }
    void ResetPos(ShootPoint p, PositionDirection d) override {
        spots.push_back(p);
        ShootBase::ResetPos(p, d);
    }
    void ClearBalls() override {
        ShootBase::ClearBalls();
        _isShooting = false;
        ++clears;
        PoolBall();
    }
    void ThrowSpec(const ShotSpec& s) {
        ShootBase::ResetPos(ShootPoint{s.angle, s.distance}, PositionDirection::CENTER);
        PlaceBall();
        Throw(s.yaw);
    }
};

/// A hidden panel with an Animator, and a text, under the test canvas.
inline eng::Animator* TestPanel(eng::Transform* canvas, const char* name) {
    eng::GameObject* go = eng::GameObject::Create(name, canvas);
    go->AddComponent<eng::RectTransform>();
    auto* a = go->AddComponent<eng::Animator>();
    go->SetActive(false);
    return a;
}
inline eng::Text* TestLabel(eng::Transform* canvas, const char* name) {
    eng::GameObject* go = eng::GameObject::Create(name, canvas);
    go->AddComponent<eng::RectTransform>();
    return go->AddComponent<eng::Text>();
}

/// Runs whole frames of 1/60 s for `s` seconds of play.
inline void RunSeconds(float s) {
    for (int i = 0; i < static_cast<int>(s * 60.f + 0.5f); ++i)
        eng::Engine::Get().Frame(1.f / 60.f);
}

/// `shooter` throws one real shot; runs until a shot resolves (only one of
/// `only`, when given) and returns its result, empty when none did in time.
inline std::string ThrowAndWait(TestPlayer* shooter, const ShotSpec& s, float maxSeconds,
                                const ShootBase* only) {
    std::string result;
    auto g = ShootBase::EventOnGoal.Subscribe([&](GoalType t, ShootBase* who) {
        if (!only || who == only)
            result = t == GoalType::CLEAR ? "CLEAR" : t == GoalType::NORMAL ? "NORMAL" : "HOOP";
    });
    auto f = ShootBase::EventOnFail.Subscribe([&](ShootBase* who) {
        if (!only || who == only) result = "MISS";
    });
    shooter->ThrowSpec(s);
    for (int i = 0; i < static_cast<int>(maxSeconds * 60) && result.empty(); ++i)
        eng::Engine::Get().Frame(1.f / 60.f);
    return result;
}

class SingleGameTest : public EngineTest {
protected:
    struct Panels {
        eng::Animator *main, *extra, *over, *missionDisplay, *missionSucceed, *missionFailed;
    };

    void SetUp() override {
        EngineTest::SetUp();
        eng::AudioBackend::Install(nullptr);
        eng::NativeOutbox::log = [this](const std::string& line) { bridge.push_back(line); };
        gd = CreateSharedState();
        tasks = TaskManager::share.get();  // made with the shared state
        venue = BuildVenue();
        eng::GameObject* s = eng::GameObject::Create("Sound");
        s->AddComponent<eng::AudioSource>();
        sound = s->AddComponent<GameSoundController>();
        for (eng::ClipRef* c : {&sound->countDown, &sound->fightBegin, &sound->timeOut,
                                &sound->timeAlert, &sound->hoopBonus, &sound->comboFire})
            *c = Clip(c == &sound->countDown    ? "countDown"
                      : c == &sound->fightBegin ? "begin"
                      : c == &sound->timeOut    ? "end"
                      : c == &sound->timeAlert  ? "alert"
                      : c == &sound->hoopBonus  ? "hoopBonus"
                                                : "comboFire");
        eng::Transform* ring = venue.ring;
        eng::Resources::Register("Prefabs/Player", [ring] {
            eng::GameObject* go = eng::GameObject::Create("Player");
            auto* p = go->AddComponent<TestPlayer>();
            p->_ballPrefab = BallPrefab();
            p->_ringTrans = ring;
            p->_ballRadius = VenueSettings().ballRadius;
            return go;
        });
        BuildUi();
    }
    void TearDown() override {
        eng::NativeOutbox::log = nullptr;
        EngineTest::TearDown();
    }

    static eng::ClipRef Clip(const char* name) {
        return std::make_shared<eng::AudioClip>(eng::AudioClip{name, std::vector<short>(2205, 0)});
    }
    int Played(const std::string& name) {
        auto& v = static_cast<eng::SilentAudio&>(eng::AudioBackend::Current()).played;
        return static_cast<int>(std::count(v.begin(), v.end(), name));
    }
    int Bridge(const std::string& fragment) {
        int n = 0;
        for (auto& l : bridge) n += l.find(fragment) != std::string::npos;
        return n;
    }

    eng::Animator* Panel(const char* name) { return TestPanel(canvas, name); }
    eng::Text* Label(const char* name) { return TestLabel(canvas, name); }
    void BuildUi() {
        eng::GameObject* c = eng::GameObject::Create("Canvas");
        c->AddComponent<eng::Canvas>();
        c->AddComponent<eng::RectTransform>();
        canvas = c->transform();
        menu = eng::GameObject::Create("MenuManager", canvas)->AddComponent<PanelManager>();
        panels = {Panel("Main"),           Panel("Extra"),          Panel("Over"),
                  Panel("MissionDisplay"), Panel("MissionSucceed"), Panel("MissionFailed")};
        countDown = Label("CountDown");
        countDown->gameObject()->SetActive(false);
        timeText = Label("Time");
        ballText = Label("Balls");
        eng::GameObject* popupGo = eng::GameObject::Create("PlusScore", canvas);
        popupGo->AddComponent<eng::RectTransform>();
        popup = popupGo->AddComponent<PlusScoreText>();
        popup->_scoreText =
            eng::GameObject::Create("Score", popupGo->transform())->AddComponent<eng::Text>();
        popup->_descText =
            eng::GameObject::Create("Desc", popupGo->transform())->AddComponent<eng::Text>();
        popup->_colors = {eng::Color{0, 1, 0, 1}, eng::Color{1, 1, 0, 1}, eng::Color{0, 0, 1, 1}};
        popup->_descColors = popup->_colors;
        popupGo->SetActive(false);
        activeTip = eng::GameObject::Create("ActiveTip", canvas);
        activeTip->SetActive(false);
        getTip = eng::GameObject::Create("GetTip", canvas);
        getTip->SetActive(false);
    }

    /// A controller of type C wired to the scene; `gameTime`/`ballCount` as given.
    template <class C>
    C* Make(SingleType type, int ballCount = 3, int gameTime = 60) {
        gd->_singleType = type;
        C* c = nullptr;
        {
            eng::LifecycleBatch batch;
            c = eng::GameObject::Create("Controller")->AddComponent<C>();
            c->_countDownText = countDown;
            c->_plusScoreText = popup;
            c->_menuManager = menu;
            c->_mainMenu = panels.main;
            c->_extraMenu = panels.extra;
            c->_gameOverMenu = panels.over;
            c->_missionDisplay = panels.missionDisplay;
            c->_missionSucceed = panels.missionSucceed;
            c->_missionFailed = panels.missionFailed;
            c->_timeText = timeText;
            c->_ballText = ballText;
            c->_ballCount = ballCount;
            c->_gameTime = gameTime;
            c->_bonusActiveTip = activeTip;
            c->_bonusGetTip = getTip;
        }
        Frames(1);  // Start: shooter, game, countdown
        player = static_cast<TestPlayer*>(c->_player.shootor.get());
        return c;
    }

    /// Runs until throwing is open (the countdown has ended).
    void RunCountdown(SingleModelController* c) {
        for (int i = 0; i < 400 && c->IsTimeOut(); ++i) Frames(1);
        ASSERT_FALSE(c->IsTimeOut());
    }
    /// No hoop bonus during this game (until a controller withdraws one).
    static void NoBonus(SingleModelController* c) { c->_bonusUpdateTime = -1e6f; }

    /// Throws one real shot and runs until it resolves; returns the result.
    std::string Shot(const ShotSpec& s, float maxSeconds = 12.f) {
        return ThrowAndWait(player, s, maxSeconds, nullptr);
    }
    static void Seconds(float s) { RunSeconds(s); }

    GlobalData* gd = nullptr;
    TaskManager* tasks = nullptr;
    Venue venue;
    GameSoundController* sound = nullptr;
    eng::Transform* canvas = nullptr;
    PanelManager* menu = nullptr;
    Panels panels{};
    eng::Text *countDown = nullptr, *timeText = nullptr, *ballText = nullptr;
    PlusScoreText* popup = nullptr;
    eng::GameObject *activeTip = nullptr, *getTip = nullptr;
    TestPlayer* player = nullptr;
    std::vector<std::string> bridge;
};

}  // namespace swish_test
