#pragma once
// A root canvas over the whole screen, for tests that draw a UI.
#include "platform/core/object.h"
#include "platform/ui/widgets.h"

inline eng::GameObject* FullScreenCanvas() {
    auto* canvas = eng::GameObject::Create("Canvas");
    canvas->AddComponent<eng::Canvas>();
    auto* crt = canvas->AddComponent<eng::RectTransform>();
    crt->anchorMin = {0, 0};
    crt->anchorMax = {1, 1};
    crt->sizeDelta = {0, 0};
    return canvas;
}
