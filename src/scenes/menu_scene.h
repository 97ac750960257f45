#pragma once
// The menu scene: main panel, single-player page, settings; and the start scene's decision.

namespace swish {

/// Registers "MenuScene".
void RegisterMenuScene();

}  // namespace swish
