// The in-match popups and decorations.
#include "shooting/effects.h"

#include <gtest/gtest.h>

#include "platform/core/time.h"
#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"
#include "services/panel_manager.h"
#include "support/engine_fixture.h"

using namespace swish;

namespace {
// The tests build small object trees by hand and read the components' fields directly; time moves
// only when frames are run.
class EffectsTest : public EngineTest {
protected:
    // The RectTransform goes on before any widget, so the tests can place the object by its
    // anchored position. Without a parent the object is created on its own.
    static eng::GameObject* UiObject(const char* name, eng::Transform* parent = nullptr) {
        eng::GameObject* go = eng::GameObject::Create(name, parent);
        go->AddComponent<eng::RectTransform>();
        return go;
    }
    // Converts to whole frames at 60 a second. The added half rounds to the nearest, so a product
    // just under a whole number does not lose a frame: 0.4 s gives 24 frames.
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }
};
}  // namespace

TEST_F(EffectsTest, ThePointsPopupColoursByGoalTypeAndEndsWithItsAnimation) {
    eng::GameObject* go = nullptr;
    PlusScoreText* p = nullptr;
    {
        eng::LifecycleBatch batch;  // as a template's factory builds it
        go = UiObject("Popup");
        p = go->AddComponent<PlusScoreText>();
        auto* anim = go->AddComponent<eng::Animator>();
        // The popup has no timer set here; the event at the clip's end is what switches it off.
        anim->AddState("Show", eng::AnimClip::Wait(0.5f).Event(0.5f, "AnimationComplete"));
        p->_scoreText = UiObject("Score", go->transform())->AddComponent<eng::Text>();
        p->_descText = UiObject("Desc", go->transform())->AddComponent<eng::Text>();
    }
    // Given after the batch has closed, which is early enough because SetScore and SetDesc pick
    // the colour when they are called. Index 1 takes green for the score and white for the
    // description.
    p->_colors = {eng::Color{1, 0, 0, 1}, eng::Color{0, 1, 0, 1}, eng::Color{0, 0, 1, 1}};
    p->_descColors = {eng::Color{0, 0, 0, 1}, eng::Color{1, 1, 1, 1},
                      eng::Color{0.5f, 0.5f, 0.5f, 1}};
    p->SetScore("+3 pts!", 1);
    p->SetDesc("PERFECT SHOT!", 1);
    EXPECT_EQ(p->_scoreText->text, "+3 pts!");
    EXPECT_EQ(p->_scoreText->color, p->_colors[1]);
    EXPECT_EQ(p->_descText->color, p->_descColors[1]);
    p->SetScore("+2 pts!", 7);  // no such colour: the text changes, the colour stays
    EXPECT_EQ(p->_scoreText->text, "+2 pts!");
    EXPECT_EQ(p->_scoreText->color, p->_colors[1]);
    // The two waits lie on either side of the clip's end at 0.5 s: still shown after 0.4 s, gone
    // after 0.6 s.
    Seconds(0.4f);
    EXPECT_TRUE(go->activeSelf());
    Seconds(0.2f);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(EffectsTest, TheWagerResultShowsWhoWonAndOpensTheResultPanelAfterItsDelay) {
    struct Case {
        int ps, cs;
        const char* title;
        bool playerGold;
    };
    // A draw counts as lost for the player: at 10:10 the title is "lost" and the competitor's
    // score gets the winning colour.
    const Case cases[] = {{12, 8, "won", true}, {8, 12, "lost", false}, {10, 10, "lost", false}};
    for (const Case& k : cases) {
        // Starts the case from a reset engine, so no panel or running delay of the previous case
        // can open anything here. Pointers from the earlier round must not be used after this.
        eng::Engine::Get().Reset();
        eng::GameObject* root = UiObject("Canvas");
        auto* mgr = root->AddComponent<PanelManager>();
        eng::GameObject* over = UiObject("Over", root->transform());
        auto* overAnim = over->AddComponent<eng::Animator>();
        over->SetActive(false);
        eng::GameObject* go = UiObject("ScorePanel", root->transform());
        // Switched off before the component is added, so the delay runs from the activation
        // further down and not from here. SetScore therefore has to fill in the title and scores
        // on an inactive panel.
        go->SetActive(false);
        auto* sp = go->AddComponent<ScorePanel>();
        sp->_menuManager = mgr;
        sp->_overPanel = overAnim;
        sp->_title = UiObject("Title", go->transform())->AddComponent<eng::Image>();
        // The order is part of the contract: first the sprite for a win, then the one for a loss.
        sp->_titleSprites = {eng::Sprite{"won"}, eng::Sprite{"lost"}};
        sp->_playerScore = UiObject("P", go->transform())->AddComponent<eng::Text>();
        sp->_competitorScore = UiObject("C", go->transform())->AddComponent<eng::Text>();
        sp->SetScore(k.ps, k.cs);
        SCOPED_TRACE(::testing::Message() << k.ps << ":" << k.cs);
        EXPECT_EQ(sp->_title->sprite.name, k.title);
        EXPECT_EQ(sp->_playerScore->text, std::to_string(k.ps));
        EXPECT_EQ(sp->_competitorScore->text, std::to_string(k.cs));
        EXPECT_EQ(sp->_playerScore->color, k.playerGold ? sp->_winColor : eng::Color::White());
        EXPECT_EQ(sp->_competitorScore->color, k.playerGold ? eng::Color::White() : sp->_winColor);
        go->SetActive(true);
        // Brackets the delay: nothing after 174 frames (2.9 s), open after 12 more (3.1 s).
        Seconds(2.9f);
        EXPECT_FALSE(over->activeSelf());
        Seconds(0.2f);
        EXPECT_TRUE(over->activeSelf());
    }
}

TEST_F(EffectsTest, AFloatingTextDriftsFadesAndSwitchesOffAndPlaysAgainWhenReenabled) {
    eng::GameObject* go = nullptr;
    eng::Text* text = nullptr;
    TextAnimate* t = nullptr;
    {
        // Position, colour and speeds are set inside the batch, so they are in place when the
        // component first becomes active. The position and colour given here are the ones it later
        // returns to.
        eng::LifecycleBatch batch;
        go = UiObject("Float");
        go->GetComponent<eng::RectTransform>()->anchoredPosition = {10, 20};
        text = go->AddComponent<eng::Text>();
        text->color = eng::Color{1, 0.5f, 0, 1};
        t = go->AddComponent<TextAnimate>();
        t->ySpeed = 1.f;   // 100 units per second
        t->fadeSpeed = 5;  // 0.05 per step after 0.4 s
    }
    float dt = eng::Time::fixedDeltaTime;
    Seconds(0.3f);
    EXPECT_EQ(text->color.a, 1.f);
    // 0.3 s at 100 units a second is 30 units, from 20 up to 50. One frame moves it about 1.7
    // units, hence the tolerance of 2.
    EXPECT_NEAR(go->GetComponent<eng::RectTransform>()->anchoredPosition.y, 20 + 30, 2.f);
    EXPECT_NEAR(go->GetComponent<eng::RectTransform>()->anchoredPosition.x, 10, 1e-4f);
    // Twenty steps of 0.05 take the alpha from 1 to 0; two more are spare for rounding and for
    // where the first step falls.
    int steps = static_cast<int>(1.f / 0.05f) + 2;
    // The fade advances by fixed steps, not by drawn frames, so its length is counted in
    // fixedDeltaTime. The 0.1 s completes the 0.4 s before the fade, and 0.05 s is slack.
    Seconds(0.1f + steps * dt + 0.05f);
    EXPECT_FALSE(go->activeSelf());
    // Switching off already restores the full alpha and zeroes the timer; otherwise a second
    // showing would begin faded out.
    EXPECT_EQ(text->color, (eng::Color{1, 0.5f, 0, 1}));
    EXPECT_EQ(t->timer, 0.f);
    go->SetActive(true);
    EXPECT_EQ(go->GetComponent<eng::RectTransform>()->anchoredPosition, (eng::Vec2{10, 20}));
    // Shorter than the 0.4 s before the fade, so the text is still up only if its clock really
    // started again.
    Seconds(0.2f);
    EXPECT_TRUE(go->activeSelf());
}

TEST_F(EffectsTest, AFloatingTextWithoutFadeSpeedNeverFades) {
    eng::GameObject* go = nullptr;
    eng::Text* text = nullptr;
    {
        eng::LifecycleBatch batch;
        go = UiObject("Float");
        text = go->AddComponent<eng::Text>();
        auto* t = go->AddComponent<TextAnimate>();
        t->rotate = true;
        t->scale = true;
    }
    // Read before any frame has run: the starting turn is applied on activation. An angle of 181
    // degrees wraps to -179.
    EXPECT_NEAR(eng::WrapAngle(go->transform()->localEulerAngles().z), -179.f, 0.5f);
    Seconds(0.1f);
    // The scale swells above its normal size early on and has settled back to 1 by the end, as the
    // turn has to 0.
    EXPECT_GT(go->transform()->localScale().x, 1.1f);
    // Far beyond the 0.4 s after which the fading text of the previous test starts to go; with
    // fadeSpeed left alone, alpha stays at 1 and the object stays on.
    Seconds(5.f);
    EXPECT_TRUE(go->activeSelf());
    EXPECT_EQ(text->color.a, 1.f);
    EXPECT_NEAR(go->transform()->localScale().x, 1.f, 1e-4f);
    EXPECT_NEAR(std::abs(eng::WrapAngle(go->transform()->localEulerAngles().z)), 0.f, 0.5f);
}

TEST_F(EffectsTest, AnAnimatedTextStartsFromItsRecordedStateEveryTime) {
    eng::GameObject* go = nullptr;
    eng::Text* text = nullptr;
    {
        eng::LifecycleBatch batch;
        go = UiObject("Animated");
        go->GetComponent<eng::RectTransform>()->anchoredPosition = {5, 6};
        text = go->AddComponent<eng::Text>();
        text->color = eng::Color{0, 1, 0, 1};
        go->AddComponent<ScoreAnimate>();
        auto* anim = go->AddComponent<eng::Animator>();
        anim->AddState("Play", eng::AnimClip::Wait(0.3f).Event(0.3f, "AnimationComplete"));
    }
    // Gives the component a frame to record its state before the lines below disturb it.
    Frames(1);
    // Upsets position, alpha, scale and rotation, as a half-played animation might leave them, so
    // that each has something to restore.
    go->GetComponent<eng::RectTransform>()->anchoredPosition = {50, 60};
    text->color.a = 0.2f;
    go->transform()->setLocalScale(eng::Vec3(3.f));
    go->transform()->setLocalEulerAngles({0, 0, 40});
    go->SetActive(false);
    // No frame follows before the checks, so the recorded state must be back by the time SetActive
    // returns.
    go->SetActive(true);
    EXPECT_EQ(go->GetComponent<eng::RectTransform>()->anchoredPosition, (eng::Vec2{5, 6}));
    EXPECT_EQ(text->color, (eng::Color{0, 1, 0, 1}));
    EXPECT_EQ(go->transform()->localScale(), eng::Vec3(1.f));
    EXPECT_NEAR(go->transform()->localEulerAngles().z, 0.f, 1e-3f);
    Seconds(0.4f);
    EXPECT_FALSE(go->activeSelf());
}

TEST_F(EffectsTest, ASpinTurnsAHundredDegreesASecondAndAnAnimationCanHideItsObject) {
    eng::GameObject* go = eng::GameObject::Create("Spin");
    go->transform()->setEulerAngles({0, 10, 0});
    go->AddComponent<Rotate>();
    Seconds(0.5f);
    // Half a second at 100 degrees a second adds 50 to the starting 10. The tolerance of 2 covers
    // one frame, which turns about 1.7 degrees.
    EXPECT_NEAR(eng::WrapAngle(go->transform()->eulerAngles().y), 10.f + 50.f, 2.f);

    eng::GameObject* h = nullptr;
    {
        eng::LifecycleBatch batch;
        h = eng::GameObject::Create("Hidden");
        auto* anim = h->AddComponent<eng::Animator>();
        // The event's name selects the handler: "Hide", at the clip's end, reaches AnimateComplete
        // on the same object and switches that object off.
        anim->AddState("Play", eng::AnimClip::Wait(0.2f).Event(0.2f, "Hide"));
        h->AddComponent<AnimateComplete>();
    }
    Seconds(0.3f);
    EXPECT_FALSE(h->activeSelf());
}
