/*
 * Prints, for eight upward drags of growing height, the collider left in the shooter's _hit and
 * the ball's pitch after two seconds of holding; it compares nothing itself.
 */
#include <cstdio>
#include "shooting/swipe_fixture.h"
#include "shooting/ball_core.h"
TEST_F(PracticeScene, Explore) {
    for (float y1 : {0.3f, 0.4f, 0.5f, 0.55f, 0.6f, 0.65f, 0.7f, 0.8f}) {
        WaitReady();
        eng::Input::Queue(eng::Input::Kind::Down, At(0.5f, 0.05f));
        Frame();
        eng::Input::Queue(eng::Input::Kind::Move, At(0.5f, y1));
        // Cleared before the move is processed, so a printed collider cannot be left over from the
        // previous drag.
        shooter->_hit = {};
        for (int i = 0; i < 120; ++i) Frame();
        std::printf("y1 %.2f hit %s pitch %.2f\n", y1, shooter->_hit.collider ? shooter->_hit.collider->gameObject()->name().c_str() : "-",
                    eng::WrapAngle(eng::EulerAngles(shooter->_currentBall->transform()->localRotation()).x));
        eng::Input::Queue(eng::Input::Kind::Move, At(0.5f, -0.02f));
        Frame();
        eng::Input::Queue(eng::Input::Kind::Up, At(0.5f, -0.02f));
        for (int i = 0; i < 60; ++i) Frame();
    }
}
