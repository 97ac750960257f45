#pragma once
// The bridge to the device's native platform code. Every outgoing request is
// built with its method name and arguments and goes through CallAndroid, the
// single exit; what happens there is chosen by the program (nothing, or a
// native side of our own), and every request can be logged. Answers come back
// by name through the native inbox to the OnMessage... handlers below, which
// are registered while the manager is enabled. The manager answers the messages
// about itself (logins, video availability); the parts of the game that own the
// other answers register them (SetAnswer), so the bridge knows none of them.
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"

namespace swish {

using BridgeArg = std::variant<int, float, bool, std::string>;
using BridgeArgs = std::vector<BridgeArg>;

/// One friend of the friends ranking.
struct FacebookUserInfo {
    std::string id;
    std::string name;
    int score = 0;
    /// Picture URL; empty until the friend's info message has arrived.
    std::string imageSource;
};

class GameSDKManager : public eng::Component {
public:
    static eng::Handle<GameSDKManager> share;
    GameSDKManager() { share = this; }

    /// The single exit of every outgoing request.
    static void CallAndroid(const std::string& method, const BridgeArgs& args);
    /// {"method":...,"args":[...]} for one request.
    static std::string RequestJson(const std::string& method, const BridgeArgs& args);

    // ---- outgoing requests --------------------------------------------------------
    static void ShowBannerToTop(bool isTop);
    static void HideNativeAds();
    static void ShowOffer();
    /// Plays a rewarded video: `type` 1 the reward center's video, 2 a relive of `reward` balls or
    /// seconds.
    static void ShowVideo(int type, int reward);
    static void ShowMore();
    /// Asks the native side to close the application.
    static void ExitGame();
    /// Asks whether a rewarded video is available; the answer sets `hasVideo`.
    static void CheckHasVideo();
    static void GoogleLogin();
    static void GoogleLike();
    static void GoogleShare();
    /// Opens the platform leaderboard.
    static void GoogleLB();
    /// Uploads a best score `data` of the mode `index` (a SingleType value).
    static void googleUploadLB(int data, int index);
    static void FacebookLogin();
    static void FacebookShare();
    static void FacebookInvite();
    static void FacebookLike();
    static void FacebookUpload(int data);
    /// Asks for the friends' scores; answered by OnMessageFacebookGetScore.
    static void FacebookGetFriendsScore();
    /// Asks for one friend's name and picture; answered by OnMessageFacebookGetUserInfo.
    static void FacebookGetUserInfo(const std::string& id);
    /// Starts a purchase; answered by OnMessageBillingSuccess.
    static void DoBilling(const std::string& productId);
    /// Analytics: a custom event with a value (`du` is always 1).
    static void UmengOnEventValue(const std::string& id, const std::string& key,
                                  const std::string& value, int du);
    /// Analytics: a level ("arcade_0", "challenge_3", ...) started, finished or failed.
    static void UmengStartLv(const std::string& level);
    static void UmengFinishLv(const std::string& level);
    static void UmengFailLv(const std::string& level, const std::string& cause);
    static void UmengSetPlayerLevel(int level);
    static void UmengPay(float money, const std::string& item, int number);
    static void UmengUse(const std::string& item, int number);
    static void UmengBuy(const std::string& item, int number, int price);

    // ---- ads ----------------------------------------------------------------------
    /// Shows or hides the bottom banner (nothing without an AdManager).
    static void ShowBanner(bool isShow);
    /// A full-screen ad between games; `page` (which screen asks) is not used.
    static void ShowPauseInterstitial(int page);
    /// Native ads are not part of this game.
    static void ShowNativeAds(float w, float posY) {}

    // ---- state ----------------------------------------------------------------------
    std::vector<FacebookUserInfo> facebookRankList;
    bool isFacebookLogin = false;
    bool isGoogleLogin = false;
    /// A rewarded video is available (set only by the native side's answer).
    bool hasVideo = false;

    std::vector<FacebookUserInfo>& GetFacebookRankList() { return facebookRankList; }
    bool GetGoogleLoginStatus() const { return isGoogleLogin; }
    bool GetFacebookLoginStatus() const { return isFacebookLogin; }
    bool HasVideo() const { return hasVideo; }
    /// `hasVideo` of the bridge, false when there is none.
    static bool VideoAvailable() { return share && share->hasVideo; }

    // ---- incoming handlers ------------------------------------------------------------
    /// What the game does with one incoming message, for the manager that received it.
    using Answer = std::function<void(GameSDKManager&, const std::string&)>;
    /// Registers the answer to the handler `name`, one of HandlerNames (the owner's source does
    /// it at static initialisation, hence the bool; false, with a logged message, for another
    /// name). A later registration replaces an earlier one. A message whose answer nobody
    /// registered (a program built without its owner) is logged and dropped.
    static bool SetAnswer(const std::string& name, Answer fn);

    void OnMessageGoogleLogin(const std::string& str);
    /// Stores the player's name; an empty name keeps the one stored.
    void OnMessageGoogleUserName(const std::string& str);
    void OnMessageFacebookLogin(const std::string& str);
    void OnMessageCheckVideo(const std::string& msg);
    /// The answer to a relive video: a positive amount is a watched video, and the controller
    /// relives with it (counted only when the relive is granted); 0 tells that no video played.
    /// Answered by the match controller (rules/game_controller.cpp).
    void OnMessageVideoRelive(const std::string& str);
    /// Raised after each relive-video answer: true when a relive was granted.
    static eng::Event<bool> EventVideoReliveAnswer;
    /// The native side has given the player's name (stored as "User_Name").
    static eng::Event<> EventUserName;
    /// The native billing service bought a pack: the pack with that product id is paid in.
    /// Answered by the shop (shell/shop.cpp).
    void OnMessageBillingSuccess(const std::string& productId);
    /// The reward center's video may play: shows the rewarded video while the reward center
    /// is open and its video cooldown is idle, and listens for its reward. Answered by the
    /// reward center (shell/reward_center.cpp).
    void OnMessageVideoReward(const std::string& str);
    /// The reward center's hold on the ad network's completion event while this manager
    /// lives (attached once, by the answer to OnMessageVideoReward).
    eng::Connection videoCompletion;
    void OnMessageOfferReward(const std::string& str);
    void OnMessageVideoDoubleUp(const std::string& str);
    /// The friends' scores (JSON): replaces the ranking list and asks for each friend's
    /// picture. A payload that is not JSON keeps the list and is logged. Answered, with the
    /// next one, by the friends ranking (shell/friends_ranking.cpp).
    void OnMessageFacebookGetScore(const std::string& str);
    /// One friend's picture address (JSON): given to the first friend of that id.
    void OnMessageFacebookGetUserInfo(const std::string& str);

    /// The handler names this manager answers while enabled.
    static const std::vector<std::string>& HandlerNames();
    /// A non-negative whole number in decimal (surrounding blanks and a leading '+' allowed);
    /// anything else, negative numbers and numbers beyond int range read as 0.
    static int ParseAmount(const std::string& text);

    void OnEnable() override;
    void OnDisable() override;

private:
    /// Runs the registered answer to `name`.
    void Answered(const char* name, const std::string& payload);
};

}  // namespace swish
