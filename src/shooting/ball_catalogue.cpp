#include "shooting/ball_catalogue.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "art/pictures.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/assets.h"
#include "platform/services/json_reader.h"
#include "platform/store/store.h"

namespace swish {

std::map<int, BallProfile> Ball::all;

namespace {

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
    b.mat = BallMaterial("ball", orange, "ball_classic");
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
        b.mat = BallMaterial("ball", a, "ball_" + pattern);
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

}  // namespace swish
