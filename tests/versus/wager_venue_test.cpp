// The wager's end in the real venue as the program builds it: the pot is paid,
// the over panel counts it over to the winner, and once the count is done
// nothing of the pot is left on the panel.
#include "platform/ui/widgets.h"
#include "real_venue.h"
#include "versus/classic_model_controller.h"

using namespace swish;

namespace {
class WagerVenue : public RealVenueTest, public ::testing::WithParamInterface<bool> {
protected:
    ClassicModelController* c = nullptr;

    void SetUp() override {
        EngineTest::SetUp();
        c = dynamic_cast<ClassicModelController*>(
            EnterVenue(ControllerMode::Classic, [this] { gd->_classicGameTime[0] = 5; }));
        ASSERT_TRUE(c);
    }
    static bool Shown(const std::string& name) {
        eng::GameObject* go = eng::GameObject::Find(name);
        return go && go->activeInHierarchy();
    }
};
}  // namespace

// For either winner: the pot counts over to that side, then its count and its coin go together.
TEST_P(WagerVenue, OnceThePotIsCountedOverItsCoinGoesWithItsCount) {
    const bool playerWins = GetParam();
    for (int i = 0; i < 60 * 20 && c->LeftTime() > 1; ++i) Frames(1);
    (playerWins ? c->_player : c->_competitor).SetScore(60);
    for (int i = 0; i < 60 * 20 && !Shown("OverFrame"); ++i) Frames(1);
    ASSERT_TRUE(Shown("OverFrame"));
    EXPECT_EQ(c->IsPlayerWin(), playerWins);
    // While the pot waits to be counted over, its coin shows beside its count.
    EXPECT_TRUE(Shown("PotText"));
    EXPECT_TRUE(Shown("PotIcon"));
    for (int i = 0; i < 60 * 10 && Shown("PotText"); ++i) Frames(1);
    EXPECT_FALSE(Shown("PotText"));
    EXPECT_FALSE(Shown("PotIcon")) << "a lone coin stays where the pot was";
}

INSTANTIATE_TEST_SUITE_P(EitherWinner, WagerVenue, ::testing::Bool(), [](const auto& info) {
    return info.param ? "PlayerWins" : "CompetitorWins";
});
