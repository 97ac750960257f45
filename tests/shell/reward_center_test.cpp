// The reward center: claim times that read back anywhere, cooldowns restored
// from the wall clock, the timed claim paying once, and the rewarded video
// paying what its button advertises, once per earned reward.
#include "shell/reward_center.h"

#include "economy_fixture.h"
#include "platform/core/time.h"
#include "platform/services/automation.h"
#include "services/ad_manager.h"
#include "services/game_sdk_manager.h"

using namespace swish;

namespace {
long long g_now = 1'800'000'000;
long long FakeClock() {
    return g_now;
}

class RewardTest : public EconomyTest {
protected:
    void SetUp() override {
        EconomyTest::SetUp();
        g_now = 1'800'000'000;
        g_wallClock = FakeClock;
    }
    void TearDown() override {
        EconomyTest::TearDown();
        g_wallClock = saved_;
    }
    CDManager* Cooldown(float cd, const std::string& key) {
        auto* c = eng::GameObject::Create("CD")->AddComponent<CDManager>();
        c->_CD = cd;
        c->_name = key;
        Frames(1);
        return c;
    }
    RewardCenter* OpenRewards() {
        OpenMenu();
        EXPECT_TRUE(Click("Btn_RewardCenter"));
        Frames(20);
        return RewardCenter::share.get();
    }
    std::string FreeText() {
        return eng::GameObject::Find("FreeCoin_Text")->GetComponent<eng::Text>()->text;
    }
    long long (*saved_)() = g_wallClock;
};
}  // namespace

TEST(RewardTimes, MinutesAndSecondsAreTruncatedAndNotWrappedIntoHours) {
    struct Case {
        float seconds;
        const char* text;
    } cases[] = {{0, "00:00"}, {59.9f, "00:59"}, {61, "01:01"}, {3725, "62:05"}, {-3, "00:00"}};
    for (const Case& c : cases)
        EXPECT_EQ(CDManager::TransToDataTime(c.seconds), c.text) << c.seconds;
}

TEST(RewardTimes, ClaimTimesReadBackAndAnythingElseIsNoTime) {
    for (long long t : {0LL, 1'800'000'000LL, 1'766'000'000LL})
        EXPECT_EQ(ParseLocalTimeText(LocalTimeText(t)), t) << LocalTimeText(t);
    EXPECT_EQ(LocalTimeText(1'800'000'000).size(), 19u);
    for (const char* bad :
         {"", "garbage", "12/17/2025 5:57:03 PM", "2026-02-31T10:00:00", "2026-13-01T10:00:00",
          "2026-01-01T10:00:00Z", "2026-01-01 10:00:00", "2026-01-01T25:00:00"})
        EXPECT_FALSE(ParseLocalTimeText(bad)) << bad;
}

TEST_F(RewardTest, ACooldownResumesFromTheStoredClaimAndCountsOnGameTime) {
    struct Case {
        const char* what;
        long long storedAgo;  // seconds before now; negative = in the future
        bool running;
        float left;
    } cases[] = {
        {"ten minutes ago", 600, true, 3000},
        {"after the cooldown", 3600, false, 0},
        {"in the future", -600, true, 4200},
        {"far in the future: at most two cooldowns", -86400, true, 7200},
    };
    for (const Case& c : cases) {
        eng::PlayerPrefs::SetString("CD_Test", LocalTimeText(g_now - c.storedAgo));
        CDManager* cd = Cooldown(3600, "CD_Test");
        EXPECT_EQ(cd->IsInCD(), c.running) << c.what;
        EXPECT_NEAR(cd->GetLeftTime(), c.left, 0.1f) << c.what;
        eng::GameObject::Destroy(cd->gameObject());
    }
    eng::PlayerPrefs::SetString("CD_Test", LocalTimeText(g_now - 600));
    CDManager* cd = Cooldown(3600, "CD_Test");
    cd->InitCD();  // as at its start, with no frame gone by
    EXPECT_EQ(CDManager::TransToDataTime(cd->GetLeftTime()), "50:00");
    Frames(120);  // two seconds of game time
    EXPECT_EQ(CDManager::TransToDataTime(cd->GetLeftTime()), "49:58");
    for (const char* bad : {"yesterday", "12/17/2025 5:57:03 PM"}) {
        eng::PlayerPrefs::SetString("CD_Bad", bad);
        EXPECT_FALSE(Cooldown(3600, "CD_Bad")->IsInCD()) << bad;
    }
}

TEST_F(RewardTest, TheTimedRewardPaysOnceThenCountsDownAndARestartResumesOrFreesIt) {
    eng::PlayerPrefs::SetInt("Coin_Count", 5);
    RewardCenter* rc = OpenRewards();
    ASSERT_TRUE(rc);
    int reward = rc->_timeReward;
    float cd = rc->_freeCoinCD->_CD;
    ASSERT_GT(cd, 600.f);
    EXPECT_EQ(FreeText(), std::to_string(reward) + " Coin");
    ASSERT_TRUE(Click("Btn_FreeCoin"));
    EXPECT_EQ(Coins(), 5 + reward);
    EXPECT_EQ(eng::PlayerPrefs::GetString(rc->_freeCoinCD->_name), LocalTimeText(g_now));
    Frames(1);
    EXPECT_FALSE(Click("Btn_FreeCoin"));  // not interactable during the cooldown
    rc->TimeRewardButtonCallback();       // nor does a claim that gets through pay
    EXPECT_EQ(Coins(), 5 + reward);
    EXPECT_EQ(FreeText(), CDManager::TransToDataTime(cd - 1.f / 60.f));
    Frames(10);
    EXPECT_GT(CountNamed(rc->transform(), "AwardCoin"), 0);

    // Ten minutes later the game starts again: the rest of the cooldown.
    g_now += 600;
    eng::SceneManager::LoadScene("MenuScene");
    Frames(3);
    ASSERT_TRUE(Click("Btn_RewardCenter"));
    Frames(2);
    EXPECT_NEAR(RewardCenter::share->_freeCoinCD->GetLeftTime(), cd - 600, 0.1f);
    EXPECT_EQ(FreeText(),
              CDManager::TransToDataTime(RewardCenter::share->_freeCoinCD->GetLeftTime()));
    // After the cooldown in wall-clock time: free at once.
    g_now += static_cast<long long>(cd);
    eng::SceneManager::LoadScene("MenuScene");
    Frames(3);
    ASSERT_TRUE(Click("Btn_RewardCenter"));
    Frames(2);
    EXPECT_EQ(FreeText(), std::to_string(reward) + " Coin");
    EXPECT_TRUE(Click("Btn_FreeCoin"));
    EXPECT_EQ(Coins(), 5 + 2 * reward);
}

// The video button says what it offers: that there is nothing to watch until the phone answers
// that a video is in, then the cash, and nothing again once the phone has none.
TEST_F(RewardTest, TheVideoButtonSaysWhetherAVideoIsOnOffer) {
    auto shown = [](const char* name) {
        eng::GameObject* go = eng::GameObject::Find(name);
        return go && go->activeInHierarchy();
    };
    RewardCenter* rc = OpenRewards();
    ASSERT_TRUE(rc);
    for (const char* answer : {"", "true", "false"}) {
        SCOPED_TRACE(answer);
        if (*answer) eng::NativeInbox::Deliver("OnMessageCheckVideo", answer);
        Frames(2);
        bool video = std::string(answer) == "true";
        EXPECT_EQ(shown("VideoReward_None"), !video);
        ASSERT_EQ(shown("VideoReward_Text"), video);
        if (video)
            EXPECT_EQ(eng::GameObject::Find("VideoReward_Text")->GetComponent<eng::Text>()->text,
                      std::to_string(rc->_videoReward) + " Cash");
    }
}

TEST_F(RewardTest, AWatchedVideoPaysTheAdvertisedCashOncePerEarnedRewardAndNeverWhileClosed) {
    AdConfig quick;
    quick.timings.loadSeconds = 0.1f;
    quick.timings.videoSeconds = 0.5f;
    eng::GameObject::Create("Ads")->AddComponent<AdManager>(quick);
    Frames(30);
    auto video = [] { eng::NativeInbox::Deliver("OnMessageVideoReward", "1"); };

    RewardCenter* rc = OpenRewards();
    ASSERT_TRUE(rc);
    rc->CloseDialog();
    video();  // the reward center is closed: no video, no pay
    Frames(60);
    EXPECT_FALSE(AdOverlay::AnyOnScreen());
    EXPECT_EQ(Cash(), 0);
    ASSERT_TRUE(Click("Btn_RewardCenter"));
    rc->_videoCD->_CD = 0.2f;  // short enough for two videos in a row
    int reward = rc->_videoReward;
    for (int round = 1; round <= 2; ++round) {
        Frames(30);
        video();
        EXPECT_TRUE(AdOverlay::AnyOnScreen());
        Frames(50);  // the video ends and its reward is earned
        EXPECT_EQ(Cash(), round * reward) << round;
    }
    EXPECT_FALSE(eng::PlayerPrefs::GetString(rc->_videoCD->_name).empty());
    // During the video cooldown a message shows no video and pays nothing.
    rc->_videoCD->_CD = 600.f;
    rc->_videoCD->StartCD();
    Frames(30);
    video();
    Frames(60);
    EXPECT_EQ(Cash(), 2 * reward);
}
