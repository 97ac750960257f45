/*
 * Checks how PanelManager opens, closes and stacks panels, and where it puts the UI selection.
 * Panels are made switched off by the fixture, either with 0.2 second open and close clips or with
 * an Animator that has none, since the manager waits for the first kind to finish closing and
 * switches the second off at once. The frame counts are chosen against those 12 frames: a few
 * frames land inside an animation, twenty or more land after it.
 */
#include "services/panel_manager.h"

#include "platform/ui/animator.h"
#include "platform/ui/widgets.h"
#include "support/engine_fixture.h"

using namespace swish;
using eng::Animator;
using eng::GameObject;

namespace {
class PanelTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<eng::Canvas>();
        canvas->AddComponent<eng::RectTransform>();
        GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
        root = canvas->transform();
        mgr = GameObject::Create("MenuManager", root)->AddComponent<PanelManager>();
    }
    void TearDown() override {
        // This flag is static and outlives the fixture, so a test that turns it on must not pass
        // it to the next one.
        PanelManager::keyboardAndMouseInput = false;
        EngineTest::TearDown();
    }
    // A panel with a button, animated or not.
    Animator* Panel(const std::string& name, bool animated) {
        auto* go = GameObject::Create(name, root);
        go->AddComponent<eng::RectTransform>();
        auto* a = go->AddComponent<Animator>();
        if (animated)
            a->SetupOpenClose(eng::AnimClip::Pop(0.2f, true), eng::AnimClip::Pop(0.2f, false));
        // The child's name is built from the panel's, so the selection test can tell by name which
        // panel owns the selected button.
        auto* b = GameObject::Create(name + "_Button", go->transform());
        b->AddComponent<eng::RectTransform>();
        b->AddComponent<eng::Button>();
        // Switched off last, so each panel is handed out complete and closed, and opening it is
        // what turns it on.
        go->SetActive(false);
        return a;
    }
    eng::Transform* root = nullptr;
    PanelManager* mgr = nullptr;
};
}  // namespace

TEST_F(PanelTest, AnAnimatedPanelSwitchesOffOnlyOnceClosed) {
    Animator* a = Panel("A", true);
    Animator* b = Panel("B", true);
    mgr->OpenPanel(a);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_TRUE(a->GetBool("Open"));
    EXPECT_EQ(mgr->m_Open.get(), a);
    // A third of a second, enough for the 0.2 second opening to end before A is told to close.
    Frames(20);
    mgr->OpenPanel(b);  // A starts closing
    EXPECT_FALSE(a->GetBool("Open"));
    // Three frames are 0.05 of the 0.2 seconds: Open is already false, but the object has to stay
    // on or the closing would not be seen.
    Frames(3);
    EXPECT_TRUE(a->gameObject()->activeSelf());  // close animation still playing
    Frames(30);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    // Later siblings are drawn over earlier ones, so the newly opened panel has to be the last
    // child.
    EXPECT_EQ(b->transform()->GetSiblingIndex(), b->transform()->parent()->childCount() - 1);
}

TEST_F(PanelTest, APanelBuiltByATemplateFadesFullyIn) {
    Animator* a = nullptr;
    {
        // The batch scope ends before OpenPanel is called, so the panel is fully built and already
        // off when it is opened.
        eng::LifecycleBatch batch;  // as a scene or template builds it
        a = Panel("Built", true);
    }
    mgr->OpenPanel(a);
    Frames(30);
    ASSERT_NE(a->GetComponent<eng::CanvasGroup>(), nullptr);
    EXPECT_FLOAT_EQ(a->GetComponent<eng::CanvasGroup>()->alpha, 1.f);
}

TEST_F(PanelTest, ReopeningWhileClosingKeepsThePanelOn) {
    Animator* a = Panel("A", true);
    mgr->OpenPanel(a);
    Frames(20);
    mgr->CloseCurrent();
    Frames(2);
    mgr->OpenPanel(a);
    // Forty frames outlast the interrupted close several times over, so a switch-off still pending
    // from it would show here.
    Frames(40);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    EXPECT_TRUE(a->GetBool("Open"));
    // Opening the current panel again changes nothing.
    mgr->OpenPanel(a);
    Frames(40);
    EXPECT_TRUE(a->IsInState("Opened"));
}

// No frame is run in this test, so both the switching off and the clearing of m_Open have to
// happen inside the calls themselves.
TEST_F(PanelTest, PanelsWithoutAnimationOpenAndCloseAtOnce) {
    Animator* a = Panel("A", false);
    mgr->OpenPanel(a);
    EXPECT_TRUE(a->gameObject()->activeSelf());
    mgr->CloseCurrent();
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_FALSE(mgr->m_Open);
    mgr->OpenPanel(a);
    mgr->CloseCurrentImmediate();
    EXPECT_FALSE(a->gameObject()->activeSelf());
    mgr->CloseCurrent();  // nothing current: nothing happens
}

TEST_F(PanelTest, SubPanelsLayOverTheCurrentPanel) {
    Animator* a = Panel("A", true);
    Animator* shop = Panel("Shop", true);
    mgr->OpenPanel(a);
    mgr->OpenSubPanel(shop);
    EXPECT_TRUE(shop->gameObject()->activeSelf());
    // A sub panel does not become the current one: m_Open stays on A, and the sub panel has to be
    // closed by passing it to CloseSubPanel.
    EXPECT_EQ(mgr->m_Open.get(), a);
    mgr->CloseSubPanel(shop);
    // The shop is still active here, so this call must not turn its closing round. Open stays
    // false and the panel goes off as planned.
    mgr->OpenSubPanel(shop);  // still on while closing: ignored
    EXPECT_FALSE(shop->GetBool("Open"));
    Frames(40);
    EXPECT_FALSE(shop->gameObject()->activeSelf());
    EXPECT_TRUE(a->gameObject()->activeSelf());
}

TEST_F(PanelTest, SelectionFollowsPanelsAndTouchClearsIt) {
    Animator* a = Panel("A", false);
    Animator* b = Panel("B", false);
    PanelManager::keyboardAndMouseInput = true;
    mgr->OpenPanel(a);
    EXPECT_EQ(eng::EventSystem::current->currentSelectedGameObject->name(), "A_Button");
    mgr->OpenPanel(b);
    EXPECT_EQ(eng::EventSystem::current->currentSelectedGameObject->name(), "B_Button");
    mgr->CloseCurrent();  // back to what was selected before B opened
    EXPECT_EQ(eng::EventSystem::current->currentSelectedGameObject->name(), "A_Button");
    PanelManager::keyboardAndMouseInput = false;
    // With the flag off, opening a panel clears the selection instead of moving it to the panel's
    // button.
    mgr->OpenPanel(a);
    EXPECT_FALSE(eng::EventSystem::current->currentSelectedGameObject);
}
