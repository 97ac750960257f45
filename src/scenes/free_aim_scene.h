#pragma once
// "FreeAim": a practice scene of its own for the free-aim touch shooter. The
// ball waits at a random spot, a swipe up from it throws towards the point
// under the finger, the floor brings it to a new spot. Home (or the back key)
// returns to the menu.

namespace swish {

/// Registers the scene "FreeAim".
void RegisterFreeAimScene();

}  // namespace swish
