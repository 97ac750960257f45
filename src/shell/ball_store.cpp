#include "shell/ball_store.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/assets.h"
#include "platform/services/json_reader.h"
#include "platform/store/store.h"
#include "shell/dialogs.h"
#include "shell/game_sdk_manager.h"
#include "shooting/sound_controller.h"
#include "state/global_data.h"

namespace swish {

std::map<int, BallProfile> Ball::all;

namespace {

void PlayButtonSound() {
    if (GameSoundController::share) GameSoundController::share->PlayButton();
}

void Toggle(const eng::Handle<eng::GameObject>& go, bool on) {
    if (go) go->SetActive(on);
}

std::string Hex(const eng::Color& c) {
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

const char* const kPatterns[] = {"classic", "stripes", "panels", "halves", "checker", "spiral", "dots", "rings"};

// The one ball the game has when its catalogue cannot be read.
BallProfile BuiltInBall() {
    BallProfile b;
    b.ballID = "ball_classic";
    b.name = "Classic";
    eng::Color orange{0.93f, 0.45f, 0.13f, 1}, black{0.08f, 0.05f, 0.03f, 1};
    b.mat = eng::MakeMaterial("ball", orange, "ball_classic");
    b.mat->secondary = black;
    b.imageSprite = BallPicture("classic", orange, black);
    return b;
}

bool ReadRating(const nlohmann::json& e, const char* key, float* out, std::string* why) {
    if (!e.contains(key)) return true;
    if (!e[key].is_number() || e[key].get<double>() < 0 || e[key].get<double>() > 100) {
        *why = std::string("\"") + key + "\" must be a number from 0 to 100";
        return false;
    }
    *out = e[key].get<float>();
    return true;
}

}  // namespace

// ---- profile and catalogue -----------------------------------------------------------------

bool BallProfile::IsBuy() const { return ParseBool(eng::PlayerPrefs::GetString("Ball_" + name, "false")); }

void BallProfile::SetIsBuy(bool owned) const { eng::PlayerPrefs::SetString("Ball_" + name, BoolText(owned)); }

const BallProfile* Ball::GetProfile(int id) {
    auto it = all.find(id);
    return it == all.end() ? nullptr : &it->second;
}

void Ball::Awake() {
    profile.id = transform()->GetSiblingIndex() + 1;
    if (!all.count(profile.id)) {
        if (profile.price == 0) profile.SetIsBuy(true);
        all.emplace(profile.id, profile);
    }
    eng::GameObject::Destroy(gameObject());
}

eng::Sprite BallPicture(const std::string& pattern, const eng::Color& a, const eng::Color& b) {
    return eng::Sprite{"ballpic_" + pattern + "_" + Hex(a) + "_" + Hex(b), 120, 120};
}

std::vector<BallProfile> ParseBallCatalogue(const std::string& text, std::string* error) {
    std::string parseWhy;
    nlohmann::json j = eng::ReadJson(text, &parseWhy).value_or(nlohmann::json::value_t::discarded);
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return std::vector<BallProfile>{};
    };
    if (!parseWhy.empty()) return fail(parseWhy);
    if (j.is_discarded() || !j.is_object() || !j.contains("balls") || !j["balls"].is_array() || j["balls"].empty())
        return fail("the file needs a non-empty list \"balls\"");
    std::vector<BallProfile> out;
    for (const auto& e : j["balls"]) {
        std::string at = "ball " + std::to_string(out.size() + 1) + ": ";
        if (!e.is_object()) return fail(at + "not an object");
        BallProfile b;
        if (!e.contains("name") || !e["name"].is_string() || e["name"].get<std::string>().empty())
            return fail(at + "\"name\" must be a non-empty text");
        b.name = e["name"].get<std::string>();
        b.ballID = e.value("ballID", std::string());
        if (!e.contains("price") || !e["price"].is_number_integer() || e["price"].get<long long>() < 0 ||
            e["price"].get<long long>() > 100000000)
            return fail(at + "\"price\" must be a whole number from 0");
        b.price = e["price"].get<int>();
        std::string cost = e.value("costType", std::string("Coin"));
        if (cost == "Coin") b.costType = MoneyType::Coin;
        else if (cost == "Cash") b.costType = MoneyType::Cash;
        else if (cost == "None") b.costType = MoneyType::None;
        else return fail(at + "\"costType\" must be \"Coin\", \"Cash\" or \"None\"");
        std::string why;
        if (!ReadRating(e, "speed", &b.speed, &why) || !ReadRating(e, "grip", &b.grip, &why)) return fail(at + why);
        if (!e.contains("mat") || !e["mat"].is_object()) return fail(at + "\"mat\" must be an object");
        const auto& m = e["mat"];
        std::string pattern = m.value("pattern", std::string());
        if (std::none_of(std::begin(kPatterns), std::end(kPatterns), [&](const char* p) { return pattern == p; }))
            return fail(at + "\"mat\".\"pattern\" \"" + pattern + "\" is not a known pattern");
        bool ok1 = false, ok2 = false;
        eng::Color a = eng::Color::FromHex(m.value("color", std::string()), &ok1);
        eng::Color c2 = eng::Color::FromHex(m.value("secondary", std::string()), &ok2);
        if (!ok1 || !ok2) return fail(at + "\"mat\" needs \"color\" and \"secondary\" as #rrggbb");
        b.mat = eng::MakeMaterial("ball", a, "ball_" + pattern);
        b.mat->secondary = c2;
        b.imageSprite = BallPicture(pattern, a, c2);
        out.push_back(std::move(b));
    }
    return out;
}

std::vector<BallProfile> LoadBallCatalogue(std::string* error) {
    std::string why;
    nlohmann::json j = eng::Assets::Load("balls.json", &why);
    std::vector<BallProfile> balls;
    if (!j.is_null()) balls = ParseBallCatalogue(j.dump(), &why);
    if (balls.empty()) {
        eng::Log::Error("balls.json: " + why + "; the store offers only the built-in ball");
        if (error) *error = why;
        balls.push_back(BuiltInBall());
    }
    return balls;
}

eng::GameObject* BuildBallCatalogue(const std::vector<BallProfile>& balls) {
    // Each profile is in place before its object registers it.
    eng::LifecycleBatch batch;
    eng::GameObject* root = eng::GameObject::Create("BallCatalogue");
    for (const BallProfile& b : balls)
        eng::GameObject::Create("Ball_" + b.name, root->transform())->AddComponent<Ball>()->profile = b;
    return root;
}

void EnsureBallCatalogue() {
    if (!Ball::all.empty()) return;
    static const std::vector<BallProfile> balls = LoadBallCatalogue();
    BuildBallCatalogue(balls);
}

// ---- canvas helpers --------------------------------------------------------------------------

eng::Vec2 CanvasCentre(const eng::RectTransform* rt) {
    eng::Vec4 r = rt->CanvasRect();
    return {r.x + r.z * 0.5f, r.y + r.w * 0.5f};
}

void PlaceCentreAt(eng::RectTransform* rt, eng::Vec2 p) { rt->anchoredPosition += p - CanvasCentre(rt); }

// ---- rows -------------------------------------------------------------------------------------

void BallItem::InitItem(const BallProfile& ball) {
    pf = ball;
    if (_ballImage) _ballImage->sprite = ball.imageSprite;
    if (_speedBar) _speedBar->fillAmount = ball.speed / 100.f;
    if (_gripBar) _gripBar->fillAmount = ball.grip / 100.f;
    if (_itemName) _itemName->text = ball.name;
    if (_costText) _costText->text = FormatMoney(ball.price);
    if (_costImage) {
        _costImage->sprite = ball.costType == MoneyType::Coin ? _goldSprite : _cashSprite;
        _costImage->SetNativeSize();
    }
    if (ball.IsBuy()) {
        Toggle(_panel1, false);
        Toggle(_panel2, true);
        if (GlobalData::share && ball.id == GlobalData::share->UsingBall()) {
            Toggle(_inUsingTag, true);
            Toggle(_buttonUse, false);
        }
    }
}

void BallItem::Buy() {
    PlayButtonSound();
    if (Listener fn = _buyListener) fn(this);
}

void BallItem::Use() {
    PlayButtonSound();
    if (GlobalData::share) GlobalData::share->SetUsingBall(pf.id);
    if (Listener fn = _useListener) fn(this);
}

// ---- the store ---------------------------------------------------------------------------------

void BallStore::OnEnable() { Rebuild(); }

void BallStore::StandardCLick(bool isOn) {
    if (!isOn) return;
    _index = 0;
    _currentNorPos = 1.f;
    Rebuild();
}

void BallStore::PremiumClick(bool isOn) {
    if (!isOn) return;
    _index = 1;
    _currentNorPos = 1.f;
    Rebuild();
}

void BallStore::OwnedClick(bool isOn) {
    if (!isOn) return;
    _index = 2;
    _currentNorPos = 1.f;
    Rebuild();
}

void BallStore::Rebuild() {
    for (auto& h : _itemList)
        if (h) eng::GameObject::Destroy(h.get());
    _itemList.clear();
    eng::ScrollRect* scroll = _scroll.get();
    eng::RectTransform* content = scroll ? scroll->content.get() : nullptr;
    if (scroll) scroll->verticalNormalizedPosition = _currentNorPos;
    int count = static_cast<int>(Ball::all.size());
    for (int id = 1; id <= count; ++id) {
        const BallProfile* p = Ball::GetProfile(id);
        if (!p) continue;
        bool owned = p->IsBuy();
        bool show = _index == 0   ? p->costType == MoneyType::Coin && !owned
                    : _index == 1 ? p->costType == MoneyType::Cash && !owned
                                  : owned;
        if (!show) continue;
        eng::GameObject* row = eng::Instantiate(_itemPrefab, content ? content->transform() : transform());
        if (!row) continue;
        row->transform()->setLocalScale(eng::Vec3(1.f));
        row->transform()->setLocalPosition(eng::Vec3(0.f));
        // Rows stack from the top of the content; the names let scripts press a row's buttons.
        row->setName("BallItem_" + std::to_string(id));
        for (auto* b : row->GetComponentsInChildren<eng::Button>(true))
            b->gameObject()->setName(b->gameObject()->name() + "_" + std::to_string(id));
        if (auto* rt = row->GetComponent<eng::RectTransform>())
            rt->anchoredPosition = {0.f, -_rowPitch * static_cast<float>(_itemList.size())};
        _itemList.push_back(row);
        auto* item = row->GetComponent<BallItem>();
        if (!item) continue;
        item->InitItem(*p);
        eng::Handle<BallStore> self(this);
        item->AddBuyListener([self](BallItem* r) {
            if (self) self->BuyHandler(r);
        });
        item->AddUseListener([self](BallItem* r) {
            if (self) self->UseHandler(r);
        });
    }
    if (content) content->sizeDelta.y = _rowPitch * static_cast<float>(_itemList.size());
    if (scroll) scroll->ApplyPosition();
}

void BallStore::UseHandler(BallItem* row) {
    if (_scroll) _currentNorPos = _scroll->verticalNormalizedPosition;
    Rebuild();
}

void BallStore::BuyHandler(BallItem* row) {
    if (!row) return;
    const BallProfile& p = row->pf;
    // A double tap, or a tap on another row while a flight plays, buys nothing.
    if (p.IsBuy() || animating_) return;
    GlobalData* gd = GlobalData::share.get();
    if (!gd) return;
    bool coin = p.costType == MoneyType::Coin;
    MoneyType currency = coin ? MoneyType::Coin : MoneyType::Cash;
    if (gd->GetUserMoney(currency) < p.price) {
        ShowTextDialog(_dialogPrefab, transform()->parent() ? transform()->parent() : transform(),
                       coin ? "Not Enough Coin!" : "Not Enough Cash!");
        return;
    }
    {
        // The payment and the ownership land together, before anything moves on screen.
        eng::PrefsTransaction tx;
        gd->AddUserMoney(currency, -p.price);
        p.SetIsBuy(true);
    }
    GameSDKManager::UmengBuy(p.ballID, 1, p.price);
    PlayPurchase(row);
}

void BallStore::PlayPurchase(BallItem* row) {
    eng::Image* icon = _animIcon.get();
    if (!icon) {
        Rebuild();
        return;
    }
    animating_ = true;
    eng::Vec2 from = row->_ballImage ? CanvasCentre(row->_ballImage->GetComponent<eng::RectTransform>())
                                     : CanvasCentre(row->GetComponent<eng::RectTransform>());
    eng::Sprite sprite = row->pf.imageSprite;
    if (row->_ballImage) row->_ballImage->gameObject()->SetActive(false);
    for (auto* g : row->gameObject()->GetComponentsInChildren<eng::Graphic>())
        eng::Tweens::Fade(g, 0.f, 1.f).SetEase(eng::Ease::InCubic).SetUpdate(true);

    icon->color.a = 1.f;
    icon->sprite = sprite;
    icon->transform()->setLocalScale(eng::Vec3(1.f));
    icon->gameObject()->SetActive(true);
    auto* irt = icon->GetComponent<eng::RectTransform>();
    PlaceCentreAt(irt, from);
    eng::Vec2 to = _animEnd ? CanvasCentre(_animEnd.get()) : from;
    eng::Vec2 target = irt->anchoredPosition + (to - from);
    eng::Handle<BallStore> self(this);
    flight_ = eng::Tweens::NewSequence();
    flight_.Append(eng::Tweens::AnchorPos(irt, target, 1.f))
        .Join(eng::Tweens::Scale(icon->transform(), 0.6f, 1.f))
        .SetEase(eng::Ease::InCubic)
        .SetUpdate(true)
        .SetLink(this)
        .OnComplete([self] {
            BallStore* s = self.get();
            if (!s) return;
            if (s->_animEnd)
                eng::Tweens::Scale(s->_animEnd->transform(), 1.2f, 0.2f).SetLoops(2, eng::LoopType::Yoyo).SetUpdate(true);
            if (s->_animIcon) s->_animIcon->gameObject()->SetActive(false);
            if (s->_scroll) s->_currentNorPos = s->_scroll->verticalNormalizedPosition;
            s->animating_ = false;
            s->Rebuild();
        });
}

}  // namespace swish
