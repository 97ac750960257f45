// The native bridge: outgoing requests as the native side receives them, the
// incoming handlers and what bad payloads may (not) change, and the desktop
// native side answering like a phone.
#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/automation.h"
#include "platform/store/store.h"
#include "rules/game_controller.h"
#include "services/ad_manager.h"
#include "services/game_sdk_manager.h"
#include "shell/native_desktop.h"
#include "state/global_data.h"
#include "support/engine_fixture.h"

using namespace swish;

namespace {

/// A controller that only records the relives it is asked for.
class ReliveRecorder : public GameController {
public:
    // Amounts in the order they were asked for, so a test can tell one relive of 3 from two calls.
    // Nothing clears it except the tests themselves.
    std::vector<int> relives;
    void Relive(int extra) override { relives.push_back(extra); }
};

// Puts the game data and the bridge manager on one object and records every outgoing request in
// sent. No native side is installed at this level, so requests are logged but get no answer, and
// tests play the native part by calling NativeInbox::Deliver.
class BridgeTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The hook captures this, so it must be cleared in TearDown before the fixture goes away.
        // It is set before the components exist, so whatever they might send while starting is
        // logged too.
        eng::NativeOutbox::log = [this](const std::string& l) { sent.push_back(l); };
        auto* go = eng::GameObject::Create("GlobalData");
        gd = go->AddComponent<GlobalData>();
        sdk = go->AddComponent<GameSDKManager>();
        eng::GameObject::DontDestroyOnLoad(go);
        Frames(1);
    }
    // Undoes the set-up from the outside in: first the native side, which a derived fixture may
    // have installed, then the log hook that points into this fixture, then the engine. Removing a
    // native side that was never installed has to be harmless, because the plain bridge tests come
    // through here too.
    void TearDown() override {
        InstallNativeSide(false);
        eng::NativeOutbox::log = nullptr;
        EngineTest::TearDown();
    }
    // The controller is not handed to the manager. Relive messages have to find it by themselves,
    // which is why tests only need to create it.
    ReliveRecorder* AddController() {
        return eng::GameObject::Create("Controller")->AddComponent<ReliveRecorder>();
    }
    /// The requests sent whose method is `method`.
    std::vector<std::string> Sent(const std::string& method) const {
        // The search text includes the quotes around the name, so asking for showBanner does not
        // also match showBannerToTop. It relies on the compact JSON form, with no space after the
        // colon.
        std::vector<std::string> out;
        for (auto& l : sent)
            if (l.find("\"method\":\"" + method + "\"") != std::string::npos) out.push_back(l);
        return out;
    }

    // Request lines in sending order, each one a whole JSON object. Tests that count requests
    // clear it between cases.
    std::vector<std::string> sent;
    // Both pointers belong to the engine's object, not to the fixture. After that object is
    // destroyed or the engine is reset they must not be used again.
    GlobalData* gd = nullptr;
    GameSDKManager* sdk = nullptr;
};

// Compares whole lines, so the spelling, the argument order and the JSON types are all fixed. The
// method sent is not always the function's name: FacebookGetFriendsScore sends facebookGetScore,
// and DoBilling keeps its capital letter.
TEST_F(BridgeTest, EveryRequestCarriesItsMethodNameAndArgumentsInOrder) {
    struct Case {
        std::function<void()> call;
        const char* line;
    };
    const Case cases[] = {
        {[] { GameSDKManager::ShowBannerToTop(true); },
         R"({"method":"showBannerToTop","args":[true]})"},
        {[] { GameSDKManager::HideNativeAds(); }, R"({"method":"hideNativeAds","args":[]})"},
        {[] { GameSDKManager::ShowOffer(); }, R"({"method":"showOffer","args":[]})"},
        {[] { GameSDKManager::ShowVideo(2, 3); }, R"({"method":"showVideo","args":[2,3]})"},
        {[] { GameSDKManager::ShowMore(); }, R"({"method":"showMore","args":[]})"},
        {[] { GameSDKManager::ExitGame(); }, R"({"method":"exitGame","args":[]})"},
        {[] { GameSDKManager::CheckHasVideo(); }, R"({"method":"checkHasVideo","args":[]})"},
        {[] { GameSDKManager::GoogleLogin(); }, R"({"method":"googleLogin","args":[]})"},
        {[] { GameSDKManager::GoogleLike(); }, R"({"method":"googleLike","args":[]})"},
        {[] { GameSDKManager::GoogleShare(); }, R"({"method":"googleShare","args":[]})"},
        {[] { GameSDKManager::GoogleLB(); }, R"({"method":"googleLB","args":[]})"},
        {[] { GameSDKManager::googleUploadLB(120, 1); },
         R"({"method":"googleUploadLB","args":[120,1]})"},
        {[] { GameSDKManager::FacebookLogin(); }, R"({"method":"facebookLogin","args":[]})"},
        {[] { GameSDKManager::FacebookShare(); }, R"({"method":"facebookShare","args":[]})"},
        {[] { GameSDKManager::FacebookInvite(); }, R"({"method":"facebookInvite","args":[]})"},
        {[] { GameSDKManager::FacebookLike(); }, R"({"method":"facebookLike","args":[]})"},
        {[] { GameSDKManager::FacebookUpload(77); }, R"({"method":"facebookUpload","args":[77]})"},
        {[] { GameSDKManager::FacebookGetFriendsScore(); },
         R"({"method":"facebookGetScore","args":[]})"},
        {[] { GameSDKManager::FacebookGetUserInfo("42"); },
         R"({"method":"facebookGetUserInfo","args":["42"]})"},
        {[] { GameSDKManager::DoBilling("coins_pack_1"); },
         R"({"method":"DoBilling","args":["coins_pack_1"]})"},
        {[] { GameSDKManager::UmengOnEventValue("score", "Arcade", "31", 1); },
         R"({"method":"umengOnEventValue","args":["score","Arcade","31",1]})"},
        {[] { GameSDKManager::UmengStartLv("arcade_0"); },
         R"({"method":"umengStartLv","args":["arcade_0"]})"},
        {[] { GameSDKManager::UmengFinishLv("challenge_3"); },
         R"({"method":"umengFinishLv","args":["challenge_3"]})"},
        {[] { GameSDKManager::UmengFailLv("challenge_4", ""); },
         R"({"method":"umengFailLv","args":["challenge_4",""]})"},
        {[] { GameSDKManager::UmengSetPlayerLevel(5); },
         R"({"method":"umengSetPlayerLevel","args":[5]})"},
        {[] { GameSDKManager::UmengPay(1.5f, "cash_pack_2", 1); },
         R"({"method":"umengPay","args":[1.5,"cash_pack_2",1]})"},
        {[] { GameSDKManager::UmengUse("ball", 2); }, R"({"method":"umengUse","args":["ball",2]})"},
        {[] { GameSDKManager::UmengBuy("7", 1, 500); },
         R"({"method":"umengBuy","args":["7",1,500]})"},
    };
    for (const auto& c : cases) {
        sent.clear();
        c.call();
        // Stops the test unless exactly one line was sent, which also keeps sent[0] below from
        // reading an empty vector.
        ASSERT_EQ(sent.size(), 1u) << c.line;
        EXPECT_EQ(sent[0], c.line);
    }
    // Without a native side nothing answers: the flags stay as they were.
    Frames(3);
    EXPECT_FALSE(sdk->HasVideo());
    EXPECT_FALSE(sdk->GetGoogleLoginStatus());
    EXPECT_FALSE(sdk->GetFacebookLoginStatus());
    EXPECT_TRUE(sdk->GetFacebookRankList().empty());
}

TEST_F(BridgeTest, FlagsAreSetOnlyByAnExactTrue) {
    struct Case {
        const char* payload;
        bool expected;
    };
    const Case cases[] = {{"true", true},   {"True", false}, {"TRUE", false}, {"", false},
                          {"true ", false}, {"1", false},    {"false", false}};
    for (const char* handler :
         {"OnMessageGoogleLogin", "OnMessageFacebookLogin", "OnMessageCheckVideo"}) {
        for (const auto& c : cases) {
            // Starts from the opposite of the expected value, so a handler that did nothing would
            // fail. For "True" the flag begins as true and must be lowered, which shows that a
            // wrong payload clears the flag and does not merely leave it alone.
            sdk->isGoogleLogin = sdk->isFacebookLogin = sdk->hasVideo = !c.expected;
            ASSERT_TRUE(eng::NativeInbox::Deliver(handler, c.payload));
            bool got = std::string(handler) == "OnMessageGoogleLogin"     ? sdk->isGoogleLogin
                       : std::string(handler) == "OnMessageFacebookLogin" ? sdk->isFacebookLogin
                                                                          : sdk->hasVideo;
            EXPECT_EQ(got, c.expected) << handler << "(\"" << c.payload << "\")";
        }
    }
}

TEST_F(BridgeTest, HandlersListenOnlyWhileTheManagerIsEnabled) {
    // Deliver returns whether somebody listens to the name, not whether the payload made sense.
    // The same list is used below to show that disabling the manager silences all of these
    // handlers.
    for (const auto& h : GameSDKManager::HandlerNames())
        EXPECT_TRUE(eng::NativeInbox::Deliver(h, "1")) << h;
    sdk->gameObject()->SetActive(false);
    sdk->hasVideo = false;
    for (const auto& h : GameSDKManager::HandlerNames())
        EXPECT_FALSE(eng::NativeInbox::Deliver(h, "true")) << h;
    EXPECT_FALSE(sdk->hasVideo);
    sdk->gameObject()->SetActive(true);
    // No frame passes after the object is switched back on, so the handlers must be registered
    // again inside SetActive itself.
    EXPECT_TRUE(eng::NativeInbox::Deliver("OnMessageCheckVideo", "true"));
    EXPECT_TRUE(sdk->hasVideo);
    // A manager that is gone leaves no handler behind to call into it.
    eng::GameObject::Destroy(sdk->gameObject());
    // Gives the destruction a frame to finish. From here on sdk dangles, so the last check looks
    // only at what Deliver returns.
    Frames(1);
    EXPECT_FALSE(eng::NativeInbox::Deliver("OnMessageCheckVideo", "true"));
}

// Spaces and line breaks around the number and a single plus sign are accepted, so " 7\n" gives 7.
// The whole text must be the number, and one above INT_MAX counts as no number instead of being
// clamped: 2147483647 relives, 2147483648 does not.
TEST_F(BridgeTest, ReliveAmountIsTheDecimalNumberAndAnythingElseIsNoVideo) {
    struct Case {
        const char* payload;
        int expected;
    };
    const Case cases[] = {
        {"3", 3},
        {"15", 15},
        {" 7\n", 7},
        {"+2", 2},
        {"2147483647", INT_MAX},
        {"0", 0},
        {"abc", 0},
        {"", 0},
        {"  ", 0},
        {"3x", 0},
        {"1.5", 0},
        {"99999999999999999999", 0},
        {"2147483648", 0},
        {"-4", 0},
        {"+-3", 0},
        {"--3", 0},
        {"0x10", 0},
    };
    gd->_singleType = SingleType::ARCADE;
    ReliveRecorder* c = AddController();
    for (const auto& k : cases) {
        c->relives.clear();
        sent.clear();
        // A payload that cannot be read is still a delivered message, so this holds for every row,
        // including those that cause no relive.
        ASSERT_TRUE(eng::NativeInbox::Deliver("OnMessageVideoRelive", k.payload));
        // Zero and anything that is not a number say that no video played: no relive, and
        // nothing is counted.
        if (k.expected == 0) {
            EXPECT_TRUE(c->relives.empty()) << "\"" << k.payload << "\"";
            EXPECT_TRUE(sent.empty()) << "\"" << k.payload << "\"";
            continue;
        }
        ASSERT_EQ(c->relives.size(), 1u) << k.payload;
        EXPECT_EQ(c->relives[0], k.expected) << "\"" << k.payload << "\"";
        // Compares everything sent, so a relive makes exactly one request. Its last argument stays
        // 1 whatever the amount: a payload of 15 is still counted as one video.
        EXPECT_EQ(sent,
                  std::vector<std::string>{
                      R"({"method":"umengOnEventValue","args":["video","Relive","ARCADE",1]})"});
    }
}

TEST_F(BridgeTest, ReliveEventNamesTheSingleTypeExceptInTheChallenge) {
    ReliveRecorder* c = AddController();
    gd->_singleType = SingleType::CHALLENGE;
    eng::NativeInbox::Deliver("OnMessageVideoRelive", "4");
    EXPECT_EQ(c->relives, std::vector<int>{4});
    // The relive itself has happened, as the line above shows. Only the event is left out in the
    // challenge.
    EXPECT_TRUE(Sent("umengOnEventValue").empty());

    gd->_singleType = SingleType::TIME_ATTACK;
    eng::NativeInbox::Deliver("OnMessageVideoRelive", "15");
    // sent was not cleared after the challenge part, so this single line also confirms that the
    // first relive added no event.
    EXPECT_EQ(Sent("umengOnEventValue"),
              std::vector<std::string>{
                  R"({"method":"umengOnEventValue","args":["video","Relive","TIME_ATTACK",1]})"});
}

TEST_F(BridgeTest, ReliveWithoutAControllerDoesNothing) {
    gd->_singleType = SingleType::ARCADE;
    // The controller is created and then destroyed, so this covers one that has gone away, and not
    // just one that never existed.
    ReliveRecorder* c = AddController();
    eng::GameObject::Destroy(c->gameObject());
    Frames(1);
    EXPECT_TRUE(eng::NativeInbox::Deliver("OnMessageVideoRelive", "3"));
    // Without a controller there is no relive, and so no video event may be counted either.
    EXPECT_TRUE(sent.empty());
}

TEST_F(BridgeTest, UserNameIsStoredButABlankOneKeepsTheStoredName) {
    eng::NativeInbox::Deliver("OnMessageGoogleUserName", "Ann Lee");
    EXPECT_EQ(eng::PlayerPrefs::GetString("User_Name"), "Ann Lee");
    // Blank means empty or nothing but whitespace. The stored name is checked after each one, so
    // no single blank form can slip through and erase it.
    for (const char* blank : {"", " ", "\t\n"}) {
        eng::NativeInbox::Deliver("OnMessageGoogleUserName", blank);
        EXPECT_EQ(eng::PlayerPrefs::GetString("User_Name"), "Ann Lee");
    }
    // Names are the player's own text: quotes are kept, a stray byte is replaced
    // where the message enters.
    eng::NativeInbox::Deliver("OnMessageGoogleUserName", "\"Zoë\"\xff");
    // The byte 0xFF can never occur in UTF-8. It becomes the three bytes EF BF BD, the encoding of
    // the replacement character U+FFFD, while the two-byte letter before it stays whole.
    EXPECT_EQ(eng::PlayerPrefs::GetString("User_Name"), "\"Zoë\"\xEF\xBF\xBD");
    // Sends the stored name out again as a JSON argument. Its quotes and its replaced byte must
    // not keep the request from being written.
    GameSDKManager::FacebookGetUserInfo(eng::PlayerPrefs::GetString("User_Name"));
    EXPECT_EQ(Sent("facebookGetUserInfo").size(), 1u);
}

TEST_F(BridgeTest, UnusedAmountMessagesChangeNothing) {
    gd->_singleType = SingleType::ARCADE;
    ReliveRecorder* c = AddController();
    // The balances are read first and compared later, so the test does not depend on what a new
    // player starts with.
    int cash = gd->GetUserMoney(MoneyType::Cash), coins = gd->GetUserMoney(MoneyType::Coin);
    for (const char* h : {"OnMessageOfferReward", "OnMessageVideoDoubleUp"})
        for (const char* p : {"5", "", "abc", "99999999999999999999", "-1"})
            EXPECT_TRUE(eng::NativeInbox::Deliver(h, p));
    EXPECT_TRUE(c->relives.empty());
    EXPECT_TRUE(sent.empty());
    EXPECT_EQ(gd->GetUserMoney(MoneyType::Cash), cash);
    EXPECT_EQ(gd->GetUserMoney(MoneyType::Coin), coins);
}

TEST_F(BridgeTest, AdCallsWithoutAnAdManagerAreHarmless) {
    GameSDKManager::ShowBanner(true);
    GameSDKManager::ShowBanner(false);
    GameSDKManager::ShowPauseInterstitial(0);
    GameSDKManager::ShowNativeAds(100, 10);
    Frames(2);
    EXPECT_FALSE(AdOverlay::AnyOnScreen());
    // These calls are meant for the ad manager inside the game, so even when there is none they
    // must not turn into native requests.
    EXPECT_TRUE(sent.empty());
}

// ---- the desktop native side ----------------------------------------------------------------

class DesktopSideTest : public BridgeTest {
protected:
    // The native side goes in after the base set-up, and the base TearDown takes it out again. Two
    // seconds of video are 120 frames at 60 frames a second, and the frame counts in the tests
    // below are built on that.
    void SetUp() override {
        BridgeTest::SetUp();
        timings.videoSeconds = 2.f;
        InstallNativeSide(true, timings);
    }
    AdTimings timings;
};

TEST_F(DesktopSideTest, AnswersCheckHasVideoOnTheNextFrame) {
    GameSDKManager::CheckHasVideo();
    EXPECT_FALSE(sdk->hasVideo);  // not inside the request
    Frames(1);
    EXPECT_TRUE(sdk->hasVideo);
}

// The first argument picks the kind of video, 2 being the one answered with a relive, and the
// second is the amount that comes back. The answer arrives only when the video has finished.
TEST_F(DesktopSideTest, ReliveVideoPlaysAndThenRelivesWithTheAmount) {
    gd->_singleType = SingleType::NOT_MISS;
    ReliveRecorder* c = AddController();
    GameSDKManager::ShowVideo(2, 3);
    eng::GameObject* video = eng::GameObject::Find("NativeVideo");
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(AdOverlay::AnyOnScreen());
    // While the video plays there is no other to offer, and a second request plays nothing.
    sdk->hasVideo = true;
    GameSDKManager::CheckHasVideo();
    GameSDKManager::ShowVideo(2, 9);
    Frames(1);
    EXPECT_FALSE(sdk->hasVideo);
    Frames(60);  // one second of two
    EXPECT_TRUE(c->relives.empty());
    // Together with the 1 and 60 frames above this makes 141, past the 120 the video lasts. At 61
    // frames it was still playing.
    Frames(80);
    // One entry of 3 and no 9: the request made during the video was dropped, not queued to play
    // afterwards.
    EXPECT_EQ(c->relives, std::vector<int>{3});
    EXPECT_EQ(eng::GameObject::Find("NativeVideo"), nullptr);
    EXPECT_FALSE(AdOverlay::AnyOnScreen());
    EXPECT_EQ(Sent("umengOnEventValue"),
              std::vector<std::string>{
                  R"({"method":"umengOnEventValue","args":["video","Relive","NOT_MISS",1]})"});
    GameSDKManager::CheckHasVideo();
    Frames(1);
    EXPECT_TRUE(sdk->hasVideo);
}

TEST_F(DesktopSideTest, ReliveVideoPlaysWhileTheGameIsPaused) {
    ReliveRecorder* c = AddController();
    eng::Time::timeScale = 0.f;
    GameSDKManager::ShowVideo(2, 15);
    // The 120 frames of the video and five to spare. With timeScale at 0 scaled time stands still,
    // so the video must run on unscaled time to end at all.
    Frames(2 * 60 + 5);
    EXPECT_EQ(c->relives, std::vector<int>{15});
}

TEST_F(DesktopSideTest, RewardVideoRequestIsAnsweredWithTheVideoRewardMessage) {
    std::vector<std::string> got;
    // The test listens for this message itself. The callback refers to the local vector, so it has
    // to be unregistered before the test returns.
    eng::NativeInbox::Register("OnMessageVideoReward",
                               [&](const std::string& p) { got.push_back(p); });
    GameSDKManager::ShowVideo(1, 20);
    EXPECT_TRUE(got.empty());
    // Kind 1 is answered on the next frame, although the configured video length is two seconds.
    // The amount travels as text, 20 becoming "20".
    Frames(1);
    EXPECT_EQ(got, std::vector<std::string>{"20"});
    eng::NativeInbox::Unregister("OnMessageVideoReward");
}

TEST_F(DesktopSideTest, MalformedRequestsAreIgnored) {
    ReliveRecorder* c = AddController();
    // Calls the side's entry point directly, because the manager's own functions cannot produce
    // such lines. They cover text that is not JSON, missing or too few arguments, strings in place
    // of numbers, an amount too large for a 32-bit int and an unknown kind, 7.
    for (const char* line :
         {"", "not json", R"({"method":"showVideo"})", R"({"method":"showVideo","args":[2]})",
          R"({"method":"showVideo","args":["2","3"]})",
          R"({"method":"showVideo","args":[2,99999999999999]})",
          R"({"method":"showVideo","args":[7,3]})"})
        eng::NativeOutbox::side("showVideo", line);
    EXPECT_EQ(eng::GameObject::Find("NativeVideo"), nullptr);
    // Longer than the 120 frames a video takes, so one started by mistake would have reported its
    // relive by now.
    Frames(200);
    EXPECT_TRUE(c->relives.empty());
}

TEST_F(DesktopSideTest, NoSideAnswersNothing) {
    InstallNativeSide(false);
    ReliveRecorder* c = AddController();
    GameSDKManager::CheckHasVideo();
    GameSDKManager::ShowVideo(2, 3);
    // Five seconds, far beyond both the next-frame answer and the two-second video, so a late
    // answer would show up too.
    Frames(300);
    EXPECT_FALSE(sdk->hasVideo);
    EXPECT_TRUE(c->relives.empty());
    EXPECT_EQ(eng::GameObject::Find("NativeVideo"), nullptr);
}

TEST_F(DesktopSideTest, AnswersMeantForAResetEngineAreDropped) {
    GameSDKManager::CheckHasVideo();
    // The answer is still waiting for the next frame when the engine is torn down. The reset also
    // takes the fixture's objects with it, so the test goes on with a new manager and leaves sdk
    // alone.
    eng::Engine::Get().Reset();
    auto* go = eng::GameObject::Create("GlobalData");
    auto* fresh = go->AddComponent<GameSDKManager>();
    Frames(2);
    // The new manager listens to the same handler names, so an answer left over from before the
    // reset would have set its flag.
    EXPECT_FALSE(fresh->hasVideo);
}

TEST_F(DesktopSideTest, ExitGameEndsTheRunOnTheNextFrame) {
    // The quit request is state of the whole process. It is cleared here so that an earlier test
    // cannot decide the result, and again at the end so that later tests do not find a quit
    // pending.
    eng::AppControl::Reset();
    GameSDKManager::ExitGame();
    EXPECT_FALSE(eng::AppControl::quitRequested());
    Frames(1);
    EXPECT_TRUE(eng::AppControl::quitRequested());
    EXPECT_EQ(eng::AppControl::quitStatus(), 0);
    eng::AppControl::Reset();
}

}  // namespace
