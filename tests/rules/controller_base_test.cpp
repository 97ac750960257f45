// The match controller base, per-shooter statistics and the small records around them.
#include <gtest/gtest.h>

#include <set>

#include "platform/core/engine.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "rules/controller_creator.h"
#include "rules/energy_bar.h"
#include "rules/game_controller.h"
#include "rules/game_player.h"
#include "scenes/venue.h"
#include "shooting/ball_core.h"
#include "shooting/shoot_base.h"
#include "state/global_data.h"
#include "support/engine_fixture.h"

using namespace swish;

namespace {

/// A shooter that takes balls as the concrete ones do.
class PoolShooter : public ShootBase {
public:
    // Counts the ResetPos calls, so a test can tell whether the player handed the reset on to its
    // shooter.
    int resets = 0;
    void Init() override {
        ShootBase::Init();
        // Takes a ball at once, so `_currentBall` can be used as soon as Init returns.
        PoolBall();
    }
    void ResetPos() override { ++resets; }
};

class RulesTest : public EngineTest {
protected:
    // The pointers are borrowed: the widgets belong to the engine objects that MakeHud creates.
    struct Hud {
        eng::Text* score;
        EnergyBar* bar;
        eng::Image* fill;
        eng::Image* bg;
        eng::Text* factor;
    };
    static Hud MakeHud() {
        Hud h{};
        eng::GameObject* root = eng::GameObject::Create("hud");
        h.score = eng::GameObject::Create("score", root->transform())->AddComponent<eng::Text>();
        eng::GameObject* barGo = eng::GameObject::Create("energy", root->transform());
        h.bar = barGo->AddComponent<EnergyBar>();
        h.fill = eng::GameObject::Create("fill", barGo->transform())->AddComponent<eng::Image>();
        h.fill->type = eng::Image::Type::Filled;
        h.bg = eng::GameObject::Create("bg", barGo->transform())->AddComponent<eng::Image>();
        h.factor = eng::GameObject::Create("factor", barGo->transform())->AddComponent<eng::Text>();
        h.bar->_bar = h.fill;
        h.bar->_barBg = h.bg;
        h.bar->_text = h.factor;
        // Index 0 is the normal look and index 1 the look during the energy bonus, for both sprite
        // lists and for the text colours.
        h.bar->_barSprites = {eng::Sprite{"bar_normal"}, eng::Sprite{"bar_full"}};
        h.bar->_bgSprites = {eng::Sprite{"bg_normal"}, eng::Sprite{"bg_full"}};
        h.bar->_textColors = {eng::Color::White(), eng::Color{1, 0.5f, 0, 1}};
        return h;
    }
    // Init is left to the caller, because tests that only turn the shooter need no ball.
    static PoolShooter* MakeShooter(ShootorType type) {
        auto* s = eng::GameObject::Create("shooter")->AddComponent<PoolShooter>();
        s->_shootorType = type;
        s->_ballPrefab = BallPrefab();
        return s;
    }
};

TEST_F(RulesTest, SettersKeepTheHudAndTheShooterInStep) {
    Hud h = MakeHud();
    PoolShooter* shooter = MakeShooter(ShootorType::PLAYER);
    shooter->Init();
    GamePlayer p;
    p.shootor = shooter;
    p.scoreText = h.score;
    p.energyBar = h.bar;

    p.SetScore(42);
    EXPECT_EQ(h.score->text, "42");
    p.SetScoreFactor(2);
    EXPECT_EQ(h.factor->text, "X2");
    // Energy is held between 0 and 100 and the bar shows it as a fraction: 130 is stored as 100
    // and fills 1, -5 becomes 0, and 37.5 fills 0.375.
    struct EnergyCase {
        float set, stored, fill;
    };
    for (auto c :
         {EnergyCase{130, 100, 1}, EnergyCase{-5, 0, 0}, EnergyCase{37.5f, 37.5f, 0.375f}}) {
        p.SetEnergy(c.set);
        EXPECT_EQ(p.Energy(), c.stored);
        EXPECT_FLOAT_EQ(h.fill->fillAmount, c.fill);
    }
    // One call has to reach the shooter's flag, the fire on the ball in hand, both sprites and the
    // colour of the factor; switching it off must undo them.
    p.SetEnergyBonus(true);
    EXPECT_TRUE(shooter->BallFire());
    EXPECT_TRUE(shooter->_currentBall->fire->activeSelf());
    EXPECT_EQ(h.fill->sprite.name, "bar_full");
    EXPECT_EQ(h.bg->sprite.name, "bg_full");
    EXPECT_EQ(h.factor->color, (eng::Color{1, 0.5f, 0, 1}));
    p.SetEnergyBonus(false);
    EXPECT_FALSE(shooter->_currentBall->fire->activeSelf());
    EXPECT_EQ(h.fill->sprite.name, "bar_normal");
}

TEST_F(RulesTest, ResetZeroesEverythingAndClearsTheBalls) {
    Hud h = MakeHud();
    PoolShooter* shooter = MakeShooter(ShootorType::PLAYER);
    shooter->Init();
    GamePlayer p;
    p.shootor = shooter;
    p.scoreText = h.score;
    p.energyBar = h.bar;
    p.SetScore(9);
    p.SetScoreFactor(3);
    p.SetEnergy(100);
    p.SetEnergyBonus(true);
    // Non-zero values in all six counters let the single sum below reveal one that Reset forgets.
    p._shots = p._goals = p._clearGoals = p._hoopGoals = p._maxCombs = p._clearCombs = 4;
    p.hoopBonus = {1, 2, 0, 1, 1};
    // The count is the sum of the entries: 1 + 2 + 0 + 1 + 1 = 5.
    EXPECT_EQ(p.HoopBonusCount(), 5);
    p.Reset();
    EXPECT_EQ(h.score->text, "0");
    // The factor goes back to 1, not 0.
    EXPECT_EQ(h.factor->text, "X1");
    EXPECT_EQ(h.fill->fillAmount, 0.f);
    EXPECT_FALSE(shooter->BallFire());
    EXPECT_EQ(
        p.Shots() + p.Goals() + p.ClearGoals() + p.HoopGoals() + p.MaxCombs() + p.ClearCombs(), 0);
    EXPECT_EQ(p.HoopBonusCount(), 0);
    EXPECT_TRUE(shooter->_balls.empty());
}

TEST_F(RulesTest, RecordWithoutWidgetsStillCounts) {
    // No shooter, score text or energy bar is attached, so each call below has to cope with their
    // absence.
    GamePlayer p;
    p.SetScore(3);
    p.SetScoreFactor(2);
    p.SetEnergy(250);
    p.SetEnergyBonus(true);
    p.InitBall();
    p.ResetBallPos(ShootPoint{0, 3});
    p.Reset();
    EXPECT_EQ(p.Score(), 0);
}

TEST_F(RulesTest, ResetBallPosStandsThePlayerRightAndTheCompetitorLeft) {
    for (ShootorType t : {ShootorType::PLAYER, ShootorType::COMPETITOR}) {
        PoolShooter* s = MakeShooter(t);
        GamePlayer p;
        p.shootor = s;
        p.ResetBallPos(ShootPoint{20.f, 4.f});
        // The sideways offset becomes an angle that depends on the distance to the hoop. The
        // player is turned by minus that angle from the point's 20 degrees, the competitor by
        // plus.
        float theta = ShootBase::SideAngle(0.13f, 4.f);
        float expected = t == ShootorType::PLAYER ? 20.f - theta : 20.f + theta;
        // The angle is wrapped first, so that a value given as a full turn more or less still
        // compares equal.
        EXPECT_NEAR(eng::WrapAngle(s->transform()->localEulerAngles().y), expected, 1e-3f);
        // CENTER leaves the offset out, so both kinds of shooter face exactly 20 degrees.
        p.ResetBallPos(ShootPoint{20.f, 4.f}, PositionDirection::CENTER);
        EXPECT_NEAR(eng::WrapAngle(s->transform()->localEulerAngles().y), 20.f, 1e-3f);
        p.ResetBallPos();
        // The call without a point goes to the shooter's own ResetPos. A count of 1 also shows
        // that the two calls with a point did not.
        EXPECT_EQ(s->resets, 1);
    }
}

TEST_F(RulesTest, RewardPaysClearGoalsHalfTheScoreAndBoardGoals) {
    struct Row {
        int score, clear, hoop, reward;
    };
    // The reward is score / 2 + 2 * clear + 5 * hoop, so the first row gives 3 + 2 + 5 = 10.
    // Integer division drops towards zero: -1 pays 0 and -3 pays -1.
    for (Row r : {Row{7, 1, 1, 10}, Row{0, 0, 0, 0}, Row{-1, 0, 0, 0}, Row{-3, 0, 0, -1},
                  Row{100, 5, 2, 70}}) {
        RewardCond c{r.score, r.clear, r.hoop};
        EXPECT_EQ(c.GetReward(), r.reward) << r.score;
        c.ResetCond();
        EXPECT_EQ(c.GetReward(), 0);
    }
    ScoreSet set(3, 5);
    EXPECT_EQ(set._playerScore, 3);
    EXPECT_EQ(set._competitorScore, 5);
}

TEST_F(RulesTest, PauseAndResumeRestoreTheTimeScaleCapturedAtStart) {
    // Must be set before the first frame, because Start captures the scale that Resume later
    // restores.
    eng::Time::timeScale = 0.5f;
    auto* gc = eng::GameObject::Create("controller")->AddComponent<GameController>();
    // The shared handle is set as soon as the component is added, before any frame runs.
    EXPECT_EQ(GameController::share.get(), gc);
    Frames(1);  // Start captures 0.5
    // Differs from the captured 0.5, so the check after Resume can tell the captured scale from
    // the one in force at the pause.
    eng::Time::timeScale = 1.f;
    gc->Pause();
    EXPECT_TRUE(gc->IsPause());
    EXPECT_EQ(eng::Time::timeScale, 0.f);
    gc->Resume();
    EXPECT_FALSE(gc->IsPause());
    EXPECT_EQ(eng::Time::timeScale, 0.5f);

    eng::Time::timeScale = 1.f;
    // The online pause changes just the flag; game time keeps running at its scale.
    gc->OnlinePause();
    EXPECT_TRUE(gc->IsPause());
    EXPECT_EQ(eng::Time::timeScale, 1.f);
    gc->OnlineResume();
    EXPECT_FALSE(gc->IsPause());
}

TEST_F(RulesTest, HoopBonusConditionIsThreeFourOrFive) {
    auto* gc = eng::GameObject::Create("controller")->AddComponent<GameController>();
    std::set<int> seen;
    // If the three values are drawn evenly, 300 draws make a missing one practically impossible,
    // while a value outside the range would spoil the equality below.
    for (int i = 0; i < 300; ++i) {
        gc->ResetHoopBonusCondition();
        seen.insert(gc->_hoopBonusCond);
    }
    EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
}

TEST_F(RulesTest, ControllerCreatorInstantiatesTheTemplateOfThePlayMode) {
    // Builds a prefab whose object carries the template's name, which is how `run` reports the
    // template that was chosen.
    auto templ = [](const char* name) {
        return eng::Prefab{name, [name] {
                               auto* go = eng::GameObject::Create(name);
                               // Away from the origin on purpose, so the position check in `run`
                               // shows that the creator moved the object.
                               go->transform()->setPosition(eng::Vec3(5, 5, 5));
                               go->AddComponent<GameController>();
                               return go;
                           }};
    };
    auto run = [&](bool withGlobal, ControllerMode mode) -> std::string {
        // Clears the previous round, so a controller left over from it cannot be taken for a new
        // one.
        eng::Engine::Get().Reset();
        if (withGlobal)
            eng::GameObject::Create("global")->AddComponent<GlobalData>()->_playModel = mode;
        auto* cc = eng::GameObject::Create("creator")->AddComponent<ControllerCreator>();
        cc->_classicController = templ("Classic");
        cc->_touramentController = templ("Tourament");
        cc->_singleController = templ("Single");
        cc->_newGuideController = templ("NewGuide");
        // The templates are assigned after the creator is added, so the choice has to wait for
        // this frame.
        Frames(1);
        if (!GameController::share) return "";
        EXPECT_EQ(GameController::share->transform()->position(),
                  eng::Vec3(0));  // placed at the origin
        return GameController::share->gameObject()->name();
    };
    // Without a GlobalData object there is no mode to read, so nothing is created whatever mode is
    // passed. Mode None gives the same result.
    EXPECT_EQ(run(false, ControllerMode::Single), "");
    EXPECT_EQ(run(true, ControllerMode::None), "");
    EXPECT_EQ(run(true, ControllerMode::NewGuide), "NewGuide");
    EXPECT_EQ(run(true, ControllerMode::Classic), "Classic");
    EXPECT_EQ(run(true, ControllerMode::Tourament), "Tourament");
    EXPECT_EQ(run(true, ControllerMode::Single), "Single");
}

}  // namespace
