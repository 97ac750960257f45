// The game's program: its command line, then the engine's main loop with the game's hooks.
#include "app/bootstrap.h"
#include "platform/app/app.h"

int main(int argc, char** argv) {
    return eng::RunGuarded([&] { return swish::RunProgram(argc, argv); });
}
