#pragma once
// A wager match in the real venue for the controller tests: the player's and
// the competitor's shooters throw the lab's exact launches when told (so every
// goal type comes from real contacts), with the versus screens as plain
// objects and the run-long state.
#include <string>
#include <vector>

#include "rules/single_fixture.h"
#include "services/scene_flow.h"
#include "versus/classic_model_controller.h"

namespace swish_test {

/// The competitor of the controller tests: it stands where the controller puts
/// it (LEFT of the spot, ball placed at once) but throws only when told.
class TestCompetitor : public TestPlayer {
public:
    void Init() override {
        LabShooter::Init();
        _shootorType = ShootorType::COMPETITOR;
    }
    void ResetPos(ShootPoint p, PositionDirection d) override {
        TestPlayer::ResetPos(p, d);
        PlaceBall();
    }
};

class VersusTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::AudioBackend::Install(nullptr);
        gd = CreateSharedState();
        gd->SetGameSceneID(1);
        venue = BuildVenue();
        eng::Transform* ring = venue.ring;
        auto shooter = [ring](bool player) {
            eng::GameObject* go = eng::GameObject::Create(player ? "Player" : "Competitor");
            TestPlayer* s =
                player ? go->AddComponent<TestPlayer>() : go->AddComponent<TestCompetitor>();
            s->_ballPrefab = BallPrefab();
            s->_ringTrans = ring;
            s->_ballRadius = VenueSettings().ballRadius;
            return go;
        };
        eng::Resources::Register("Prefabs/Player", [shooter] { return shooter(true); });
        eng::Resources::Register("Prefabs/Competitor", [shooter] { return shooter(false); });

        eng::GameObject* c = eng::GameObject::Create("Canvas");
        c->AddComponent<eng::Canvas>();
        c->AddComponent<eng::RectTransform>();
        canvas = c->transform();
        menu = eng::GameObject::Create("MenuManager", canvas)->AddComponent<PanelManager>();
        mainPanel = Panel("Main");
        waiting = Panel("Waiting");
        score = Panel("Score");
        scorePanel = score->gameObject()->AddComponent<ScorePanel>();
        scorePanel->_menuManager = menu;
        over = Panel("Over");
        scorePanel->_overPanel = over;
        overPanel = over->gameObject()->AddComponent<ClassicOverPanel>();
        overPanel->_prizeText = Label("Pot");
        overPanel->_player._feeText = Label("PlayerFee");
        overPanel->_competitor._feeText = Label("CompetitorFee");
        countDown = Label("CountDown");
        countDown->gameObject()->SetActive(false);
        timeText = Label("Time");
        for (PlusScoreText** p : {&playerPopup, &competitorPopup}) {
            eng::GameObject* go = eng::GameObject::Create("Popup", canvas);
            go->AddComponent<eng::RectTransform>();
            *p = go->AddComponent<PlusScoreText>();
            (*p)->_scoreText =
                eng::GameObject::Create("Score", go->transform())->AddComponent<eng::Text>();
            (*p)->_descText =
                eng::GameObject::Create("Desc", go->transform())->AddComponent<eng::Text>();
            go->SetActive(false);
        }
        getTip = eng::GameObject::Create("GetTip", canvas);
        getTip->SetActive(false);
        activeTip = eng::GameObject::Create("ActiveTip", canvas);
        activeTip->SetActive(false);
    }

    eng::Animator* Panel(const char* name) { return TestPanel(canvas, name); }
    eng::Text* Label(const char* name) { return TestLabel(canvas, name); }

    /// A wager match of `gameTime` seconds in venue 1, started (its countdown running).
    ClassicModelController* Make(int gameTime,
                                 std::vector<ShootPoint> spots = {{0.f, 3.f}, {-30.f, 4.f}}) {
        gd->_classicGameTime[0] = gameTime;
        {
            eng::LifecycleBatch batch;
            c = eng::GameObject::Create("Controller")->AddComponent<ClassicModelController>();
            c->_menuManager = menu;
            c->_mainMenu = mainPanel;
            c->_waitingPanel = waiting;
            c->_scorePanel = score;
            c->_countDownText = countDown;
            c->_timeText = timeText;
            c->_playerPlusScore = playerPopup;
            c->_competitorPlusScore = competitorPopup;
            c->_bonusGetTip = getTip;
            c->_bonusActiveTip = activeTip;
            c->_shootPoints = std::move(spots);
        }
        Frames(1);
        player = static_cast<TestPlayer*>(c->_player.shootor.get());
        competitor = static_cast<TestCompetitor*>(c->_competitor.shootor.get());
        // No hoop bonus unless a test offers one.
        c->_hoopBonusCond = 1000;
        return c;
    }
    /// Runs the countdown until throwing opens.
    void RunCountdown() {
        Seconds(3.1f);
        ASSERT_FALSE(countDown->gameObject()->activeSelf());
        ASSERT_EQ(c->LeftTime(), c->_gameTime);
    }
    /// Runs until `done` holds (at most two minutes of play).
    template <class F>
    void RunUntil(F done) {
        for (int i = 0; i < 60 * 120 && !done(); ++i) Frames(1);
    }
    /// Runs until the clock shows `left` seconds.
    void RunUntilLeft(int left) {
        for (int i = 0; i < 60 * 120 && c->LeftTime() != left; ++i) Frames(1);
    }
    /// One real shot of `s` by `shooter`, run until it resolves; returns the result.
    std::string Shot(TestPlayer* shooter, const ShotSpec& s, float maxSeconds = 12.f) {
        return ThrowAndWait(shooter, s, maxSeconds, shooter);
    }
    static void Seconds(float s) { RunSeconds(s); }
    int Coins() const { return gd->GetUserMoney(MoneyType::Coin); }

    GlobalData* gd = nullptr;
    Venue venue;
    eng::Transform* canvas = nullptr;
    PanelManager* menu = nullptr;
    eng::Animator *mainPanel = nullptr, *waiting = nullptr, *score = nullptr, *over = nullptr;
    ScorePanel* scorePanel = nullptr;
    ClassicOverPanel* overPanel = nullptr;
    eng::Text *countDown = nullptr, *timeText = nullptr;
    PlusScoreText *playerPopup = nullptr, *competitorPopup = nullptr;
    eng::GameObject *getTip = nullptr, *activeTip = nullptr;
    ClassicModelController* c = nullptr;
    TestPlayer* player = nullptr;
    TestCompetitor* competitor = nullptr;
};

}  // namespace swish_test
