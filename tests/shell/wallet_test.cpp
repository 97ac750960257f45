// The coin flight: without the service nothing flies, counts are kept to
// 1..20, and a flight of no length ends in the frame each coin is spawned.
#include "shell/wallet.h"

#include "platform/core/time.h"
#include "support/engine_fixture.h"

using namespace swish;

namespace {
class CoinFlightTest : public EngineTest {
protected:
    int Flying() {
        int n = 0;
        for (auto* go : eng::AllGameObjects())
            if (go->name() == "Coin" && !go->destroyPending()) ++n;
        return n;
    }
    CoinsAnimate* Service() {
        auto* c = eng::GameObject::Create("CoinsAnimate")->AddComponent<CoinsAnimate>();
        c->mCoinPrefab = {eng::Prefab{"Coin", [] { return eng::GameObject::Create("Coin"); }}};
        c->mRate = 0.f;  // one coin a frame
        Frames(1);
        return c;
    }
};
}  // namespace

TEST_F(CoinFlightTest, WithoutTheServiceNothingFlies) {
    EXPECT_FLOAT_EQ(CoinsAnimate::Play(0, {0, 0, 0}, {4, 0, 0}, 5), 0.f);
    Frames(5);
    EXPECT_EQ(Flying(), 0);
}

TEST_F(CoinFlightTest, CountsAreKeptToOneToTwentyAndEachCoinArrives) {
    Service();
    struct Case {
        int asked, flown;
    } cases[] = {{0, 1}, {-4, 1}, {7, 7}, {25, 20}};
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(CoinsAnimate::Play(0, {0, 0, 0}, {4, 0, 0}, c.asked), 2.f);
        int most = 0;
        for (int f = 0; f < 300; ++f) {
            Frames(1);
            most = std::max(most, Flying());
        }
        EXPECT_EQ(most, c.flown)
            << c.asked;  // all in the air at once: a coin a frame, two seconds each
        EXPECT_EQ(Flying(), 0) << c.asked;
    }
}

TEST_F(CoinFlightTest, AFlightOfNoLengthEndsEachCoinInItsFirstFrame) {
    CoinsAnimate* c = Service();
    EXPECT_FLOAT_EQ(c->BeginAnimation(0, {1, 2, 3}, {1, 2, 3}, 3), 0.f);
    EXPECT_EQ(Flying(), 0);
    Frames(5);
    EXPECT_EQ(Flying(), 0);
}
