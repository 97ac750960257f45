#include "scenes/registry.h"

namespace swish {
void RegisterGame() {}
}
