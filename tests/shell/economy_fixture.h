#pragma once
// The menu scene with its economy, on a profile of our choosing: catalogues
// start empty for each test (they are built once per run otherwise), and a
// test may register a small catalogue of its own before the menu loads.
#include <string>
#include <vector>

#include "platform/ui/widgets.h"
#include "scenes/registry.h"
#include "shell/ball_store.h"
#include "shell/menu_pages.h"
#include "shell/native_desktop.h"
#include "shell/shop.h"
#include "state/global_data.h"
#include "support/engine_fixture.h"

class EconomyTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        swish::Ball::all.clear();
        swish::Purchase::all.clear();
        swish::StartSceneCore::entryChosen = false;
        swish::RegisterGame();
        eng::PlayerPrefs::SetInt("New_Guide", 0);
    }
    void TearDown() override {
        swish::InstallNativeSide(false);
        swish::StartSceneCore::entryChosen = false;
        EngineTest::TearDown();
        swish::Ball::all.clear();
        swish::Purchase::all.clear();
    }

    /// Registers balls as the catalogue objects of a scene do (before the menu loads).
    static void Balls(const std::vector<swish::BallProfile>& balls) {
        swish::BuildBallCatalogue(balls);
        Frames(1);
    }
    static swish::BallProfile MakeBall(const std::string& name, swish::MoneyType cost, int price) {
        swish::BallProfile b;
        b.name = name;
        b.ballID = "id_" + name;
        b.costType = cost;
        b.price = price;
        b.mat = eng::MakeMaterial("ball", eng::Color::White(), "ball_stripes");
        return b;
    }

    /// Runs frames until the named scene is active.
    static bool ReachScene(const std::string& name, int maxFrames = 400) {
        for (int i = 0; i < maxFrames; ++i) {
            if (eng::SceneManager::GetActiveScene()->name() == name) return true;
            Frames(1);
        }
        return eng::SceneManager::GetActiveScene()->name() == name;
    }
    /// Starts the game and waits in the menu.
    static void OpenMenu() {
        eng::SceneManager::LoadScene("StartScene");
        ASSERT_TRUE(ReachScene("MenuScene", 5));
        Frames(2);
    }
    /// Presses the active button of that name; false when there is none.
    static bool Click(const std::string& name) {
        eng::Button* b = eng::FindButton(name);
        if (!b) return false;
        b->Press();
        return true;
    }
    static int Coins() { return eng::PlayerPrefs::GetInt("Coin_Count", 0); }
    static int Cash() { return eng::PlayerPrefs::GetInt("Cash_Count", 0); }
    /// Names of the rows the ball store lists now, in order.
    static std::vector<std::string> Rows() {
        std::vector<std::string> out;
        auto* store = eng::GameObject::FindObjectOfType<swish::BallStore>();
        if (!store) return out;
        for (auto& h : store->_itemList)
            if (h && !h->destroyPending()) out.push_back(h->name());
        return out;
    }
    /// Active objects of a name below a transform.
    static int CountNamed(eng::Transform* under, const std::string& name) {
        int n = 0;
        for (auto* t : under->children()) {
            if (t->gameObject()->name() == name && !t->gameObject()->destroyPending()) ++n;
            n += CountNamed(t, name);
        }
        return n;
    }
};
