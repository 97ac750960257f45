#include "shell/reward_center.h"

#include <cstdio>
#include <ctime>

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "platform/store/store.h"
#include "platform/ui/widgets.h"
#include "services/ad_manager.h"
#include "services/game_sdk_manager.h"
#include "services/sound_controller.h"
#include "shell/shop.h"
#include "state/global_data.h"

namespace swish {

namespace {
// The completion handler: a rewarded video was watched to its end, and the reward center
// pays what its video button advertises, once per earned reward (its own payment plays the
// coin sound, pays the cash, starts the video cooldown and lets the cash rain fall).
void Instance_OnWatchAdCompletion() {
    if (RewardCenter* center = RewardCenter::share.get())
        center->VideoCallback();
    else
        eng::Log::Warning(
            "a rewarded video ended after the reward center had gone; nothing is paid");
}

// The bridge's answer to OnMessageVideoReward: the rewarded video plays while the reward
// center is open and its video cooldown is idle, and the completion handler listens for it.
void AnswerVideoReward(GameSDKManager& manager, const std::string&) {
    RewardCenter* center = RewardCenter::share.get();
    if (!center || !center->gameObject()->activeInHierarchy()) return;
    // The button is off during the video cooldown; a message then would pay a second time.
    if (center->_videoCD && center->_videoCD->CheckCD()) {
        eng::Log::Info("video reward asked for during its cooldown; no video is shown");
        return;
    }
    AdManager* ads = AdManager::Instance.get();
    if (!ads) return;
    ads->ShowRewardedVideoAd();
    if (!manager.videoCompletion.connected()) {
        eng::Handle<GameSDKManager> self(&manager);
        manager.videoCompletion = ads->OnWatchAdCompletion.Subscribe([self] {
            if (self.get()) Instance_OnWatchAdCompletion();
        });
    }
}
[[maybe_unused]] const bool kVideoRewardAnswered =
    GameSDKManager::SetAnswer("OnMessageVideoReward", AnswerVideoReward);
}  // namespace

eng::Handle<RewardCenter> RewardCenter::share;

namespace {
long long SystemClock() {
    return static_cast<long long>(std::time(nullptr));
}
}  // namespace

// Cooldowns read the time through this pointer, both when storing a claim and when loading it, so
// replacing it moves both together.
long long (*g_wallClock)() = SystemClock;

// ---- claim times ------------------------------------------------------------------------------

std::string LocalTimeText(long long unixSeconds) {
    std::time_t t = static_cast<std::time_t>(unixSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &tm);
    return buf;
}

std::optional<long long> ParseLocalTimeText(const std::string& text) {
    int y, mo, d, h, mi, s;
    char tail;
    // Exactly "YYYY-MM-DDTHH:MM:SS"; anything around it makes it no time.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != 'T' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &y, &mo, &d, &h, &mi, &s, &tail) !=
        6)
        return std::nullopt;
    if (y < 1970 || mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 60 || h < 0 ||
        mi < 0 || s < 0)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    tm.tm_isdst = -1;  // the zone's own rule for that date
    std::time_t t = std::mktime(&tm);
    // mktime moves 31 February on to March: such a text is no date.
    if (t == static_cast<std::time_t>(-1) || tm.tm_mday != d || tm.tm_mon != mo - 1)
        return std::nullopt;
    return static_cast<long long>(t);
}

// ---- cooldowns
// -----------------------------------------------------------------------------------

void CDManager::InitCD() {
    std::string stored = eng::PlayerPrefs::GetString(_name, "");
    _isInCD = false;
    if (stored.empty()) return;
    std::optional<long long> at = ParseLocalTimeText(stored);
    if (!at) {
        eng::Log::Warning("cooldown \"" + _name + "\": stored time \"" + stored +
                          "\" is no date; the reward is free");
        return;
    }
    double elapsed = static_cast<double>(g_wallClock() - *at);
    if (elapsed >= _CD) return;
    // A claim stored in the future (the clock was set back) waits longer than a full
    // cooldown, but never more than two: a clock that was far off once must not lock the
    // reward for good.
    if (elapsed < -_CD) elapsed = -_CD;
    _isInCD = true;
    _startCD = eng::Time::time - elapsed;
}

void CDManager::StartCD() {
    _isInCD = true;
    _startCD = eng::Time::time;
    eng::PlayerPrefs::SetString(_name, LocalTimeText(g_wallClock()));
}

float CDManager::GetLeftTime() const {
    if (!_isInCD) return 0.f;
    // Can be zero or negative once the time is up, until CheckCD clears the flag.
    return static_cast<float>(_CD - (eng::Time::time - _startCD));
}

// More than a query: the first call after the time has run out also ends the cooldown.
bool CDManager::CheckCD() {
    if (!_isInCD) return false;
    if (GetLeftTime() <= 0.f) {
        _isInCD = false;
        return false;
    }
    return true;
}

std::string CDManager::TransToDataTime(float seconds) {
    // Fractions are cut off and negative times become zero. Minutes are not turned into hours:
    // 125.9 gives "02:05" and 3725 gives "62:05".
    long long s = seconds > 0 ? static_cast<long long>(seconds) : 0;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", s / 60, s % 60);
    return buf;
}

// ---- the dialog
// -------------------------------------------------------------------------------------

void RewardCenter::Awake() {
    share = this;
}

void RewardCenter::OnDestroy() {
    // Cleared only if it still points here, so a newer dialog that has taken over keeps its place.
    if (share == this) share.reset();
}

void RewardCenter::OnEnable() {
    GameSDKManager::CheckHasVideo();
}

namespace {
// A button that cannot be pressed now looks dimmer, so a waiting reward reads as waiting.
void ShowPressable(eng::Button* b, bool pressable) {
    if (!b) return;
    b->interactable = pressable;
    if (auto* face = b->GetComponent<eng::Image>())
        face->color = pressable ? eng::Color::White() : eng::Color{0.62f, 0.62f, 0.68f, 1.f};
}
}  // namespace

void RewardCenter::Update() {
    bool coinWaits = _freeCoinCD && _freeCoinCD->CheckCD();
    ShowPressable(_timeRewardButton.get(), !coinWaits);
    if (_timeRewardText)
        _timeRewardText->text = coinWaits ? CDManager::TransToDataTime(_freeCoinCD->GetLeftTime())
                                          : std::to_string(_timeReward) + " Coin";
    bool videoWaits = _videoCD && _videoCD->CheckCD();
    ShowPressable(_videoButton.get(), !videoWaits);
    auto* face = _videoButton ? _videoButton->GetComponent<eng::Image>() : nullptr;
    bool video = GameSDKManager::VideoAvailable();
    if (_noVideoText) _noVideoText->gameObject()->SetActive(!videoWaits && !video);
    if (videoWaits || video) {
        if (face) face->sprite = _hasVideoSprite;
        if (_videoRewardText) {
            _videoRewardText->gameObject()->SetActive(true);
            _videoRewardText->text = videoWaits
                                         ? CDManager::TransToDataTime(_videoCD->GetLeftTime())
                                         : std::to_string(_videoReward) + " Cash";
        }
    } else {
        if (_videoRewardText) _videoRewardText->gameObject()->SetActive(false);
        if (face) face->sprite = _noVideoSprite;
    }
}

void RewardCenter::CloseDialog() {
    if (GameSoundController::share) GameSoundController::share->PlayButton();
    gameObject()->SetActive(false);
}

void RewardCenter::TimeRewardButtonCallback() {
    // The button is off during the cooldown; a press that reaches here anyway pays nothing.
    if (!_freeCoinCD || _freeCoinCD->CheckCD()) return;
    GlobalData* gd = GlobalData::share.get();
    // Checked before the event and the sound, so neither happens without a payout.
    if (!gd) return;
    GameSDKManager::UmengOnEventValue("freecoin", "Reward", std::to_string(_timeReward), 1);
    if (GameSoundController::share) GameSoundController::share->PlayGetCoins();
    {
        // The money and the start of the cooldown share one transaction, so the two preference
        // changes belong together. It ends with this block, before the effect starts.
        eng::PrefsTransaction tx;
        gd->AddUserMoney(MoneyType::Coin, _timeReward);
        _freeCoinCD->StartCD();
    }
    RechargeEvent(MoneyType::Coin);
}

void RewardCenter::VideoRewardButtonCallback() {
    if (GameSDKManager::VideoAvailable())
        GameSDKManager::ShowVideo(1, _videoReward);
    else
        eng::Button::GivePressBack();  // nothing was asked for: the offer stays as it was
}

void RewardCenter::VideoCallback() {
    GlobalData* gd = GlobalData::share.get();
    if (!gd) return;
    GameSDKManager::UmengOnEventValue("video", "Reward", std::to_string(_videoReward), 1);
    if (GameSoundController::share) GameSoundController::share->PlayGetCoins();
    {
        eng::PrefsTransaction tx;
        gd->AddUserMoney(MoneyType::Cash, _videoReward);
        // The cash is paid even when no cooldown is attached.
        if (_videoCD) _videoCD->StartCD();
    }
    RechargeEvent(MoneyType::Cash);
}

void RewardCenter::RechargeEvent(MoneyType type) {
    if (!gameObject()->activeInHierarchy()) return;
    eng::StartCoroutine(
        this, AwardRain(transform(), type == MoneyType::Cash ? _cashPrefab : _coinPrefab));
}

}  // namespace swish
