// What the player is told after each shot, in the real practice scene: every
// miss is cued (a sound and a "MISS" popup) whether or not shot tips are on, and
// the hoop's bonus signs differ by shape and words, not by colour alone.
#include <map>
#include <set>

#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "shooting/hoop_core.h"
#include "shooting/miss_cue.h"
#include "shooting/miss_tip.h"
#include "shooting/swipe_fixture.h"

using namespace swish;

namespace {

class ShotFeedback : public PracticeScene {
protected:
    eng::GameObject* Find(const std::string& name) const {
        for (eng::GameObject* go : eng::SceneManager::GetActiveScene()->objects())
            if (go->name() == name) return go;
        return nullptr;
    }
};

TEST_F(ShotFeedback, EveryMissIsCuedWithTipsOnOrOffAndAGoalIsNot) {
    eng::GameObject* popup = Find("MissPopup");
    ASSERT_TRUE(popup);
    for (int tips : {1, 0}) {
        SCOPED_TRACE(tips ? "tips on" : "tips off");
        eng::PlayerPrefs::SetInt(MissTip::kPracticeKey, tips);
        size_t before = Played("miss").size();
        ASSERT_EQ(Throw(0.3f, 0.3f), "MISS");  // well wide of the ring
        EXPECT_TRUE(popup->activeSelf());
        EXPECT_EQ(Played("miss").size(), before + 1);
        // It says so for a moment, then goes by itself.
        for (int i = 0; i < 90; ++i) Frame();
        EXPECT_FALSE(popup->activeSelf());
    }
    size_t before = Played("miss").size();
    ASSERT_EQ(Throw(0.3f), "CLEAR");
    EXPECT_FALSE(popup->activeSelf());
    EXPECT_EQ(Played("miss").size(), before);
}

TEST_F(ShotFeedback, EachHoopBonusHasItsOwnSignShapeAndWords) {
    HoopCore* hoop = HoopCore::share.get();
    eng::GameObject* sign = Find("BonusSign");
    eng::GameObject* words = Find("BonusSignText");
    ASSERT_TRUE(hoop && sign && words);
    struct Row {
        int score, ball;
        std::string says;  // empty: a score bonus of 2, 4 or 6
    };
    std::map<std::string, std::string> shapeOf;  // words -> the sign's picture
    // Score bonuses come in three sizes drawn at random: offer until all three were seen.
    for (int i = 0; i < 60; ++i) {
        for (const Row& r : {Row{100, 0, ""}, Row{0, 100, "+1 BALL"}, Row{0, 0, "+5 s"}}) {
            hoop->SetPercent(r.score, r.ball, 0);
            hoop->ShowBonus();
            for (int f = 0; f < 20; ++f) Frame();
            std::string text = words->GetComponent<eng::Text>()->text;
            if (!r.says.empty()) EXPECT_EQ(text, r.says);
            shapeOf[text] = sign->GetComponent<eng::Image>()->sprite.name;
            EXPECT_GT(sign->GetComponent<eng::Image>()->color.a, 0.9f);
            hoop->HideBonus();
            Frame();
            EXPECT_LT(words->GetComponent<eng::Text>()->color.a, 0.01f);
        }
    }
    std::set<std::string> words_, shapes;
    for (auto& [w, s] : shapeOf) {
        words_.insert(w);
        shapes.insert(s);
    }
    EXPECT_EQ(words_, (std::set<std::string>{"+2", "+4", "+6", "+1 BALL", "+5 s"}));
    EXPECT_EQ(shapes.size(), 5u);  // five offers, five shapes
}

}  // namespace
