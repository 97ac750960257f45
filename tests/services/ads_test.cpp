// The ad manager and its stand-in ad network and video service: one manager
// per run, the banner, full-screen ads, rewarded videos, configuration.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/services/automation.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "services/ad_manager.h"
#include "services/game_sdk_manager.h"
#include "support/engine_fixture.h"

using namespace swish;

namespace {

class AdsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        config.timings.loadSeconds = 0.5f;
        config.timings.videoSeconds = 2.f;
        config.timings.serviceLoadSeconds = 10.f;
        config.timings.interstitialSeconds = 4.f;
        config.timings.headlessCloseSeconds = 3.f;
        eng::SceneManager::Register("Other", [] { eng::GameObject::Create("OtherMarker"); });
    }
    AdManager* Make(const std::string& name = "AdManager") {
        return eng::GameObject::Create(name)->AddComponent<AdManager>(config);
    }
    /// Runs real seconds at 60 frames a second.
    static void Seconds(float s) { Frames(static_cast<int>(s * 60.f + 0.5f)); }
    static bool On(const std::string& name) { return eng::GameObject::Find(name) != nullptr; }

    AdConfig config;
};

TEST_F(AdsTest, ASecondManagerDestroysItselfAndTheFirstOutlivesSceneLoads) {
    AdManager* first = Make("Ads1");
    Frames(1);
    Make("Ads2");
    Frames(1);
    EXPECT_EQ(AdManager::Instance.get(), first);
    EXPECT_EQ(eng::GameObject::Find("Ads2"), nullptr);
    eng::SceneManager::LoadScene("Other");
    Frames(2);
    ASSERT_TRUE(On("OtherMarker"));
    EXPECT_EQ(AdManager::Instance.get(), first);
    EXPECT_NE(eng::GameObject::Find("Ads1"), nullptr);
    // The duplicate made no ads of its own: one banner on screen.
    Seconds(1);
    int banners = 0;
    for (auto* go : eng::AllGameObjects()) banners += go->name() == "AdBannerStrip";
    EXPECT_EQ(banners, 1);
    EXPECT_EQ(CreateAdManager(), first);
}

TEST_F(AdsTest, BannerAppearsOnceLoadedAboveEveryScreenAndFollowsShowAndHide) {
    AdManager* ads = Make();
    Frames(1);
    ASSERT_TRUE(ads->bannerView);
    EXPECT_EQ(ads->bannerView->unitId(), config.adUnitId);
    EXPECT_FALSE(ads->bannerView->IsVisible());  // the request has not filled yet
    Seconds(0.6f);
    EXPECT_TRUE(ads->bannerView->IsVisible());
    eng::GameObject* strip = ads->bannerView->strip();
    ASSERT_NE(strip, nullptr);
    auto* canvas = strip->transform()->parent()->gameObject()->GetComponent<eng::Canvas>();
    ASSERT_NE(canvas, nullptr);
    EXPECT_GT(canvas->sortingOrder, 100);
    eng::Vec4 r = strip->GetComponent<eng::RectTransform>()->CanvasRect();
    EXPECT_FLOAT_EQ(r.y, 0.f);  // at the bottom edge, the screen's full width
    EXPECT_FLOAT_EQ(r.z, eng::Canvas::Size().x);

    GameSDKManager::ShowBanner(false);
    EXPECT_FALSE(ads->bannerView->IsVisible());
    Frames(5);
    EXPECT_FALSE(ads->bannerView->IsVisible());
    GameSDKManager::ShowBanner(true);
    EXPECT_TRUE(ads->bannerView->IsVisible());
}

TEST_F(AdsTest, InterstitialIsUsedOnceAndTheNextIsRequestedAtOnce) {
    eng::AppControl::headless = false;  // no closing by itself here
    AdManager* ads = Make();
    Frames(1);
    GameSDKManager::ShowPauseInterstitial(0);
    EXPECT_FALSE(On("AdInterstitial"));  // not loaded yet
    Seconds(0.6f);
    auto shown = ads->interstitial;
    GameSDKManager::ShowPauseInterstitial(0);
    EXPECT_TRUE(On("AdInterstitial"));
    EXPECT_TRUE(shown->used());
    ASSERT_NE(ads->interstitial, shown);
    EXPECT_FALSE(ads->interstitial->IsLoaded());
    Frames(1);
    // Asking again at once shows nothing more: the fresh ad is still loading.
    ads->showFullScreenAd();
    int overlays = 0;
    for (auto* go : eng::AllGameObjects()) overlays += go->name() == "AdInterstitial";
    EXPECT_EQ(overlays, 1);
    Seconds(5);
    EXPECT_TRUE(On("AdInterstitial"));  // waits for the player
    eng::Button* close = eng::FindButton("AdInterstitialClose");
    ASSERT_NE(close, nullptr);
    close->Press();
    Frames(1);
    EXPECT_FALSE(On("AdInterstitial"));
    EXPECT_FALSE(AdOverlay::AnyOnScreen());
    ads->showFullScreenAd();
    EXPECT_TRUE(On("AdInterstitial"));
    eng::AppControl::headless = true;
}

TEST_F(AdsTest, PausesCloseTogetherShowOneInterstitialAndTheNextComesItsTimeLater) {
    config.timings.interstitialSeconds = 45.f;
    config.timings.serviceLoadSeconds = 1000.f;  // only the network's interstitials here
    AdManager* ads = Make();
    Seconds(0.6f);
    int shown = 0;
    for (int pause = 0; pause < 3; ++pause) {
        GameSDKManager::ShowPauseInterstitial(0);
        shown += On("AdInterstitial");
        Seconds(4.f);  // it closes itself without a window
        ASSERT_FALSE(On("AdInterstitial"));
    }
    EXPECT_EQ(shown, 1);
    Seconds(45.f - 12.f + 0.5f);
    ASSERT_TRUE(ads->interstitial->IsLoaded());
    GameSDKManager::ShowPauseInterstitial(0);
    EXPECT_TRUE(On("AdInterstitial"));
}

TEST_F(AdsTest, InterstitialClosesItselfInRunsWithoutAWindowAndBlocksPressesMeanwhile) {
    eng::AppControl::headless = true;
    AdManager* ads = Make();
    bool pressed = false;
    eng::GameObject* under = eng::GameObject::Create("Under");
    auto* c = under->AddComponent<eng::Canvas>();
    c->sortingOrder = 10;
    auto* rt = under->AddComponent<eng::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    under->AddComponent<eng::Image>();
    under->AddComponent<eng::Button>()->onClick.Subscribe([&] { pressed = true; }).Detach();
    Seconds(0.6f);
    ads->showFullScreenAd();
    ASSERT_TRUE(On("AdInterstitial"));
    eng::Vec2 mid = eng::Canvas::Size() * 0.5f;
    EXPECT_EQ(eng::ButtonAt(mid), nullptr);
    Seconds(2.9f);
    EXPECT_TRUE(On("AdInterstitial"));
    Seconds(0.2f);
    EXPECT_FALSE(On("AdInterstitial"));
    EXPECT_NE(eng::ButtonAt(mid), nullptr);
    EXPECT_FALSE(pressed);
}

TEST_F(AdsTest, RemoveAdsStopsTheInterstitialButNotAReadyServiceAd) {
    struct Case {
        int removeads;
        bool serviceReady;
        const char* expected;  // overlay shown, or empty
    };
    const Case cases[] = {{0, false, "AdInterstitial"},
                          {1, false, ""},
                          {0, true, "AdServiceVideo"},
                          {1, true, "AdServiceVideo"}};
    for (const auto& k : cases) {
        eng::Engine::Get().Reset();
        eng::PlayerPrefs::Use(eng::KeyValueStore::InMemory());
        eng::PlayerPrefs::SetInt("removeads", k.removeads);
        AdManager* ads = Make();
        Seconds(k.serviceReady ? 10.1f : 0.6f);
        ASSERT_EQ(VideoAdService::IsReady("video"), k.serviceReady);
        ASSERT_TRUE(ads->interstitial->IsLoaded());
        auto before = ads->interstitial;
        ads->showFullScreenAd();
        std::string msg =
            "removeads " + std::to_string(k.removeads) + (k.serviceReady ? ", service ready" : "");
        EXPECT_EQ(On("AdInterstitial"), std::string(k.expected) == "AdInterstitial") << msg;
        EXPECT_EQ(On("AdServiceVideo"), std::string(k.expected) == "AdServiceVideo") << msg;
        // An interstitial that was not shown is not used up; after any full-screen ad the
        // next one waits its time, so a pause right after this one shows nothing.
        EXPECT_EQ(before->used(), std::string(k.expected) == "AdInterstitial") << msg;
        if (*k.expected)
            EXPECT_FALSE(ads->interstitial->IsLoaded()) << msg;
        else
            EXPECT_EQ(ads->interstitial, before) << msg;
    }
    // The key is only read.
    EXPECT_EQ(eng::PlayerPrefs::GetInt("removeads"), 1);
}

TEST_F(AdsTest, VideoServiceKnowsOnlyTheVideoPlacementAndReloadsAfterAShow) {
    Make();
    Frames(1);
    EXPECT_TRUE(VideoAdService::isInitialized());
    EXPECT_EQ(VideoAdService::gameId(), config.gameId);
    EXPECT_FALSE(VideoAdService::testMode());
    Seconds(10.1f);
    EXPECT_FALSE(VideoAdService::IsReady("rewardedVideo"));
    ASSERT_TRUE(VideoAdService::IsReady("video"));
    VideoAdService::Show();
    EXPECT_FALSE(VideoAdService::IsReady("video"));
    Seconds(2.1f);
    EXPECT_FALSE(On("AdServiceVideo"));
    EXPECT_FALSE(VideoAdService::IsReady("video"));
    Seconds(10.1f);
    EXPECT_TRUE(VideoAdService::IsReady("video"));
}

TEST_F(AdsTest, RewardedVideoIsUsedOnceAndItsRewardArrivesAfterItPlays) {
    AdManager* ads = Make();
    int earned = 0;
    auto conn = ads->OnWatchAdCompletion.Subscribe([&] { ++earned; });
    Frames(1);
    EXPECT_FALSE(ads->ShowRewardedVideoAd());  // still loading
    Seconds(0.6f);
    auto first = ads->rewardedAd;
    ASSERT_TRUE(ads->ShowRewardedVideoAd());
    EXPECT_TRUE(first->used());
    EXPECT_NE(ads->rewardedAd, first);
    EXPECT_EQ(ads->rewardedAd->unitId(), config.adUnitId_reward);
    EXPECT_FALSE(ads->ShowRewardedVideoAd());  // the next one is loading
    EXPECT_TRUE(On("AdRewardedVideo"));
    first.reset();  // the manager holds only the new ad now; the one on screen still pays
    Seconds(1.f);
    EXPECT_EQ(earned, 0);
    Seconds(1.1f);
    EXPECT_EQ(earned, 1);
    EXPECT_FALSE(On("AdRewardedVideo"));
    // The second video pays once more, and only once.
    ASSERT_TRUE(ads->ShowRewardedVideoAd());
    Seconds(3);
    EXPECT_EQ(earned, 2);
}

TEST_F(AdsTest, RewardedVideoPlaysWhileTheGameIsPausedAndDiesWithTheEngine) {
    AdManager* ads = Make();
    int earned = 0;
    auto conn = ads->OnWatchAdCompletion.Subscribe([&] { ++earned; });
    Seconds(0.6f);
    eng::Time::timeScale = 0.f;
    ASSERT_TRUE(ads->ShowRewardedVideoAd());
    Seconds(2.1f);
    EXPECT_EQ(earned, 1);
    ASSERT_TRUE(ads->ShowRewardedVideoAd());
    eng::Engine::Get().Reset();  // mid-video: nothing is reported into a torn-down game
    Seconds(3);
    EXPECT_EQ(earned, 1);
}

TEST_F(AdsTest, CustomEventGoesToTheAnalyticsSink) {
    std::vector<std::string> lines;
    eng::Analytics::sink = [&](const std::string& l) { lines.push_back(l); };
    AdManager::CustomEvent_("gamemode3");
    eng::Analytics::sink = nullptr;
    EXPECT_EQ(lines, std::vector<std::string>{R"({"event":"gamemode3"})"});
}

TEST_F(AdsTest, ConfigurationComesFromTheAdsFileAndBadValuesFallBack) {
    std::string err;
    AdConfig shipped = LoadAdConfig(&err);
    EXPECT_EQ(err, "");
    for (const std::string* id : {&shipped.appId, &shipped.adUnitId, &shipped.adUnitId_int,
                                  &shipped.adUnitId_reward, &shipped.gameId})
        EXPECT_FALSE(id->empty());

    AdConfig ok = ParseAdConfig(nlohmann::json::parse(R"({"appId":"a","videoSeconds":7})"), &err);
    EXPECT_EQ(err, "");
    EXPECT_EQ(ok.appId, "a");
    EXPECT_FLOAT_EQ(ok.timings.videoSeconds, 7.f);
    EXPECT_EQ(ok.adUnitId, AdConfig{}.adUnitId);  // what the file leaves out keeps its default

    for (const char* bad : {R"([1,2])", R"({"appId":""})", R"({"gameId":5})",
                            R"({"loadSeconds":-1})", R"({"videoSeconds":"5"})",
                            R"({"bannerHeight":100000})", R"({"appId":"x","videoSeconds":0})"}) {
        err.clear();
        AdConfig c = ParseAdConfig(nlohmann::json::parse(bad), &err);
        EXPECT_NE(err, "") << bad;
        EXPECT_EQ(c.appId, AdConfig{}.appId) << bad;
        EXPECT_FLOAT_EQ(c.timings.videoSeconds, AdConfig{}.timings.videoSeconds) << bad;
    }
}

}  // namespace

// The pacing of full-screen ads: none early in a run, none soon after the last one,
// and none over a result or a level's animation; the pause is where one may come.
TEST_F(AdsTest, FullScreenAdsArePacedAndNeverOpenOverAResult) {
    config.timings.interstitialSeconds = 0.5f;
    config.timings.serviceLoadSeconds = 100000.f;  // only the network's interstitials here
    config.timings.firstAdSeconds = 20.f;
    config.timings.adGapSeconds = 30.f;
    config.timings.adsOverResults = false;
    Make();
    auto showsAt = [&](int page) {
        GameSDKManager::ShowPauseInterstitial(page);
        bool on = On("AdInterstitial");
        if (on) Seconds(config.timings.headlessCloseSeconds + 0.1f);  // it closes by itself here
        return on;
    };
    const float start = eng::Time::unscaledTime;
    Seconds(1.f);
    EXPECT_FALSE(showsAt(0));  // loaded, but too early in the run
    Seconds(20.f - (eng::Time::unscaledTime - start));
    EXPECT_FALSE(showsAt(2));  // a result screen never gets one
    EXPECT_FALSE(showsAt(1));  // nor a level's animation
    EXPECT_TRUE(showsAt(0));   // a pause does
    const float shownAt = eng::Time::unscaledTime;
    Seconds(10.f);
    EXPECT_FALSE(showsAt(0));  // within the gap
    Seconds(30.f - (eng::Time::unscaledTime - shownAt));
    EXPECT_TRUE(showsAt(0));
}

TEST_F(AdsTest, WithoutPacingEveryScreenMayShowALoadedAd) {
    config.timings.interstitialSeconds = 0.5f;
    config.timings.serviceLoadSeconds = 100000.f;
    Make();
    Seconds(1.f);
    GameSDKManager::ShowPauseInterstitial(2);
    EXPECT_TRUE(On("AdInterstitial"));
}
