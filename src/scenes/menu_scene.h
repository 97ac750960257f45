#pragma once
// The menu scene (main panel, single-player page, settings) and the loading scene.
#include <functional>
#include <string>

#include "platform/core/vmath.h"

namespace eng {
class Button;
class Transform;
}  // namespace eng

namespace swish {

/// The fixed places of the main panel's entries (design units, from the panel's centre).
enum class MainSlot {
    SinglePlayer,
    WagerMatch,
    Tournament,
    Missions,  // large entries
    BallStore,
    Shop,
    RewardCenter,
    Settings,  // first row of small entries
    Leaderboard,
    Facebook,
    Google,
    FreeAim,  // second row of small entries
};
eng::Vec2 MainMenuSlot(MainSlot slot);
/// Sizes of a large and a small entry of the main panel.
inline const eng::Vec2 kMainLargeSize{460, 90};
inline const eng::Vec2 kMainSmallSize{140, 100};

/// A small entry of the main panel: a button at its slot with an icon and a short caption.
eng::Button* MainMenuSmallEntry(eng::Transform* mainPanel, const std::string& name,
                                const std::string& caption, const std::string& sprite,
                                const std::string& icon, MainSlot slot,
                                std::function<void()> onClick);
/// A large entry of the main panel: a wide button at its slot with its title.
eng::Button* MainMenuLargeEntry(eng::Transform* mainPanel, const std::string& name,
                                const std::string& title, const std::string& sprite, MainSlot slot,
                                std::function<void()> onClick);

/// Registers "MenuScene".
void RegisterMenuScene();
/// Registers "LoadingScene".
void RegisterLoadingScene();

}  // namespace swish
