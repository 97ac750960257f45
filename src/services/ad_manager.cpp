/*
 * Stands in for an ad network and a video-ad service by drawing banners and full-screen overlays
 * itself, and decides when a full-screen ad is due. Loading is simulated by the clock: a request
 * stores the time at which the ad becomes ready, and the ready checks compare against it.
 * AdManager requests a banner, an interstitial and a rewarded video at start, and replaces the
 * last two once they are shown. AdOverlay plays or closes a full-screen ad, reports back through
 * callbacks, and counts open overlays so that listeners hear when the game becomes covered and
 * uncovered. FullScreenAdAllowed is a separate question to ask first, since showFullScreenAd does
 * not consult it.
 */
#include "services/ad_manager.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/services/assets.h"
#include "platform/services/automation.h"
#include "platform/services/config_reader.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"

namespace swish {

namespace {

constexpr int kBannerSorting = 900;    // above every screen of the game
constexpr int kOverlaySorting = 1000;  // above the banner too

// Unscaled time, so ads go on loading while the game's own time is slowed or stopped.
double Now() {
    return eng::Time::unscaledTime;
}

// Design-canvas helpers for the stand-ins' screens.
eng::RectTransform* Stretch(eng::GameObject* go) {
    auto* rt = go->AddComponent<eng::RectTransform>();
    // Anchors at opposite corners with no extra size make the element fill its parent.
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    return rt;
}

eng::GameObject* Child(eng::Transform* parent, const std::string& name, eng::Vec2 anchor,
                       eng::Vec2 pos, eng::Vec2 size) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    auto* rt = go->AddComponent<eng::RectTransform>();
    // One value serves as both anchor and pivot, so pos is measured between matching points. With
    // {1, 1} and {-70, -70}, the child's top right corner sits 70 units in from the parent's.
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return go;
}

eng::Text* Label(eng::Transform* parent, const std::string& name, const std::string& text,
                 eng::Vec2 pos, float fontSize) {
    auto* t =
        Child(parent, name, {0.5f, 0.5f}, pos, {600, fontSize * 1.6f})->AddComponent<eng::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->raycastTarget = false;
    return t;
}

eng::GameObject* CanvasRoot(const std::string& name, int sorting) {
    eng::GameObject* go = eng::GameObject::Create(name);
    go->AddComponent<eng::Canvas>()->sortingOrder = sorting;
    Stretch(go);
    // Scene changes leave these canvases alone, so their owners have to destroy them: AdOverlay in
    // Close, BannerView in Destroy.
    eng::GameObject::DontDestroyOnLoad(go);
    return go;
}

/// Keeps a banner's strip in step with its view (a request fills while the banner waits).
class BannerStrip : public eng::Component {
public:
    // Weak, so that the scene object does not keep a replaced banner view alive.
    std::weak_ptr<BannerView> view;
    void Update() override {
        if (auto v = view.lock()) v->Sync();
    }
};

// The video-ad service's state; a fresh engine (a new run, a test) starts it afresh.
struct ServiceState {
    unsigned generation = 0;
    bool initialized = false;
    std::string gameId;
    bool testMode = false;
    AdTimings t;
    double readyAt = 0;
    eng::Handle<AdOverlay> showing;
};
// The static object is overwritten in place when the engine's generation changes, which also drops
// the handle to an overlay of the previous run. References returned earlier stay valid.
ServiceState& Service() {
    static ServiceState s;
    unsigned g = eng::Engine::Get().generation();
    if (s.generation != g) {
        s = ServiceState{};
        s.generation = g;
    }
    return s;
}

}  // namespace

// ---- configuration ----------------------------------------------------------------------

AdConfig ParseAdConfig(const nlohmann::json& j, std::string* error) {
    AdConfig c;
    eng::ConfigReader r(j, "ads.json");
    r.Text("appId", c.appId);
    r.Text("adUnitId", c.adUnitId);
    r.Text("adUnitId_int", c.adUnitId_int);
    r.Text("adUnitId_reward", c.adUnitId_reward);
    r.Text("gameId", c.gameId);
    // Seconds, and the banner's height in canvas units.
    r.Float("loadSeconds", c.timings.loadSeconds, 0.f, 3600.f);
    // The lower limit matters: an overlay given 0 seconds skips its end-of-video step, and a
    // rewarded video has no close button to leave by.
    r.Float("videoSeconds", c.timings.videoSeconds, 0.5f, 600.f);
    r.Float("serviceLoadSeconds", c.timings.serviceLoadSeconds, 0.f, 3600.f);
    r.Float("interstitialSeconds", c.timings.interstitialSeconds, 0.f, 3600.f);
    r.Float("headlessCloseSeconds", c.timings.headlessCloseSeconds, 0.f, 600.f);
    r.Float("bannerHeight", c.timings.bannerHeight, 20.f, 300.f);
    r.Float("firstAdSeconds", c.timings.firstAdSeconds, 0.f, 36000.f);
    r.Float("adGapSeconds", c.timings.adGapSeconds, 0.f, 36000.f);
    r.Bool("adsOverResults", c.timings.adsOverResults);
    // One bad value rejects the whole set. The caller gets the built-in defaults, not a mixture of
    // read and default settings.
    if (r.Ok()) return c;
    if (error) *error = r.Error();
    return AdConfig{};
}

AdConfig LoadAdConfig(std::string* error) {
    std::string why;
    nlohmann::json j = eng::Assets::Load("ads.json", &why);
    // A null document means there was nothing to parse; the reason goes to the caller and the
    // defaults are returned.
    if (j.is_null()) {
        if (error) *error = why;
        return AdConfig{};
    }
    AdConfig c = ParseAdConfig(j, &why);
    if (!why.empty()) {
        eng::Log::Error(why + "; using the built-in ad settings");
        if (error) *error = why;
    }
    return c;
}

// ---- overlays ------------------------------------------------------------------------------

AdOverlay* AdOverlay::Open(const std::string& name, const std::string& title, float playSeconds,
                           bool closable) {
    // A positive playSeconds makes a timed video that ends by itself; 0 makes a still ad without a
    // countdown. The caller attaches the ad and its callbacks to the returned overlay afterwards.
    eng::GameObject* root = CanvasRoot(name, kOverlaySorting);
    // The backdrop takes every press: nothing under an ad can be touched.
    auto* back = root->AddComponent<eng::Image>();
    back->color = {0.03f, 0.03f, 0.06f, 0.94f};
    back->raycastTarget = true;
    eng::Transform* rt = root->transform();
    Label(rt, name + "_Title", title, {0, 120}, 44);
    Label(rt, name + "_Note", "stand-in ad", {0, 60}, 24)->color = {0.7f, 0.75f, 0.85f, 1};
    auto* o = root->AddComponent<AdOverlay>();
    o->_playSeconds = playSeconds;
    // The topmost screen while it is up: the back key closes an ad that can be closed,
    // and reaches nothing under a video that cannot.
    auto* layer = root->AddComponent<eng::Layer>();
    layer->onBack = [] { return true; };
    if (playSeconds > 0) o->_countdown = Label(rt, name + "_Countdown", "", {0, -20}, 36);
    if (closable) {
        eng::GameObject* b = Child(rt, name + "Close", {1, 1}, {-70, -70}, {88, 88});
        auto* img = b->AddComponent<eng::Image>();
        img->sprite = {"icon_close", 88, 88};
        auto* btn = b->AddComponent<eng::Button>();
        layer->backButton = btn;
        // The callback holds a handle instead of a bare pointer, so a press that arrives after the
        // overlay is gone does nothing.
        eng::Handle<AdOverlay> self(o);
        btn->onClick
            .Subscribe([self] {
                if (self) self->Close();
            })
            .Detach();
    }
    // Fills in the countdown at once, so it is not blank until the first Update.
    o->ShowCountdown();
    o->counted_ = true;
    // The event marks the change from none to some. If A and B overlap, A's opening raises true,
    // B's raises nothing, and false comes when the second of them closes. Listeners run inside
    // Open, before the caller has attached the ad or its callbacks.
    if (covering_++ == 0) EventCovering.Raise(true);
    return o;
}

int AdOverlay::covering_ = 0;
eng::Event<bool> AdOverlay::EventCovering;

// Close and OnDestroy both come here for the same overlay; the flag makes sure its place in the
// count is given back once.
void AdOverlay::Uncover() {
    if (!counted_) return;
    counted_ = false;
    if (--covering_ == 0) EventCovering.Raise(false);
}

// Runs on unscaled time, so a paused game does not hold up the ad. At the end of a video the
// played callback comes before the close, while the overlay still holds the ad. A negative
// auto-close time turns that timer off.
void AdOverlay::Update() {
    if (closed_) return;
    elapsed_ += eng::Time::unscaledDeltaTime;
    ShowCountdown();
    if (_playSeconds > 0) {
        if (elapsed_ >= _playSeconds - 1e-4f) {
            if (auto played = std::move(_onPlayed)) played();
            Close();
            return;
        }
    }
    if (_autoCloseSeconds >= 0 && elapsed_ >= _autoCloseSeconds - 1e-4f) Close();
}

void AdOverlay::ShowCountdown() {
    if (_playSeconds <= 0 || !_countdown) return;
    float left = std::max(0.f, _playSeconds - elapsed_);
    // The small subtraction stops rounding from showing a second too many: 3.00001 seconds left
    // reads 3 instead of 4. At the end, ceil(-0.0001) gives 0.
    _countdown->text = "Video ends in " + std::to_string(static_cast<int>(std::ceil(left - 1e-4f)));
}

void AdOverlay::Close() {
    if (closed_) return;
    // Set before anything else, so a callback that calls Close again returns straight away.
    closed_ = true;
    eng::GameObject::Destroy(gameObject());
    Uncover();
    // The ad object stays alive until its close has been reported.
    auto ad = std::move(_ad);
    // The callback may hold a bare pointer to the ad, as the interstitial's does. Locals are
    // destroyed in reverse order, so the ad, declared first, is released last. The covering count
    // has already been given back by the time the callback runs.
    auto closed = std::move(_onClosed);
    if (closed) closed();
}

// Torn down with the engine or the run: nothing is reported any more.
void AdOverlay::OnDestroy() {
    closed_ = true;
    // An overlay destroyed without Close must still give back its count, or the game would stay
    // marked as covered. After a normal Close this does nothing.
    Uncover();
    _onPlayed = nullptr;
    _onClosed = nullptr;
    _ad.reset();
}

// A closed overlay can still be listed until its destruction is carried out, so closed and pending
// ones are passed over.
bool AdOverlay::AnyOnScreen() {
    for (auto* go : eng::AllGameObjects())
        if (auto* o = go->GetComponent<AdOverlay>(); o && !o->closed_ && !go->destroyPending())
            return true;
    return false;
}

// ---- the ad network stand-in -------------------------------------------------------------

BannerView::BannerView(std::string unitId, AdSize size, AdPosition position, const AdTimings& t)
    : unitId_(std::move(unitId)), t_(t) {
    eng::GameObject* root = CanvasRoot("AdBanner", kBannerSorting);
    root_ = root;
    // A smart banner spans the screen's width.
    eng::Vec2 anchor = position == AdPosition::Top ? eng::Vec2{0.5f, 1.f} : eng::Vec2{0.5f, 0.f};
    eng::GameObject* strip =
        Child(root->transform(), "AdBannerStrip", anchor, {0, 0}, {0, t_.bannerHeight});
    // Child anchors to a single point; these lines widen that to the full screen width while
    // keeping the vertical edge. The pivot stays on that edge, so a bottom banner grows upwards
    // from it.
    auto* rt = strip->GetComponent<eng::RectTransform>();
    rt->anchorMin = {0, anchor.y};
    rt->anchorMax = {1, anchor.y};
    auto* img = strip->AddComponent<eng::Image>();
    img->color = {0.93f, 0.93f, 0.96f, 1};
    img->raycastTarget = true;
    auto* label =
        Child(strip->transform(), "AdBannerText", {0.5f, 0.5f}, {0, 0}, {600, t_.bannerHeight})
            ->AddComponent<eng::Text>();
    label->text = "Ad  -  stand-in banner";
    label->fontSize = t_.bannerHeight * 0.36f;
    label->color = {0.25f, 0.27f, 0.33f, 1};
    label->raycastTarget = false;
    strip_ = strip;
    // Starts hidden; Sync turns it on once the banner is both wanted and loaded. The root stays
    // active meanwhile.
    strip->SetActive(false);
}

void BannerView::LoadAd(const AdRequest&) {
    // A negative readyAt_ means nothing has been requested. With a load time of 2, a call at 10
    // makes the ad ready at 12, and a second call at 11 changes nothing.
    if (readyAt_ < 0) readyAt_ = Now() + t_.loadSeconds;
}

bool BannerView::IsLoaded() const {
    return readyAt_ >= 0 && Now() >= readyAt_ - 1e-9;
}

bool BannerView::IsVisible() const {
    return strip_ && strip_->activeSelf();
}

// Records the wish even if the banner is not loaded yet; BannerStrip calls Sync each frame, so the
// strip appears when loading ends.
void BannerView::Show() {
    shown_ = true;
    Sync();
}

void BannerView::Hide() {
    shown_ = false;
    Sync();
}

void BannerView::Sync() {
    if (eng::GameObject* s = strip_.get()) {
        bool on = shown_ && IsLoaded();
        // Switches the strip only on a real change, as this runs every frame.
        if (s->activeSelf() != on) s->SetActive(on);
    }
}

void BannerView::Destroy() {
    shown_ = false;
    if (eng::GameObject* r = root_.get()) eng::GameObject::Destroy(r);
    // The handles are dropped at once, so a later Show or Sync on this view finds no strip to
    // switch on.
    root_.reset();
    strip_.reset();
}

InterstitialAd::InterstitialAd(std::string unitId, const AdTimings& t)
    : unitId_(std::move(unitId)), t_(t) {}

void InterstitialAd::LoadAd(const AdRequest&) {
    if (readyAt_ < 0) readyAt_ = Now() + t_.loadSeconds;
}

bool InterstitialAd::IsLoaded() const {
    // An interstitial is good for one showing: once used_ is set it does not become loaded again,
    // and a new object is needed.
    return !used_ && readyAt_ >= 0 && Now() >= readyAt_ - 1e-9;
}

bool InterstitialAd::Show() {
    if (!IsLoaded()) return false;
    used_ = true;
    AdOverlay* o = AdOverlay::Open("AdInterstitial", "Advertisement", 0.f, true);
    // Without a screen nobody can press the close button, so the overlay closes itself after the
    // configured time.
    if (eng::AppControl::headless) o->_autoCloseSeconds = t_.headlessCloseSeconds;
    // The overlay keeps this ad alive while it is on screen, after a newer one has taken its
    // place on the manager.
    o->_ad = shared_from_this();
    // The bare pointer is valid because the overlay owns a share of this ad until the close has
    // been reported. That share requires the ad to have been created as a shared_ptr, as the
    // manager does.
    o->_onClosed = [this] { OnAdClosed.Raise(); };
    return true;
}

RewardedAd::RewardedAd(std::string unitId, const AdTimings& t)
    : unitId_(std::move(unitId)), t_(t) {}

void RewardedAd::LoadAd(const AdRequest&) {
    if (readyAt_ < 0) readyAt_ = Now() + t_.loadSeconds;
}

bool RewardedAd::IsLoaded() const {
    return !used_ && readyAt_ >= 0 && Now() >= readyAt_ - 1e-9;
}

bool RewardedAd::Show() {
    if (!IsLoaded()) return false;
    used_ = true;
    // Not closable, so the reward comes from playing to the end. The video ends by its own timer,
    // with or without a screen.
    AdOverlay* o = AdOverlay::Open("AdRewardedVideo", "Rewarded video", t_.videoSeconds, false);
    // The overlay keeps this ad alive until the video has ended, even once a newer ad has
    // taken its place on the manager: its reward still arrives.
    o->_ad = shared_from_this();
    o->_onPlayed = [this] { OnUserEarnedReward.Raise(this, AdReward{}); };
    return true;
}

// ---- the video-ad service stand-in --------------------------------------------------------

void VideoAdService::Initialize(const std::string& gameId, bool testMode, const AdTimings& t) {
    ServiceState& s = Service();
    // The first call in a run decides the id, mode and timings; later calls are ignored.
    if (s.initialized) return;
    s.initialized = true;
    s.gameId = gameId;
    s.testMode = testMode;
    s.t = t;
    s.readyAt = Now() + t.serviceLoadSeconds;
}

bool VideoAdService::isInitialized() {
    return Service().initialized;
}

bool VideoAdService::IsReady(const std::string& placementId) {
    ServiceState& s = Service();
    // Knows a single placement, and is not ready while its own video is still up.
    return s.initialized && placementId == "video" && !s.showing && Now() >= s.readyAt - 1e-9;
}

void VideoAdService::Show() {
    if (!IsReady("video")) return;
    AdOverlay* o = AdOverlay::Open("AdServiceVideo", "Video ad", Service().t.videoSeconds, false);
    Service().showing = o;
    // The next load starts when the video closes, not when it opens. With a service load time of
    // 10, a video closed at 40 makes the next one ready at 50.
    o->_onClosed = [] {
        ServiceState& s = Service();
        s.showing.reset();
        s.readyAt = Now() + s.t.serviceLoadSeconds;
    };
}

const std::string& VideoAdService::gameId() {
    return Service().gameId;
}
bool VideoAdService::testMode() {
    return Service().testMode;
}

// ---- the manager ---------------------------------------------------------------------------

eng::Handle<AdManager> AdManager::Instance;

AdManager::AdManager(const AdConfig& config)
    : appId(config.appId),
      adUnitId(config.adUnitId),
      adUnitId_int(config.adUnitId_int),
      adUnitId_reward(config.adUnitId_reward),
      gameId(config.gameId),
      _timings(config.timings) {}

void AdManager::Awake() {
    if (Instance && Instance.get() != this) {
        // Destruction may not take effect at once, so the flag keeps the later callbacks of this
        // extra manager from requesting ads or touching the service.
        duplicate_ = true;
        eng::GameObject::Destroy(gameObject());
        return;
    }
    Instance = this;
    eng::GameObject::DontDestroyOnLoad(gameObject());
}

void AdManager::OnEnable() {
    if (duplicate_) return;
    VideoAdService::Initialize(gameId, false, _timings);
}

void AdManager::Start() {
    if (duplicate_) return;
    RequestBanner();
    RequestInterstitial();
    RequestRewardedVideo();
}

void AdManager::OnDestroy() {
    if (duplicate_) return;
    // The banner lives on its own persistent canvas, not under the manager, so it would otherwise
    // stay on screen.
    if (bannerView) bannerView->Destroy();
}

void AdManager::RequestBanner() {
    // The old strip goes first, so that a repeated request does not stack two banners.
    if (bannerView) bannerView->Destroy();
    bannerView =
        std::make_shared<BannerView>(adUnitId, AdSize::SmartBanner, AdPosition::Bottom, _timings);
    // The updater goes on the strip's parent, because the strip itself is inactive while loading
    // and would not be updated, so it could never switch itself on.
    if (eng::GameObject* s = bannerView->strip())
        if (auto* root = s->transform()->parent())
            root->gameObject()->AddComponent<BannerStrip>()->view = bannerView;
    bannerView->LoadAd(AdRequest{});
    bannerView->Show();
}

void AdManager::RequestInterstitial() {
    interstitial = std::make_shared<InterstitialAd>(adUnitId_int, _timings);
    interstitial->LoadAd(AdRequest{});
}

void AdManager::RequestRewardedVideo() {
    rewardedAd = std::make_shared<RewardedAd>(adUnitId_reward, _timings);
    rewardedAd->LoadAd(AdRequest{});
    eng::Handle<AdManager> self(this);
    // The subscription is stored in the ad itself, so it lasts as long as the ad does. A video
    // still playing after its replacement was requested therefore reports its reward here.
    rewardedAd->keep.push_back(
        rewardedAd->OnUserEarnedReward.Subscribe([self](RewardedAd* ad, const AdReward& r) {
            if (self) self->HandleUserEarnedReward(ad, r);
        }));
}

void AdManager::HandleUserEarnedReward(RewardedAd* sender, const AdReward& reward) {
    OnWatchAdCompletion.Raise();
}

void AdManager::RequestNextInterstitial() {
    AdTimings t = _timings;
    // Follow-up interstitials wait for the longer of the two times: a load time of 2 and an
    // interval of 60 give 60. The first request at start uses the plain load time.
    t.loadSeconds = std::max(t.loadSeconds, t.interstitialSeconds);
    interstitial = std::make_shared<InterstitialAd>(adUnitId_int, t);
    interstitial->LoadAd(AdRequest{});
}

// Checks a wait from the start of the clock and a gap since the last full-screen ad; a negative
// lastFullScreenAt_ means none has been shown. With 60 and 120 seconds, an ad is refused at 50 and
// allowed at 70, and if shown then, the next is allowed from 190.
bool AdManager::FullScreenAdAllowed(bool overResult) const {
    if (overResult && !_timings.adsOverResults) return false;
    double now = eng::Time::unscaledTime;
    if (now < _timings.firstAdSeconds) return false;
    return lastFullScreenAt_ < 0 || now - lastFullScreenAt_ >= _timings.adGapSeconds;
}

void AdManager::showFullScreenAd() {
    // The video service has priority; the network's interstitial is the fallback when no service
    // video is ready. When neither can show, the gap timer is left as it was.
    if (VideoAdService::IsReady("video")) {
        VideoAdService::Show();
        lastFullScreenAt_ = eng::Time::unscaledTime;
        // The player has just seen a full-screen ad: the network's next one waits too.
        if (interstitial && !interstitial->used()) RequestNextInterstitial();
        return;
    }
    if (interstitial && interstitial->IsLoaded() && eng::PlayerPrefs::GetInt("removeads", 0) == 0) {
        interstitial->Show();
        lastFullScreenAt_ = eng::Time::unscaledTime;
        RequestNextInterstitial();
    }
}

// The result says whether a video started, not whether a reward was earned; that arrives through
// OnWatchAdCompletion. The replacement begins loading while this one plays, and lastFullScreenAt_
// is not changed.
bool AdManager::ShowRewardedVideoAd() {
    if (!rewardedAd || !rewardedAd->IsLoaded()) return false;
    rewardedAd->Show();
    RequestRewardedVideo();
    return true;
}

// This and HideBannderView go through Instance, and do nothing while there is no manager or
// banner.
void AdManager::ShowBannderView() {
    if (AdManager* m = Instance.get(); m && m->bannerView) m->bannerView->Show();
}

void AdManager::HideBannderView() {
    if (AdManager* m = Instance.get(); m && m->bannerView) m->bannerView->Hide();
}

void AdManager::CustomEvent_(const std::string& value) {
    eng::Analytics::Event(value);
}

// Hands back the live manager if there is one, so repeated calls do not create a duplicate for
// Awake to remove.
AdManager* CreateAdManager() {
    if (AdManager::Instance) return AdManager::Instance.get();
    eng::GameObject* go = eng::GameObject::Create("AdManager");
    return go->AddComponent<AdManager>();
}

}  // namespace swish
