#include "platform/app/app.h"
namespace eng { int RunApp(int, char**) { return 0; } }
