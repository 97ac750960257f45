#pragma once
// The economy's screens as scenes carry them: the money bar, the ball store
// page, the reward center dialog and the shop, which is one template carried
// under the canvas of the menu and of every venue scene.
namespace eng {
class Transform;
}

namespace swish {

class PanelManager;

/// Template paths registered by RegisterEconomyTemplates.
inline constexpr const char* kShopTemplate = "Prefabs/Shop";
inline constexpr const char* kBallItemTemplate = "Prefabs/BallItem";
inline constexpr const char* kPurchaseItemTemplate = "Prefabs/PurchaseItem";
inline constexpr const char* kAwardCoinTemplate = "Prefabs/AwardCoin";
inline constexpr const char* kAwardCashTemplate = "Prefabs/AwardCash";
inline constexpr const char* kFlyingCoinTemplate = "Prefabs/FlyingCoin";
inline constexpr const char* kFlyingCashTemplate = "Prefabs/FlyingCash";

/// Registers the shop, the store rows and the award pictures.
void RegisterEconomyTemplates();

/// Copies the shop template under a scene's root canvas (as its child "Shop", switched off)
/// and registers the catalogues it lists.
void AddShop(eng::Transform* canvas);

/// The menu's economy: the money bar on the main panel and the single-player page, the ball
/// store page, the reward center dialog, the shop, and their entries on the main panel.
void BuildMenuEconomy(eng::Transform* canvas, eng::Transform* mainPanel, PanelManager* menuManager);

/// A venue scene's economy: the shop under its canvas, the coin flight service and the ball
/// catalogue the player's shooter takes its ball from.
void BuildVenueEconomy(eng::Transform* canvas);

}  // namespace swish
