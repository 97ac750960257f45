// The first-person hands of the player's throw, in the real practice scene: they
// hold the ball at the spot, play the throw from assets/throw.json, let go of
// the ball where the real one is launched and then leave the picture; a bad
// throw file is refused with a message.
#include "scenes/throw_model.h"

#include <nlohmann/json.hpp>

#include "platform/scene/render_data.h"
#include "platform/services/assets.h"
#include "shooting/ball_core.h"
#include "shooting/swipe_fixture.h"

using namespace swish;
using eng::Vec3;

namespace {

class ThrowModelTest : public PracticeScene {
protected:
    eng::Transform* Held() const {
        eng::GameObject* m = shooter->CurrentPlayer.get();
        return m ? m->transform()->Find("HeldBall") : nullptr;
    }
    static Vec3 Screen(Vec3 world) {
        float w = static_cast<float>(eng::Screen::width),
              h = static_cast<float>(eng::Screen::height);
        Vec3 p = eng::Camera::main->WorldToScreenPoint(world, w, h);
        return {p.x / w, p.y / h, p.z};
    }
};

TEST_F(ThrowModelTest, TheHandsHoldTheBallAtTheSpotAndLetGoWhereTheRealOneIsLaunched) {
    eng::Transform* held = Held();
    ASSERT_TRUE(held);
    eng::Transform* ball = shooter->_currentBall->transform();
    EXPECT_LT(glm::length(held->position() - ball->position()), 1e-3f);
    // Both hands' fingers are on screen with the ball they hold.
    for (const char* hand :
         {"Carry/ArmRight/HandRight/Knuckle/Joint", "Carry/ArmLeft/HandLeft/Knuckle/Joint"}) {
        eng::Transform* t = shooter->CurrentPlayer->transform()->Find(hand);
        ASSERT_TRUE(t) << hand;
        Vec3 p = Screen(t->position());
        EXPECT_TRUE(p.z > 0 && p.x > 0 && p.x < 1 && p.y > 0 && p.y < 1)
            << hand << " at " << p.x << ", " << p.y;
    }

    // How far below the real ball (lifted by the drag, hidden) the held one goes.
    float lowest = 0.f;
    Vec3 atRelease(0.f);
    bool launched = false;
    eng::Connection c = ShootBase::EventShoot.Subscribe([&](ShootBase*) {
        launched = true;
        atRelease = held->position();
        EXPECT_FALSE(held->gameObject()->activeSelf());  // let go at the release
    });
    SwipeUp(0.3f);
    eng::Handle<eng::GameObject> model = shooter->CurrentPlayer;
    for (int i = 0; i < 90 && !launched; ++i) {
        Frame();
        if (!launched) lowest = std::min(lowest, held->position().y - ball->position().y);
    }
    ASSERT_TRUE(launched);
    // The throw dipped before it lifted, and the ball left the fingers where the real one starts.
    EXPECT_LT(lowest, -0.05f);
    EXPECT_LT(glm::length(atRelease - shooter->lastThrow().origin), 0.01f);
    // Then the hands follow through and are gone from the picture before the model goes.
    for (int i = 0; i < 27; ++i) Frame();
    ASSERT_TRUE(model);
    for (const char* hand : {"Carry/ArmRight/HandRight/Palm", "Carry/ArmLeft/HandLeft/Palm"}) {
        Vec3 p = Screen(model->transform()->Find(hand)->position());
        EXPECT_TRUE(p.z <= 0 || p.y < 0 || p.x < 0 || p.x > 1)
            << hand << " still at " << p.x << ", " << p.y;
    }
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_FALSE(model);
}

TEST(ThrowTrackFile, TheShippedThrowReadsAndBadOnesAreRefusedWithAMessage) {
    std::string err;
    nlohmann::json shipped = eng::Assets::Load("throw.json", &err);
    ASSERT_TRUE(err.empty());
    ThrowTrack t = ParseThrowTrack(shipped, &err);
    EXPECT_TRUE(err.empty()) << err;
    EXPECT_GE(t.keys().size(), 5u);

    struct Row {
        const char* json;
        const char* says;
    };
    const Row rows[] = {
        {R"([1, 2])", "\"keys\""},
        {R"({"keys": [{"t": 0}]})", "at least two"},
        {R"({"keys": [{"t": 0}, {"t": 0}]})", "key 2 must come after"},
        {R"({"keys": [{"t": 0.1}, {"t": 1.5}]})", "first key"},
        {R"({"keys": [{"t": 0}, {"t": 1.5, "carry": [0, 1]}]})", "three numbers"},
        {R"({"keys": [{"t": 0}, {"t": 1.5, "pitch": "up"}]})", "must be numbers"},
        {R"({"keys": [{"t": 0}, {"t": 1.5, "carry": [0, 0.3, 0]}]})", "back at the spot"},
        {R"({"duration": 1, "keys": [{"t": 0}, {"t": 1.5}]})", "until the last key"},
    };
    for (const Row& r : rows) {
        std::string why;
        ThrowTrack bad = ParseThrowTrack(nlohmann::json::parse(r.json), &why);
        EXPECT_NE(why.find(r.says), std::string::npos) << r.json << " -> " << why;
        EXPECT_TRUE(bad.keys().empty());
    }
}

}  // namespace
