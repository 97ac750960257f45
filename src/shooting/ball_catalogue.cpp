/*
 * Reads ball records from JSON, gives each a material and a store picture, and registers them in
 * the static map that GetProfile searches. Profiles pass from the loader through the parser to the
 * builder, which makes one scene object per ball; the object's Awake copies its profile into the
 * map and destroys the object, so the catalogue does not depend on the objects staying alive.
 * Ownership is kept apart from the map, in the player preferences under the ball's name.
 */
#include "shooting/ball_catalogue.h"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "art/pictures.h"
#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/assets.h"
#include "platform/services/config_reader.h"
#include "platform/services/json_reader.h"
#include "platform/store/store.h"

namespace swish {

std::map<int, BallProfile> Ball::all;

namespace {

std::string Hex(const eng::Color& c) {
    // Clamps, then rounds to the nearest step: 0.45 becomes 114.75, plus 0.5 is 115.25, cut to
    // 115, written as 73.
    auto byte = [](float v) { return static_cast<int>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

const char* const kPatterns[] = {"classic", "stripes", "panels", "halves",
                                 "checker", "spiral",  "dots",   "rings"};

// The one ball the game has when its catalogue cannot be read.
BallProfile BuiltInBall() {
    // The price keeps its default of 0, so registering this ball also marks it as owned.
    BallProfile b;
    b.ballID = "ball_classic";
    b.name = "Classic";
    eng::Color orange{0.93f, 0.45f, 0.13f, 1}, black{0.08f, 0.05f, 0.03f, 1};
    b.mat = BallMaterial("ball", orange, "ball_classic");
    b.mat->secondary = black;
    b.imageSprite = BallPicture("classic", orange, black);
    return b;
}

}  // namespace

// ---- profile and catalogue -----------------------------------------------------------------

bool BallProfile::IsBuy() const {
    // A ball with no entry counts as not owned. The key is built from the name, so renaming a ball
    // in the catalogue detaches it from its saved ownership.
    return ParseBool(eng::PlayerPrefs::GetString("Ball_" + name, "false"));
}

void BallProfile::SetIsBuy(bool owned) const {
    eng::PlayerPrefs::SetString("Ball_" + name, BoolText(owned));
}

const BallProfile* Ball::GetProfile(int id) {
    auto it = all.find(id);
    // Points into the map itself; adding other balls does not move it, but erasing the entry would
    // invalidate it.
    return it == all.end() ? nullptr : &it->second;
}

void Ball::Awake() {
    // The id comes from the place under the root, so the third ball created has sibling index 2
    // and id 3. Reordering the file therefore changes the ids.
    profile.id = transform()->GetSiblingIndex() + 1;
    // The first registration of an id wins; a repeat changes neither the entry nor the ownership.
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
    using Need = eng::ConfigReader::Need;
    eng::ConfigReader r(eng::ReadJson(text, nullptr).value_or(nlohmann::json::value_t::discarded),
                        "balls.json");
    const size_t n = r.List("balls", 1, eng::ConfigReader::kAnyCount, Need::Required);
    const std::vector<std::string> patterns(std::begin(kPatterns), std::end(kPatterns));
    std::vector<BallProfile> out;
    // One bad ball and the store has none of the file's: ids follow the file's order.
    for (size_t i = 0; i < n && r.Ok(); ++i) {
        eng::ConfigReader e = r.Entry("balls", i);
        BallProfile b;
        e.Text("name", b.name, Need::Required);
        e.AnyText("ballID", b.ballID);
        e.Int("price", b.price, 0, 100000000, Need::Required);
        std::string cost = "Coin";
        e.Word("costType", cost, {"Coin", "Cash", "None"});
        b.costType = cost == "Coin"   ? MoneyType::Coin
                     : cost == "Cash" ? MoneyType::Cash
                                      : MoneyType::None;
        e.Float("speed", b.speed, 0.f, 100.f);
        e.Float("grip", b.grip, 0.f, 100.f);
        std::string pattern;
        eng::Color a, c2;
        e.Word("mat.pattern", pattern, patterns, Need::Required);
        e.Colour("mat.color", a, Need::Required);
        e.Colour("mat.secondary", c2, Need::Required);
        // Brings the entry's errors into the main reader, which is the only one the loop and the
        // final return look at. It is checked before a material is made from the values.
        r.Absorb(e);
        if (!r.Ok()) break;
        b.mat = BallMaterial("ball", a, "ball_" + pattern);
        b.mat->secondary = c2;
        b.imageSprite = BallPicture(pattern, a, c2);
        out.push_back(std::move(b));
    }
    if (r.Ok()) return out;
    if (error) *error = r.Error();
    // Balls already parsed are dropped too: a fault in the third of five records returns none, not
    // two.
    return {};
}

std::vector<BallProfile> LoadBallCatalogue(std::string* error) {
    std::string why;
    nlohmann::json j = eng::Assets::Load("balls.json", &why);
    std::vector<BallProfile> balls;
    if (!j.is_null()) balls = ParseBallCatalogue(j.dump(), &why);
    // An empty list stands for either failure, loading or parsing, and why holds the reason from
    // the step that failed.
    if (balls.empty()) {
        eng::Log::Error(why + "; the store offers only the built-in ball");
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
        eng::GameObject::Create("Ball_" + b.name, root->transform())
            ->AddComponent<Ball>()
            ->profile = b;
    return root;
}

void EnsureBallCatalogue() {
    // A filled map means the catalogue was built earlier, so a later scene adds no objects.
    if (!Ball::all.empty()) return;
    // Being static, the list is read from the file once, on the first call that gets this far, and
    // reused if the map is ever empty again.
    static const std::vector<BallProfile> balls = LoadBallCatalogue();
    BuildBallCatalogue(balls);
}

}  // namespace swish
