#pragma once
// Ads: a bottom banner, an interstitial between games and a rewarded video
// from the ad network, a separate video-ad service, and custom analytics
// events. The ad network and the video service are stand-ins of our own: they
// "fill" a request after a short wait and put their ads on screen as UI
// overlays above everything else, so that the game's ad flow runs and can be
// seen and tested on a desktop.
#include <functional>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"

namespace eng {
class Text;
}

namespace swish {

/// How the stand-in ad services behave (real seconds).
struct AdTimings {
    /// An ad request fills after this long.
    float loadSeconds = 1.f;
    /// A rewarded or service video plays this long.
    float videoSeconds = 5.f;
    /// The video service has its next ad ready this long after initialising or after a show.
    float serviceLoadSeconds = 30.f;
    /// The ad network has its next interstitial ready this long after a full-screen ad was
    /// shown, as a real network needs time to fill the next one: pauses close together show one.
    float interstitialSeconds = 45.f;
    /// Runs without a window close an interstitial on their own after this long, so that
    /// nothing waits on a press that never comes.
    float headlessCloseSeconds = 3.f;
    /// Height of the banner strip in design units.
    float bannerHeight = 75.f;
    /// Pacing of full-screen ads (0 = none): no interstitial or video in the first
    /// `firstAdSeconds` of a run, none within `adGapSeconds` of the last one shown.
    float firstAdSeconds = 0.f;
    float adGapSeconds = 0.f;
    /// Whether a full-screen ad may open over a result or a level's animation; when
    /// not, only a pause shows one.
    bool adsOverResults = true;
};

/// The ad accounts' ids and the stand-ins' behaviour, from assets/ads.json.
struct AdConfig {
    std::string appId = "stand-in-app-id";
    std::string adUnitId = "stand-in-banner-unit";
    std::string adUnitId_int = "stand-in-interstitial-unit";
    std::string adUnitId_reward = "stand-in-rewarded-unit";
    std::string gameId = "stand-in-game-id";
    AdTimings timings;
};
/// Checks a parsed ads file; on a bad value sets `error` and returns the built-in configuration.
AdConfig ParseAdConfig(const nlohmann::json& j, std::string* error = nullptr);
/// Reads assets/ads.json; on a missing or bad file logs why and returns the built-in configuration.
AdConfig LoadAdConfig(std::string* error = nullptr);

// ---- the ad network stand-in ----------------------------------------------------------

/// A plain ad request (no targeting).
struct AdRequest {};
/// What a rewarded video pays, as the ad network reports it.
struct AdReward {
    std::string type = "reward";
    double amount = 1;
};
enum class AdSize { SmartBanner };
enum class AdPosition { Bottom, Top };

/// A full-screen ad on screen: a video that ends by itself, or a panel the player closes.
/// Works on real time (ads play while the game is paused).
class AdOverlay : public eng::Component {
public:
    /// > 0: a video that ends by itself after this long.
    float _playSeconds = 0.f;
    /// >= 0: closes by itself after this long (runs without a window).
    float _autoCloseSeconds = -1.f;
    /// The video reached its end (before the overlay closes).
    std::function<void()> _onPlayed;
    /// The overlay has gone, for whatever reason.
    std::function<void()> _onClosed;
    /// Keeps the ad object on screen alive until the overlay has gone.
    std::shared_ptr<void> _ad;
    eng::Handle<eng::Text> _countdown;

    void Update() override;
    void OnDestroy() override;
    void Close();
    /// Writes the seconds left of a video.
    void ShowCountdown();
    float elapsed() const { return elapsed_; }

    /// Builds an overlay on its own persistent canvas above every screen.
    static AdOverlay* Open(const std::string& name, const std::string& title, float playSeconds,
                           bool closable);
    /// True while any ad or stand-in video covers the screen.
    static bool AnyOnScreen();
    /// Raised with true when a full-screen ad comes to cover the screen (none covered it),
    /// with false when the last one has gone.
    static eng::Event<bool> EventCovering;
    /// Whether a full-screen ad covers the screen now.
    static bool Covering() { return covering_ > 0; }

private:
    /// Counts itself out of the overlays on screen (once).
    void Uncover();
    float elapsed_ = 0.f;
    bool closed_ = false;
    bool counted_ = false;
    static int covering_;
};

class BannerView {
public:
    BannerView(std::string unitId, AdSize size, AdPosition position, const AdTimings& t);
    void LoadAd(const AdRequest& request);
    void Show();
    void Hide();
    /// Takes the banner off the screen for good.
    void Destroy();
    bool IsLoaded() const;
    /// Loaded, shown and not destroyed: the strip is on screen.
    bool IsVisible() const;
    const std::string& unitId() const { return unitId_; }
    eng::GameObject* strip() const { return strip_.get(); }

    /// Puts the strip on or off the screen as loading, showing and hiding say.
    void Sync();

private:
    std::string unitId_;
    AdTimings t_;
    double readyAt_ = -1;  // real time at which the request fills; < 0 = not requested
    bool shown_ = false;
    eng::Handle<eng::GameObject> root_, strip_;
};

class InterstitialAd : public std::enable_shared_from_this<InterstitialAd> {
public:
    InterstitialAd(std::string unitId, const AdTimings& t);
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    /// Puts the ad on screen once; false when it is not loaded or has been shown.
    bool Show();
    bool used() const { return used_; }
    const std::string& unitId() const { return unitId_; }
    eng::Event<> OnAdClosed;

private:
    std::string unitId_;
    AdTimings t_;
    double readyAt_ = -1;
    bool used_ = false;
};

class RewardedAd : public std::enable_shared_from_this<RewardedAd> {
public:
    RewardedAd(std::string unitId, const AdTimings& t);
    void LoadAd(const AdRequest& request);
    bool IsLoaded() const;
    /// Plays the video once; false when it is not loaded or has been shown.
    bool Show();
    bool used() const { return used_; }
    const std::string& unitId() const { return unitId_; }
    /// The player watched the video to its end.
    eng::Event<RewardedAd*, const AdReward&> OnUserEarnedReward;
    /// Subscriptions that live as long as this ad object.
    std::vector<eng::Connection> keep;

private:
    std::string unitId_;
    AdTimings t_;
    double readyAt_ = -1;
    bool used_ = false;
};

// ---- the video-ad service stand-in --------------------------------------------------------

class VideoAdService {
public:
    static void Initialize(const std::string& gameId, bool testMode, const AdTimings& t);
    static bool isInitialized();
    /// An ad is ready for the placement; the service knows only "video".
    static bool IsReady(const std::string& placementId = "video");
    /// Shows the default placement's ad when it is ready.
    static void Show();
    static const std::string& gameId();
    static bool testMode();
};

// ---- the manager ---------------------------------------------------------------------------

class AdManager : public eng::Component {
public:
    static eng::Handle<AdManager> Instance;

    explicit AdManager(const AdConfig& config = LoadAdConfig());

    std::string appId, adUnitId, adUnitId_int, adUnitId_reward;
    /// The video-ad service's game id.
    std::string gameId;
    AdTimings _timings;
    std::shared_ptr<BannerView> bannerView;
    std::shared_ptr<InterstitialAd> interstitial;
    std::shared_ptr<RewardedAd> rewardedAd;
    int clickCounter = 0;  // kept for the account's reports; not used
    /// A rewarded video's reward was earned.
    eng::Event<> OnWatchAdCompletion;

    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDestroy() override;

    void RequestBanner();
    void RequestInterstitial();
    void RequestRewardedVideo();
    void HandleUserEarnedReward(RewardedAd* sender, const AdReward& reward);
    /// A ready video-service ad, else a loaded interstitial unless ads are removed, else nothing.
    void showFullScreenAd();
    /// Whether the pacing lets a full-screen ad open now; `overResult`: the screen
    /// under it is a result or a level's animation, not a pause.
    bool FullScreenAdAllowed(bool overResult) const;
    /// Plays a loaded rewarded video and requests the next one; false when none is loaded.
    bool ShowRewardedVideoAd();
    void ShowBannderView();
    void HideBannderView();
    /// A custom analytics event named `value`.
    static void CustomEvent_(const std::string& value);

private:
    double lastFullScreenAt_ = -1;  // real seconds of the last full-screen ad; -1: none yet
    /// A fresh interstitial that fills `interstitialSeconds` from now.
    void RequestNextInterstitial();
    bool duplicate_ = false;
};

/// Builds the run-long object carrying the AdManager (a second call leaves the first alone).
AdManager* CreateAdManager();

}  // namespace swish
