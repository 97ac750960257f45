#include "scenes/ui_kit.h"

#include "services/interruption.h"
#include "shell/profile_notice.h"

namespace swish::ui {

eng::GameObject* RootCanvas() {
    eng::GameObject* canvas = eng::GameObject::Create("Canvas");
    canvas->setTag("Canvas");
    canvas->AddComponent<eng::Canvas>();
    canvas->AddComponent<ProfileNotice>();
    auto* rt = canvas->AddComponent<eng::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    eng::GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
    // The scene's own answer to the back key (set by the scene) comes after every layer on it.
    canvas->AddComponent<eng::Layer>();
    // Every scene holds its sound while the app is interrupted; game scenes also pause.
    canvas->AddComponent<InterruptionGuard>();
    return canvas;
}

// Reuses a RectTransform that is already there, so it can also move an existing object. Both
// anchors and the pivot share one point: with anchor {1, 0.5} and pos {-20, 0} the right edge ends
// 20 units inside the parent's right edge.
eng::RectTransform* Rect(eng::GameObject* go, eng::Vec2 pos, eng::Vec2 size, eng::Vec2 anchor) {
    auto* rt = go->GetComponent<eng::RectTransform>();
    if (!rt) rt = go->AddComponent<eng::RectTransform>();
    rt->anchorMin = rt->anchorMax = rt->pivot = anchor;
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

eng::GameObject* Node(eng::Transform* parent, const std::string& name, eng::Vec2 pos,
                      eng::Vec2 size, eng::Vec2 anchor) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    Rect(go, pos, size, anchor);
    return go;
}

eng::GameObject* Fill(eng::Transform* parent, const std::string& name) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    auto* rt = go->AddComponent<eng::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    return go;
}

eng::Text* Label(eng::Transform* parent, const std::string& name, const std::string& text,
                 eng::Vec2 pos, eng::Vec2 size, float fontSize, eng::Color color,
                 eng::Vec2 anchor) {
    eng::GameObject* go = Node(parent, name, pos, size, anchor);
    auto* t = go->AddComponent<eng::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->raycastTarget = false;
    return t;
}

eng::Image* Picture(eng::Transform* parent, const std::string& name, const std::string& sprite,
                    eng::Vec2 pos, eng::Vec2 size, eng::Color color, eng::Vec2 anchor) {
    eng::GameObject* go = Node(parent, name, pos, size, anchor);
    auto* i = go->AddComponent<eng::Image>();
    i->sprite.name = sprite;
    i->sprite.width = size.x;
    i->sprite.height = size.y;
    i->color = color;
    i->raycastTarget = false;
    return i;
}

eng::Button* Btn(eng::Transform* parent, const std::string& name, const std::string& label,
                 const std::string& sprite, eng::Vec2 pos, eng::Vec2 size,
                 std::function<void()> onClick, eng::Vec2 anchor) {
    eng::Image* bg = Picture(parent, name, sprite, pos, size, eng::Color::White(), anchor);
    bg->raycastTarget = true;
    auto* b = bg->gameObject()->AddComponent<eng::Button>();
    if (!label.empty()) {
        eng::Text* t = Label(bg->transform(), name + "_Label", label, {0, 0}, size, size.y * 0.42f);
        // White on a light button (yellow, orange, cyan) needs a dark edge to be read.
        for (const char* light : {"button_yellow", "button_orange", "button_cyan"})
            if (sprite == light) t->outline = kTextOutline;
    }
    // The button's connection lives as long as the button.
    b->onClick.Subscribe(std::move(onClick)).Detach();
    return b;
}

eng::Button* AsBack(eng::Button* b) {
    eng::Transform* up = b ? b->transform()->parent() : nullptr;
    if (auto* layer = up ? up->gameObject()->GetComponentInParent<eng::Layer>() : nullptr)
        layer->backButton = b;
    return b;
}

eng::Button* Once(eng::Button* b) {
    if (b) b->actsOnce = true;
    return b;
}

eng::Animator* Panel(eng::Transform* parent, const std::string& name, bool dim) {
    eng::GameObject* go = Fill(parent, name);
    if (dim) {
        auto* img = go->AddComponent<eng::Image>();
        img->color = {0.02f, 0.03f, 0.08f, 0.72f};
    }
    // Each panel is a screen of its own for the back key and for input while it closes.
    go->AddComponent<eng::Layer>();
    auto* a = go->AddComponent<eng::Animator>();
    a->useUnscaledTime = true;
    a->SetupOpenClose(eng::AnimClip::Pop(0.25f, true), eng::AnimClip::Pop(0.18f, false));
    go->SetActive(false);
    return a;
}

eng::Image* Frame(eng::Transform* parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size) {
    // An opaque backing a little inside the frame's edge: what is under a panel does not show
    // through it.
    Picture(parent, name + "_Backing", "rounded", pos, size - eng::Vec2(10, 10),
            {0.07f, 0.1f, 0.22f, 1});
    eng::Image* f = Picture(parent, name, "panel", pos, size, {1, 1, 1, 1});
    f->raycastTarget = true;
    return f;
}

}  // namespace swish::ui
