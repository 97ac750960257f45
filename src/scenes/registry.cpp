#include "scenes/registry.h"

#include "scenes/start_scene.h"

namespace swish {

void RegisterGame() { RegisterStartScene(); }

}  // namespace swish
