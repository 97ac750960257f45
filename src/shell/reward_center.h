#pragma once
// The reward center: a dialog with a timed free coin reward and a video cash
// reward, each behind its own cooldown. A cooldown survives restarts by keeping
// the wall-clock time of the last claim in the profile, and runs on game time
// while the game runs.
#include <optional>
#include <string>

#include "platform/core/scene.h"
#include "platform/ui/widgets.h"
#include "state/types.h"

namespace swish {

class CDManager : public eng::Component {
public:
    /// Cooldown length in seconds.
    float _CD = 3600.f;
    /// The profile key holding the local date and time of the last claim.
    std::string _name;
    /// Game time at which the running cooldown started; may lie before launch.
    double _startCD = 0;
    bool _isInCD = false;

    void Start() override { InitCD(); }
    /// Restores the cooldown from the stored claim time.
    void InitCD();
    void StartCD();
    bool IsInCD() const { return _isInCD; }
    /// Seconds left while a cooldown runs (not clamped), else 0.
    float GetLeftTime() const;
    /// Whether a cooldown runs; ends one whose time is up.
    bool CheckCD();

    /// "MM:SS" of a number of seconds (minutes are not wrapped into hours).
    static std::string TransToDataTime(float seconds);
};

/// Local date and time as ISO 8601 text without a zone ("2026-12-23T18:31:39"): it reads back
/// the same on any machine and in any locale.
std::string LocalTimeText(long long unixSeconds);
/// The moment a LocalTimeText names, in Unix seconds; none for anything that is not one.
std::optional<long long> ParseLocalTimeText(const std::string& text);
/// The wall clock the cooldowns read, in Unix seconds (tests may replace it).
extern long long (*g_wallClock)();

class RewardCenter : public eng::Component {
public:
    static eng::Handle<RewardCenter> share;

    eng::Handle<CDManager> _freeCoinCD, _videoCD;
    int _timeReward = 100;
    eng::Handle<eng::Text> _timeRewardText;
    eng::Handle<eng::Button> _timeRewardButton;
    int _videoReward = 5;
    eng::Handle<eng::Text> _videoRewardText;
    eng::Handle<eng::Button> _videoButton;
    eng::Sprite _hasVideoSprite, _noVideoSprite;
    /// Shown on the button, in place of the hidden reward, while no video is on offer (a bare
    /// grey button reads as broken).
    eng::Handle<eng::Text> _noVideoText;
    eng::Prefab _coinPrefab, _cashPrefab;

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDestroy() override;

    /// The close button.
    void CloseDialog();
    /// Claims the timed reward (nothing while its cooldown runs).
    void TimeRewardButtonCallback();
    void VideoRewardButtonCallback();
    /// Pays the video reward: cash, the video cooldown and the cash rain.
    void VideoCallback();
    void RechargeEvent(MoneyType type);
};

}  // namespace swish
