#pragma once
// The balls a player can own and play with: the catalogue (one scene object per
// ball, registered once per run) read from assets/balls.json, and what a ball
// costs, looks like and whether it is owned.
#include <map>
#include <string>
#include <vector>

#include "platform/core/scene.h"
#include "platform/scene/render_data.h"
#include "platform/ui/widgets.h"
#include "state/types.h"

namespace swish {

/// One ball of the catalogue.
struct BallProfile {
    /// 1-based catalogue number, assigned at registration.
    int id = 0;
    /// Product id reported to analytics.
    std::string ballID;
    /// Display name; also the key of the ownership entry ("Ball_" + name).
    std::string name;
    /// Picture in the store.
    eng::Sprite imageSprite;
    /// The 3D ball's material.
    eng::MaterialRef mat;
    /// Display ratings 0..100, shown as bars only.
    float speed = 50.f, grip = 50.f;
    /// `Coin` for coin balls; any other value is paid in cash.
    MoneyType costType = MoneyType::Coin;
    /// Cost in that currency; 0 = free (owned from the first start).
    int price = 0;

    /// Whether the ball is owned (the profile entry "Ball_" + name).
    bool IsBuy() const;
    void SetIsBuy(bool owned) const;
    BallProfile GetClone() const { return *this; }
};

/// A catalogue object: registers its profile at creation and removes itself.
class Ball : public eng::Component {
public:
    BallProfile profile;
    /// The catalogue, by id; filled once per run.
    static std::map<int, BallProfile> all;
    /// The catalogue entry for `id`, or null.
    static const BallProfile* GetProfile(int id);

    void Awake() override;
};

/// Reads the ball catalogue of assets/balls.json (the records' own field names). A bad
/// file logs why and yields the one built-in free ball, so the game always has a ball.
std::vector<BallProfile> LoadBallCatalogue(std::string* error = nullptr);
/// Parses a catalogue; on a bad entry sets `error` and returns nothing.
std::vector<BallProfile> ParseBallCatalogue(const std::string& json, std::string* error);
/// The store picture of a look: "ballpic_<pattern>_<rrggbb>_<rrggbb>".
eng::Sprite BallPicture(const std::string& pattern, const eng::Color& a, const eng::Color& b);
/// Creates the catalogue objects (siblings under one root, in catalogue order).
eng::GameObject* BuildBallCatalogue(const std::vector<BallProfile>& balls);
/// Builds the catalogue of assets/balls.json unless it is registered already.
void EnsureBallCatalogue();

}  // namespace swish
