#pragma once
// A clean engine with the tween service, frames of an exact binary length.
#include "platform/core/object.h"
#include "platform/tween/tween.h"
#include "support/engine_fixture.h"

class TweenTest : public EngineTest {
protected:
    // 1/8 s is exact in binary, so times and progress add up without rounding.
    static constexpr float kDt = 0.125f;

    void SetUp() override {
        EngineTest::SetUp();
        eng::Tweens::Install();
    }

    static void Step(int n = 1) { Frames(n, kDt); }

    static eng::Transform* NewTransform(const char* name = "t", eng::Vec3 at = eng::Vec3(0.f)) {
        auto* go = eng::GameObject::Create(name);
        go->transform()->setLocalPosition(at);
        return go->transform();
    }
};

// Vectors compared with a tolerance.
inline ::testing::AssertionResult Near(const eng::Vec3& a, const eng::Vec3& b, float tol = 1e-4f) {
    if (glm::all(glm::lessThanEqual(glm::abs(a - b), eng::Vec3(tol))))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs ("
                                         << b.x << ", " << b.y << ", " << b.z << ")";
}
