/*
 * Plays the part of a phone's native side on a desktop: it takes the game's outgoing requests and
 * produces the answers a device would send. OnRequest picks the action by method name. Answers go
 * into a queue that a hook in the input phase empties, so a request never receives its answer
 * while it is still being made. The queue, the running video and the loaded friends data share one
 * state object. Installing sets the outbox receiver and the hook; removing clears both along with
 * the friends data.
 */
#include "shell/native_desktop.h"

#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/services/automation.h"
#include "platform/services/json_reader.h"
#include "platform/ui/widgets.h"
#include "services/ad_manager.h"
#include "services/dialogs.h"
#include "shell/friends_ranking.h"
#include "shell/shop.h"
#include "state/types.h"

namespace swish {

namespace {

struct Pending {
    unsigned generation;  // answers meant for an engine that has since been reset are dropped
    std::function<void()> act;
};

// The friends data stays through a repeated desktop install and goes only when it is replaced or
// the native side is removed, so it may be loaded before or after installing.
struct DesktopSide {
    bool installed = false;
    // -1 means that no frame hook is registered; InstallNativeSide tests this so that a repeated
    // install does not add a second one.
    int hook = -1;
    AdTimings t;
    std::vector<Pending> queue;
    eng::Handle<AdOverlay> video;
    // Friends' answers, already as payload texts.
    bool hasFriends = false;
    std::string scores;
    std::vector<std::pair<std::string, std::string>> users;  // id, payload
};

DesktopSide& Side() {
    static DesktopSide s;
    return s;
}

// The generation is taken when the action is queued, not when it runs, which is how DeliverAnswers
// can tell that the engine was reset in between.
void Later(std::function<void()> act) {
    Side().queue.push_back({eng::Engine::Get().generation(), std::move(act)});
}

void Answer(const std::string& handler, const std::string& payload) {
    Later([handler, payload] { eng::NativeInbox::Deliver(handler, payload); });
}

// Runs at the start of each frame: what was asked last frame is answered now.
void DeliverAnswers() {
    // The queue is taken over and cleared before anything runs, because an action may call Later
    // and would otherwise grow the vector being walked. Whatever it adds waits for the next
    // delivery.
    auto due = std::move(Side().queue);
    Side().queue.clear();
    unsigned g = eng::Engine::Get().generation();
    for (auto& p : due)
        if (p.generation == g) p.act();
}

bool VideoPlaying() {
    return static_cast<bool>(Side().video);
}

void PlayVideo(int type, int reward) {
    // A refused request gets no answer of its own; only the video already running reports back.
    if (VideoPlaying()) {
        eng::Log::Info("native side: a video is already playing; the request is ignored");
        return;
    }
    if (type == 1) {
        // The reward center's video is the ad network's, played by the game itself.
        Answer("OnMessageVideoReward", std::to_string(reward));
        return;
    }
    if (type != 2) {
        eng::Log::Info("native side: no video of type " + std::to_string(type));
        return;
    }
    AdOverlay* o = AdOverlay::Open("NativeVideo", "Video", Side().t.videoSeconds, false);
    Side().video = o;
    // Shared by both callbacks, which outlive this function. It records that the end was reached,
    // so closing afterwards sends no second answer: with a reward of 5, a video watched to the end
    // answers "5", one closed early answers "0".
    auto played = std::make_shared<bool>(false);
    o->_onPlayed = [reward, played] {
        *played = true;
        Answer("OnMessageVideoRelive", std::to_string(reward));
    };
    // A video that went without reaching its end is answered too: the game stops waiting.
    o->_onClosed = [played] {
        Side().video.reset();
        if (!*played) Answer("OnMessageVideoRelive", "0");
    };
}

// ---- billing in test mode ------------------------------------------------------------------
// A store's test mode: a dialog names the pack and its price, says that no money is
// taken, and answers a confirmed purchase as a bought one. Cancelling answers nothing.

eng::GameObject* BillingNode(eng::Transform* parent, const std::string& name, eng::Vec2 pos,
                             eng::Vec2 size) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    auto* rt = go->AddComponent<eng::RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return go;
}

// The text box is one and a half times as high as the font size, so a size of 30 gets a height of
// 45.
eng::Text* BillingText(eng::Transform* parent, const std::string& name, const std::string& text,
                       eng::Vec2 pos, float fontSize, eng::Color color = eng::Color::White()) {
    auto* t = BillingNode(parent, name, pos, {520, fontSize * 1.5f})->AddComponent<eng::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    // Labels lie on top of their buttons; as they take no raycasts, the press reaches the button.
    t->raycastTarget = false;
    return t;
}

eng::Button* BillingButton(eng::Transform* parent, const std::string& name,
                           const std::string& label, const std::string& sprite, eng::Vec2 pos,
                           std::function<void()> fn) {
    eng::GameObject* go = BillingNode(parent, name, pos, {210, 76});
    auto* img = go->AddComponent<eng::Image>();
    img->sprite = {sprite, 210, 76};
    auto* b = go->AddComponent<eng::Button>();
    b->onClick.Subscribe(std::move(fn)).Detach();
    BillingText(go->transform(), name + "_Label", label, {0, 0}, 30);
    return b;
}

void OpenBillingDialog(const std::string& productId) {
    // Only one billing dialog is kept: a new request replaces an open one, whose purchase then
    // stays unanswered.
    if (eng::GameObject* old = eng::GameObject::Find("NativeBilling"))
        eng::GameObject::Destroy(old);
    // The catalogue has to be in place before the lookup. An id it does not hold gives null and
    // leads to the variant below that can only be closed.
    EnsurePurchaseCatalogue();
    const PurchaseProfile* pack = FindPurchase(productId);
    eng::GameObject* root = eng::GameObject::Create("NativeBilling");
    root->AddComponent<eng::Canvas>()->sortingOrder = 1000;
    auto* rt = root->AddComponent<eng::RectTransform>();
    // Anchors in opposite corners with a zero size delta stretch the root over the whole canvas.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    // Keeps the dialog open when the scene changes under it.
    eng::GameObject::DontDestroyOnLoad(root);
    // The backdrop takes every press: nothing under the dialog can be touched.
    auto* back = root->AddComponent<eng::Image>();
    back->color = {0.02f, 0.03f, 0.06f, 0.85f};
    eng::GameObject* box = BillingNode(root->transform(), "NativeBilling_Box", {0, 0}, {560, 440});
    box->AddComponent<eng::Image>()->sprite = {"panel", 560, 440};
    eng::Transform* b = box->transform();
    BillingText(b, "NativeBilling_Title", "Test purchase", {0, 170}, 38, {1.f, 0.84f, 0.25f, 1});
    eng::Handle<eng::GameObject> self(root);
    // Answered once: a second press before the dialog has gone buys nothing more.
    auto answered = std::make_shared<bool>(false);
    // Used by the Buy, Cancel and Close buttons. Setting the flag here means that a Buy press
    // arriving just after Cancel is dropped as well, and the handle check makes a second call
    // harmless when the root has already gone.
    auto close = [self, answered] {
        *answered = true;
        if (self) eng::GameObject::Destroy(self.get());
    };
    if (!pack) {
        BillingText(b, "NativeBilling_Pack", "\"" + productId + "\"", {0, 90}, 30);
        BillingText(b, "NativeBilling_Note", "is no product of this game.", {0, 40}, 28);
        root->AddComponent<eng::Layer>()->backButton =
            BillingButton(b, "Btn_BillingCancel", "Close", "button_gray", {0, -140}, close);
        return;
    }
    std::string amount =
        FormatMoney(pack->nowCount) + (pack->type == MoneyType::Cash ? " Cash" : " Coins");
    BillingText(b, "NativeBilling_Pack", amount + "  for  " + PriceText(pack->price), {0, 100}, 34);
    BillingText(b, "NativeBilling_Note", "Test mode: no money is taken.", {0, 40}, 28,
                {0.6f, 0.95f, 0.6f, 1});
    BillingText(b, "NativeBilling_Id", productId, {0, -10}, 22, {0.7f, 0.75f, 0.85f, 1});
    BillingButton(b, "Btn_BillingConfirm", "Buy", "button_green", {-120, -140},
                  [close, answered, productId] {
                      // The flag must be tested before close() sets it; the other way round no
                      // purchase would ever be answered.
                      if (*answered) return;
                      close();
                      Answer("OnMessageBillingSuccess", productId);
                  });
    // The back key cancels, as on a phone's billing sheet.
    root->AddComponent<eng::Layer>()->backButton =
        BillingButton(b, "Btn_BillingCancel", "Cancel", "button_gray", {120, -140}, close);
}

// What a phone does for a request that has no answer message (a leaderboard, a like, a
// share opens the platform's own screen), told in a short message so no tap is dead.
const char* PhoneAction(const std::string& method) {
    if (method == "googleLB") return "Opening the leaderboard\u2026";
    if (method == "googleLike" || method == "facebookLike") return "Liked";
    if (method == "googleShare" || method == "facebookShare") return "Shared";
    return nullptr;
}

void ShowPhoneAction(const std::string& text) {
    eng::GameObject* canvas = eng::GameObject::FindWithTag("Canvas");
    // Without an object tagged "Canvas" there is nothing to attach the message to, and it is
    // dropped.
    if (!canvas) return;
    ShowMessageDialog(eng::Resources::Load(kMessageDialogTemplate), canvas->transform(), text);
}

void OnRequest(const std::string& method, const std::string& line) {
    if (const char* action = PhoneAction(method)) {
        std::string text = action;
        // The text is captured as a copy and shown at the next delivery, outside the call that
        // made the request.
        Later([text] { ShowPhoneAction(text); });
        return;
    }
    // With exceptions turned off, malformed JSON comes back as a discarded value. args then stays
    // null, and the branches below treat the request as one without arguments.
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    const nlohmann::json* args = nullptr;
    if (!j.is_discarded() && j.is_object() && j.contains("args") && j["args"].is_array())
        args = &j["args"];
    // Reads the whole number at position i and leaves the target untouched on failure. A missing
    // argument, a fractional type such as 2.0 and a value beyond int such as 2147483648 are
    // refused, not rounded or cut down.
    auto intArg = [&](size_t i, int* out) {
        if (!args || args->size() <= i || !(*args)[i].is_number_integer()) return false;
        long long v = (*args)[i].get<long long>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return false;
        *out = static_cast<int>(v);
        return true;
    };
    if (method == "checkHasVideo") {
        // A video is on offer except while one is playing, which matches the refusal in PlayVideo.
        Answer("OnMessageCheckVideo", VideoPlaying() ? "false" : "true");
    } else if (method == "showVideo") {
        int type = 0, reward = 0;
        if (!intArg(0, &type) || !intArg(1, &reward)) {
            eng::Log::Warning("native side: showVideo needs two whole numbers: " + line);
            return;
        }
        PlayVideo(type, reward);
    } else if (method == "facebookGetScore") {
        // Without loaded friends the request stays unanswered, so the caller cannot count on a
        // reply.
        if (Side().hasFriends) Answer("OnMessageFacebookGetScore", Side().scores);
    } else if (method == "facebookGetUserInfo") {
        if (!Side().hasFriends) return;
        std::string id =
            args && !args->empty() && (*args)[0].is_string() ? (*args)[0].get<std::string>() : "";
        // The first entry with the id wins when the friends file repeats one.
        for (const auto& [uid, payload] : Side().users)
            if (uid == id) {
                Answer("OnMessageFacebookGetUserInfo", payload);
                return;
            }
        eng::Log::Info("native side: no friend with the id \"" + id + "\"");
    } else if (method == "DoBilling") {
        if (!args || args->empty() || !(*args)[0].is_string()) {
            eng::Log::Warning("native side: DoBilling needs a product id: " + line);
            return;
        }
        std::string id = (*args)[0].get<std::string>();
        // The dialog only opens here; the purchase answer is queued later, by its Buy button.
        Later([id] { OpenBillingDialog(id); });
    } else if (method == "exitGame") {
        Later([] { eng::AppControl::RequestQuit(0); });
    }
}

}  // namespace

void InstallNativeSide(bool desktop) {
    InstallNativeSide(desktop, LoadAdConfig().timings);
}

void InstallNativeSide(bool desktop, const AdTimings& timings) {
    DesktopSide& s = Side();
    // Common to installing and removing: answers queued under the earlier setup are dropped and a
    // video still open is closed before the new timings apply.
    s.queue.clear();
    if (AdOverlay* v = s.video.get()) v->Close();
    s.video.reset();
    s.t = timings;
    if (!desktop) {
        s.hasFriends = false;
        s.scores.clear();
        s.users.clear();
        eng::NativeOutbox::side = nullptr;
        // The id goes back to -1 below, so a later install registers the hook again.
        if (s.hook >= 0) eng::Engine::Get().RemoveHook(s.hook);
        s.hook = -1;
        s.installed = false;
        return;
    }
    eng::NativeOutbox::side = OnRequest;
    if (s.hook < 0) s.hook = eng::Engine::Get().AddHook(eng::FramePhase::Input, DeliverAnswers);
    s.installed = true;
}

bool NativeSideInstalled() {
    return Side().installed;
}

// Checks the whole text before touching the stored data, so a rejected text leaves the earlier
// friends in use. The error pointer is written without a test and must not be null.
bool UseDesktopFriends(const std::string& jsonText, std::string* error) {
    std::string why;
    std::optional<nlohmann::ordered_json> j = eng::ReadOrderedJson(jsonText, &why);
    if (!j) {
        *error = "friends: " + why;
        return false;
    }
    if (!j->is_object()) {
        *error = "friends: not a JSON object";
        return false;
    }
    if (!j->contains("scores")) {
        *error = "friends: no \"scores\" member (the friends-score message)";
        return false;
    }
    if (j->contains("users") && !(*j)["users"].is_array()) {
        *error = "friends: \"users\" must be a list of user-info messages";
        return false;
    }
    // The messages are passed on as the file wrote them, never written out again.
    DesktopSide& s = Side();
    s.scores.clear();
    s.users.clear();
    bool scoresSeen = false;
    // A second pass over the raw text cuts out the top-level members. The first "scores" is kept,
    // while a repeated "users" replaces the list read before it.
    for (const eng::JsonPart& part : eng::JsonParts(jsonText)) {
        if (part.key == "scores" && !scoresSeen) {
            s.scores = std::string(part.text);
            scoresSeen = true;
        } else if (part.key == "users") {
            s.users.clear();
            for (const eng::JsonPart& u : eng::JsonParts(part.text)) {
                std::string payload(u.text);
                // Parsed only to learn the id for the lookup in OnRequest. A payload that cannot
                // be read is still stored, under an empty id.
                std::optional<FriendPicture> p = ReadFriendPicture(payload);
                s.users.emplace_back(p ? p->id : std::string(), std::move(payload));
            }
        }
    }
    s.hasFriends = true;
    return true;
}

// Reads at most the permitted file size and puts the path in front of a content error, as in
// "list.json: friends: not a JSON object".
bool LoadDesktopFriends(const std::string& path, std::string* error) {
    std::string text;
    if (std::string why = eng::ReadRegularFile(path, kMaxFriendsFileBytes, &text); !why.empty()) {
        *error = "cannot read the friends file " + path + ": " + why;
        return false;
    }
    if (!UseDesktopFriends(text, error)) {
        *error = path + ": " + *error;
        return false;
    }
    return true;
}

}  // namespace swish
