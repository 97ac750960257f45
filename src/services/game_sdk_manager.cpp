/*
 * Carries messages between the game and the native side. An outgoing request becomes a JSON text
 * of method name and arguments and leaves through CallAndroid. Incoming messages reach the
 * handlers that OnEnable registers from one table; some handlers store a result in the manager or
 * the preferences, others pass the payload to an answer that another part of the game registered
 * with SetAnswer. Banner and full-screen ads do not take this route but go to AdManager directly.
 */
#include "services/game_sdk_manager.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/automation.h"
#include "platform/store/store.h"
#include "services/ad_manager.h"
#include "state/global_data.h"

namespace swish {

// Static, so that other parts can subscribe to the events without holding a manager, whichever
// instance is current.
eng::Handle<GameSDKManager> GameSDKManager::share;
eng::Event<bool> GameSDKManager::EventVideoReliveAnswer;
eng::Event<> GameSDKManager::EventUserName;

namespace {
// The incoming messages, each with the manager's handler of it.
using Handler = void (GameSDKManager::*)(const std::string&);
// One row of the message table. The name is both the key in the native inbox and the name
// SetAnswer checks against.
struct Incoming {
    const char* name;
    Handler fn;
};
// Registering, unregistering and HandlerNames all walk this table, so a new message needs a row
// here besides its handler. It consists of constants alone and is therefore ready before any
// static initialiser that calls SetAnswer.
const Incoming kIncoming[] = {
    {"OnMessageGoogleLogin", &GameSDKManager::OnMessageGoogleLogin},
    {"OnMessageGoogleUserName", &GameSDKManager::OnMessageGoogleUserName},
    {"OnMessageFacebookLogin", &GameSDKManager::OnMessageFacebookLogin},
    {"OnMessageCheckVideo", &GameSDKManager::OnMessageCheckVideo},
    {"OnMessageVideoRelive", &GameSDKManager::OnMessageVideoRelive},
    {"OnMessageBillingSuccess", &GameSDKManager::OnMessageBillingSuccess},
    {"OnMessageVideoReward", &GameSDKManager::OnMessageVideoReward},
    {"OnMessageOfferReward", &GameSDKManager::OnMessageOfferReward},
    {"OnMessageVideoDoubleUp", &GameSDKManager::OnMessageVideoDoubleUp},
    {"OnMessageFacebookGetScore", &GameSDKManager::OnMessageFacebookGetScore},
    {"OnMessageFacebookGetUserInfo", &GameSDKManager::OnMessageFacebookGetUserInfo},
};

// The answers the game's parts registered, by handler name (filled at static initialisation,
// so made on first use).
std::map<std::string, GameSDKManager::Answer>& Answers() {
    static std::map<std::string, GameSDKManager::Answer> answers;
    return answers;
}
}  // namespace

// Writes the request as compact JSON: "showVideo" with 2 and 50 becomes
// {"method":"showVideo","args":[2,50]}.
std::string GameSDKManager::RequestJson(const std::string& method, const BridgeArgs& args) {
    // Starts as an array and not as null, so a request without arguments still carries "args":[].
    nlohmann::json a = nlohmann::json::array();
    // Each argument is written with the type it holds, so a number stays a number and a text is
    // quoted.
    for (const auto& v : args) std::visit([&](const auto& x) { a.push_back(x); }, v);
    // The ordered kind keeps the order of insertion; the plain one would sort the keys and put
    // "args" first.
    nlohmann::ordered_json out;
    out["method"] = method;
    out["args"] = a;
    // Payload texts come from outside (a player's name, a product id): never let a stray
    // byte sequence abort the request.
    return out.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// The method name travels twice, beside the JSON and inside it. Nothing comes back from the call,
// so a reply has to arrive as an incoming message.
void GameSDKManager::CallAndroid(const std::string& method, const BridgeArgs& args) {
    eng::NativeOutbox::Send(method, RequestJson(method, args));
}

// ---- outgoing requests ------------------------------------------------------------

void GameSDKManager::ShowBannerToTop(bool isTop) {
    CallAndroid("showBannerToTop", {isTop});
}
void GameSDKManager::HideNativeAds() {
    CallAndroid("hideNativeAds", {});
}
void GameSDKManager::ShowOffer() {
    CallAndroid("showOffer", {});
}
// Arguments have no names in the request, so their order is part of the agreement with the
// receiver, here and in the other requests.
void GameSDKManager::ShowVideo(int type, int reward) {
    CallAndroid("showVideo", {type, reward});
}
void GameSDKManager::ShowMore() {
    CallAndroid("showMore", {});
}
void GameSDKManager::ExitGame() {
    CallAndroid("exitGame", {});
}
void GameSDKManager::CheckHasVideo() {
    CallAndroid("checkHasVideo", {});
}
void GameSDKManager::GoogleLogin() {
    CallAndroid("googleLogin", {});
}
void GameSDKManager::GoogleLike() {
    CallAndroid("googleLike", {});
}
void GameSDKManager::GoogleShare() {
    CallAndroid("googleShare", {});
}
void GameSDKManager::GoogleLB() {
    CallAndroid("googleLB", {});
}
void GameSDKManager::googleUploadLB(int data, int index) {
    CallAndroid("googleUploadLB", {data, index});
}
// Keeps the order of googleUploadLB: a record of 1200 with index 0 sends the arguments [1200,0].
void UploadBestScore(int record, int index) {
    GameSDKManager::googleUploadLB(record, index);
}

void GameSDKManager::FacebookLogin() {
    CallAndroid("facebookLogin", {});
}
void GameSDKManager::FacebookShare() {
    CallAndroid("facebookShare", {});
}
void GameSDKManager::FacebookInvite() {
    CallAndroid("facebookInvite", {});
}
void GameSDKManager::FacebookLike() {
    CallAndroid("facebookLike", {});
}
void GameSDKManager::FacebookUpload(int data) {
    CallAndroid("facebookUpload", {data});
}
void GameSDKManager::FacebookGetFriendsScore() {
    CallAndroid("facebookGetScore", {});
}
void GameSDKManager::FacebookGetUserInfo(const std::string& id) {
    CallAndroid("facebookGetUserInfo", {id});
}
// The method name starts with a capital here, unlike those of the other requests. The spelling is
// part of the message, so it must not be changed to match them.
void GameSDKManager::DoBilling(const std::string& productId) {
    CallAndroid("DoBilling", {productId});
}

void GameSDKManager::UmengOnEventValue(const std::string& id, const std::string& key,
                                       const std::string& value, int du) {
    CallAndroid("umengOnEventValue", {id, key, value, du});
}
void GameSDKManager::UmengStartLv(const std::string& level) {
    CallAndroid("umengStartLv", {level});
}
void GameSDKManager::UmengFinishLv(const std::string& level) {
    CallAndroid("umengFinishLv", {level});
}
void GameSDKManager::UmengFailLv(const std::string& level, const std::string& cause) {
    CallAndroid("umengFailLv", {level, cause});
}
void GameSDKManager::UmengSetPlayerLevel(int level) {
    CallAndroid("umengSetPlayerLevel", {level});
}
// The amount widens from float to double on its way into the JSON, so 0.99 is written as
// 0.9900000095367432.
void GameSDKManager::UmengPay(float money, const std::string& item, int number) {
    CallAndroid("umengPay", {money, item, number});
}
void GameSDKManager::UmengUse(const std::string& item, int number) {
    CallAndroid("umengUse", {item, number});
}
void GameSDKManager::UmengBuy(const std::string& item, int number, int price) {
    CallAndroid("umengBuy", {item, number, price});
}

// ---- ads ----------------------------------------------------------------------------

void GameSDKManager::ShowBanner(bool isShow) {
    AdManager* ads = AdManager::Instance.get();
    // A request made while there is no ad manager is dropped, not remembered for later.
    if (!ads) return;
    if (isShow)
        ads->ShowBannderView();
    else
        ads->HideBannderView();
}

// The pacing is asked first: page 0 passes false for "over a result", page 2 passes true, which
// the ad settings may forbid. Despite the method's name the ad may also be a video, since
// showFullScreenAd prefers a ready one.
void GameSDKManager::ShowPauseInterstitial(int page) {
    // Page 0 is a pause; the others are results and level screens with their animations.
    if (AdManager* ads = AdManager::Instance.get(); ads && ads->FullScreenAdAllowed(page != 0))
        ads->showFullScreenAd();
}

// ---- incoming handlers ----------------------------------------------------------------

int GameSDKManager::ParseAmount(const std::string& text) {
    // Reads the whole text as a non-negative int and gives 0 for anything else: " 42 " and "+42"
    // give 42, while "-3", "4x", an empty text and "99999999999" give 0. A caller cannot tell a
    // real 0 from a bad text.
    const char* b = text.data();
    const char* e = b + text.size();
    auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (b < e && blank(*b)) ++b;
    while (e > b && blank(e[-1])) --e;
    // from_chars does not accept a plus sign, so one is skipped by hand.
    if (b < e && *b == '+') ++b;
    // Only digits from here: a sign of its own would let "+-3" through from_chars.
    if (b == e || *b < '0' || *b > '9') return 0;
    int n = 0;
    auto [end, ec] = std::from_chars(b, e, n);
    // The first test catches a number too large for an int, the second one catches leftovers: for
    // "12abc" reading stops at the "a", short of the end.
    if (ec != std::errc() || end != e) return 0;
    return n;
}

void GameSDKManager::OnMessageGoogleLogin(const std::string& str) {
    // Only the exact text "true" counts; "True" or "1" mean false. The Facebook login and the
    // video check follow the same rule.
    isGoogleLogin = str == "true";
}

void GameSDKManager::OnMessageGoogleUserName(const std::string& str) {
    // A blank name is no name: the player keeps the one the game shows.
    if (str.find_first_not_of(" \t\r\n") == std::string::npos) return;
    // Stored before the event is raised, so a listener that reads the preference finds the new
    // name. Blanks around the name are kept.
    eng::PlayerPrefs::SetString("User_Name", str);
    EventUserName.Raise();
}

void GameSDKManager::OnMessageFacebookLogin(const std::string& str) {
    isFacebookLogin = str == "true";
}

void GameSDKManager::OnMessageCheckVideo(const std::string& msg) {
    hasVideo = msg == "true";
}

bool GameSDKManager::SetAnswer(const std::string& name, Answer fn) {
    // An answer to a name the bridge does not listen to would never run: a misspelt name.
    const std::vector<std::string>& names = HandlerNames();
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        eng::Log::Error("the bridge has no incoming message \"" + name +
                        "\"; its answer is not registered");
        return false;
    }
    // There is one answer for each name: a later registration replaces the earlier one, and an
    // empty function takes the answer away, since Answered treats it as missing.
    Answers()[name] = std::move(fn);
    return true;
}

// Runs the answer registered under the name. A message without one is logged and lost; it is not
// held back for an answer registered later.
void GameSDKManager::Answered(const char* name, const std::string& payload) {
    auto it = Answers().find(name);
    if (it == Answers().end() || !it->second) {
        eng::Log::Warning(std::string(name) +
                          ": nothing in this program answers it; the message is dropped");
        return;
    }
    // A copy: an answer may register answers.
    Answer fn = it->second;
    // If the answer replaces its own entry in the map, the function now running is this copy and
    // not the one destroyed there. The answer receives the manager, so it need not look it up
    // through share.
    fn(*this, payload);
}

// This handler and the others that only call Answered pass the payload on unread; making sense of
// its format is the answer's part.
void GameSDKManager::OnMessageVideoRelive(const std::string& str) {
    Answered("OnMessageVideoRelive", str);
}

void GameSDKManager::OnMessageBillingSuccess(const std::string& productId) {
    Answered("OnMessageBillingSuccess", productId);
}

void GameSDKManager::OnMessageVideoReward(const std::string& str) {
    Answered("OnMessageVideoReward", str);
}

// Sent by some native sides; the game has no use for the amounts.
void GameSDKManager::OnMessageOfferReward(const std::string& str) {
    (void)ParseAmount(str);
}
void GameSDKManager::OnMessageVideoDoubleUp(const std::string& str) {
    (void)ParseAmount(str);
}

void GameSDKManager::OnMessageFacebookGetScore(const std::string& str) {
    Answered("OnMessageFacebookGetScore", str);
}

void GameSDKManager::OnMessageFacebookGetUserInfo(const std::string& str) {
    Answered("OnMessageFacebookGetUserInfo", str);
}

// The list is built from the table on the first call and then kept, so the returned reference
// stays valid and the names stay in table order.
const std::vector<std::string>& GameSDKManager::HandlerNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> v;
        for (const auto& h : kIncoming) v.push_back(h.name);
        return v;
    }();
    return names;
}

void GameSDKManager::OnEnable() {
    // The inbox may hold these callbacks longer than the manager lives. The handle then yields
    // null and the message is ignored, where a captured "this" would dangle.
    eng::Handle<GameSDKManager> self(this);
    for (const auto& h : kIncoming) {
        Handler fn = h.fn;
        eng::NativeInbox::Register(h.name, [self, fn](const std::string& payload) {
            if (GameSDKManager* m = self.get()) (m->*fn)(payload);
        });
    }
}

// When manager B replaces A, B registers the same names. If A is disabled after that and withdrew
// them by name, it would remove B's handlers and B would receive nothing more. With share empty or
// still pointing to this manager, the names are withdrawn.
void GameSDKManager::OnDisable() {
    // A newer manager has taken the handlers over: leave them to it.
    if (share && share.get() != this) return;
    for (const auto& h : kIncoming) eng::NativeInbox::Unregister(h.name);
}

}  // namespace swish
