/*
 * Covers the way between scenes: the loading counter, the design resolution, the choice of a game
 * mode and the return to a menu panel. The fixture registers the loading scene and a target scene
 * that only creates a marker object, so finding the marker means the target has loaded. The
 * managers live on an object that survives scene loads, which keeps gsm valid while scenes are
 * replaced under it.
 */
#include "services/scene_flow.h"

#include "platform/input/input.h"
#include "platform/ui/widgets.h"
#include "scenes/menu_scene.h"
#include "scenes/start_scene.h"
#include "state/global_data.h"
#include "support/engine_fixture.h"

using namespace swish;

namespace {
class SceneFlowTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterLoadingScene();
        eng::SceneManager::Register("Instant", [] { eng::GameObject::Create("InstantMarker"); });
        CreateSharedState();
        auto* go = eng::GameObject::Create("Managers");
        gsm = go->AddComponent<GameSceneManager>();
        go->AddComponent<MainMenuManager>();
        // Without this the first scene change would destroy the managers and leave gsm dangling.
        eng::GameObject::DontDestroyOnLoad(go);
        Frames(1);
    }
    void TearDown() override {
        // The callback is static and captures a test's local vector by reference, so it has to be
        // cleared before anything can call it again.
        GameSceneManager::applyResolution = nullptr;
        eng::Screen::width = 540;
        eng::Screen::height = 960;
        EngineTest::TearDown();
    }
    GameSceneManager* gsm = nullptr;
};
}  // namespace

TEST_F(SceneFlowTest, LoadingCountsOneStepPerFrameBeforeTheSceneAppears) {
    gsm->Loading("Instant");
    Frames(1);  // the loading scene replaces the current one
    // What each drawn frame shows.
    std::vector<int> seen;
    // The hook runs in the render phase, so it records the text as drawn, after the frame's
    // updates. It writes to a local vector and is therefore removed before the test ends.
    int hook = eng::Engine::Get().AddHook(eng::FramePhase::Render, [&] {
        if (auto* t = eng::GameObject::Find("LoadingText"))
            seen.push_back(std::stoi(t->GetComponent<eng::Text>()->text));
    });
    for (int i = 0; i < 200 && !eng::GameObject::Find("InstantMarker"); ++i) Frames(1);
    eng::Engine::Get().RemoveHook(hook);
    ASSERT_NE(eng::GameObject::Find("InstantMarker"), nullptr);
    // Going from at most 1 up to 100 in steps of at most 1 takes at least 100 drawn frames, even
    // though the target scene loads at once.
    ASSERT_GE(seen.size(), 100u);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i] - seen[i - 1], 1);
    EXPECT_LE(seen.front(), 1);
    EXPECT_EQ(seen.back(), 100);
}

TEST_F(SceneFlowTest, CounterNeverRunsAheadOfAHeldLoad) {
    auto* go = eng::GameObject::Create("L");
    auto* ls = go->AddComponent<LoadingScene>();
    ls->async = std::make_shared<eng::AsyncOperation>();  // progress stays 0: nothing loads it
    Frames(30);
    EXPECT_EQ(ls->_nowprocess, 0);
}

TEST_F(SceneFlowTest, DesignResolutionByAspect) {
    struct Case {
        int w, h;
        // The first call asks for a width one larger than the second. For 1080x1920 the height is
        // 640 * 1920 / 1080 = 1137.8, cut to 1137, with widths 641 and then 640. For 1536x2048 the
        // height stays 960 and the width is 960 * 1536 / 2048 = 720, after a first 721.
        int first, second, height;  // applied widths on two calls; 0 = none
    } cases[] = {
        {640, 960, 0, 0, 0},
        {1080, 1920, 641, 640, 1137},
        {1440, 2560, 641, 640, 1137},
        {1536, 2048, 721, 720, 960},  // wider than 2:3 keeps the height 960
    };
    for (const Case& c : cases) {
        eng::Screen::width = c.w;
        eng::Screen::height = c.h;
        // One manager serves all the cases, so its stored scale is zeroed to keep a case from
        // reusing the size of the one before.
        gsm->scaleWidth = gsm->scaleHeight = 0;
        std::vector<std::pair<int, int>> applied;
        GameSceneManager::applyResolution = [&](int w, int h) { applied.emplace_back(w, h); };
        gsm->setDesignContentScale();
        gsm->setDesignContentScale();
        // 640x960 already is the design size, so neither call may apply anything.
        if (c.first == 0) {
            EXPECT_TRUE(applied.empty()) << c.w << "x" << c.h;
            continue;
        }
        ASSERT_EQ(applied.size(), 2u);
        EXPECT_EQ(applied[0], std::make_pair(c.first, c.height)) << c.w;
        EXPECT_EQ(applied[1], std::make_pair(c.second, c.height)) << c.w;
    }
}

TEST_F(SceneFlowTest, ModelSelectSwitchesOnExactlyTheChosenMode) {
    const SingleType types[] = {SingleType::CHALLENGE,   SingleType::ARCADE,
                                SingleType::TIME_ATTACK, SingleType::NOT_MISS,
                                SingleType::FREE_THROW,  SingleType::THREE_POINT,
                                SingleType::NONE};
    for (SingleType t : types) {
        auto* root = eng::GameObject::Create("Single");
        // The root stays off while the component is added and filled in. Switching it on later is
        // what makes the selector act, and by then the six modes and the chosen type have to be in
        // place.
        root->SetActive(false);
        auto* sel = root->AddComponent<ModelSelectController>();
        std::vector<eng::GameObject*> modes;
        for (int i = 0; i < 6; ++i) {
            modes.push_back(eng::GameObject::Create("mode" + std::to_string(i), root->transform()));
            modes.back()->SetActive(false);
        }
        sel->_challengeController = modes[0];
        sel->_arcadeController = modes[1];
        sel->_timeattackController = modes[2];
        sel->_notmissController = modes[3];
        sel->_freethrowController = modes[4];
        sel->_3PointController = modes[5];
        GlobalData::share->_singleType = t;
        root->SetActive(true);
        // The modes are stored in the order of the enum values, so mode i has to be on exactly
        // when the type's number is i. NONE matches no index and leaves all six off.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(modes[static_cast<size_t>(i)]->activeSelf(), static_cast<int>(t) == i);
        eng::GameObject::Destroy(root);
        Frames(1);
    }
}

TEST_F(SceneFlowTest, MenuReturnRemembersThePanel) {
    gsm->GotoMainMenuScene(MenuType::Missions);
    // Checked without running a frame: the panel has to be stored by the call itself, ahead of the
    // scene change.
    EXPECT_EQ(MainMenuManager::share->currentMenu, MenuType::Missions);
}
