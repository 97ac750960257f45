#pragma once
// The menu scene (main panel, single-player page, settings) and the loading scene.

namespace swish {

/// Registers "MenuScene".
void RegisterMenuScene();
/// Registers "LoadingScene".
void RegisterLoadingScene();

}  // namespace swish
