#include "platform/ui/widgets.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace eng {

Color Color::FromHex(const std::string& hex, bool* ok) {
    auto fail = [&] {
        if (ok) *ok = false;
        return Color::White();
    };
    if (hex.size() != 7 && hex.size() != 9) return fail();
    if (hex[0] != '#') return fail();
    for (size_t i = 1; i < hex.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(hex[i]))) return fail();
    auto byte = [&](size_t i) { return std::strtol(hex.substr(i, 2).c_str(), nullptr, 16) / 255.f; };
    Color c{byte(1), byte(3), byte(5), hex.size() == 9 ? byte(7) : 1.f};
    if (ok) *ok = true;
    return c;
}

Color LerpColor(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

float Canvas::Scale() {
    float w = static_cast<float>(std::max(Screen::width, 1)), h = static_cast<float>(std::max(Screen::height, 1));
    return std::min(w / kDesignWidth, h / kDesignHeight);
}

Vec2 Canvas::Size() {
    float s = Scale();
    return {static_cast<float>(std::max(Screen::width, 1)) / s, static_cast<float>(std::max(Screen::height, 1)) / s};
}

Vec4 RectTransform::CanvasRect() const {
    Vec2 cs = Canvas::Size();
    Vec4 parentRect(0, 0, cs.x, cs.y);
    Transform* p = transform()->parent();
    if (p && !gameObject()->GetComponent<Canvas>())
        if (auto* prt = p->gameObject()->GetComponent<RectTransform>()) parentRect = prt->CanvasRect();
    Vec2 amin(parentRect.x + anchorMin.x * parentRect.z, parentRect.y + anchorMin.y * parentRect.w);
    Vec2 amax(parentRect.x + anchorMax.x * parentRect.z, parentRect.y + anchorMax.y * parentRect.w);
    Vec2 size = (amax - amin) + sizeDelta;
    Vec2 anchorRef = amin + (amax - amin) * pivot;
    // Design-space offset from transform scale is ignored: UI is laid out unscaled,
    // except that the object's local scale scales the rectangle about its pivot.
    Vec3 s = transform()->localScale();
    Vec2 pivotPos = anchorRef + anchoredPosition;
    Vec2 scaled(size.x * s.x, size.y * s.y);
    Vec2 bl = pivotPos - scaled * pivot;
    return {bl.x, bl.y, scaled.x, scaled.y};
}

float Graphic::EffectiveAlpha() const {
    float a = color.a;
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>()) a *= g->alpha;
    return a;
}

void Image::SetNativeSize() {
    if (auto* rt = GetComponent<RectTransform>()) rt->sizeDelta = {sprite.width, sprite.height};
}

std::string Text::PlainText() const {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, 7, "<color=") == 0 || text.compare(i, 8, "</color>") == 0) {
            size_t end = text.find('>', i);
            if (end != std::string::npos) {
                i = end + 1;
                continue;
            }
        }
        out += text[i++];
    }
    return out;
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>())
            if (!g->interactable) return false;
    return true;
}

bool Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    if (EventSystem::current) EventSystem::current->SetSelectedGameObject(gameObject());
    onClick.Raise();
    return true;
}

void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    if (graphic) graphic->gameObject()->SetActive(on);
    onValueChanged.Raise(on);
}

void Slider::setValue(float v) {
    v = std::clamp(v, minValue, maxValue);
    if (v == value_) return;
    value_ = v;
    if (fill) fill->fillAmount = maxValue > minValue ? (v - minValue) / (maxValue - minValue) : 0.f;
    onValueChanged.Raise(v);
}

Handle<EventSystem> EventSystem::current;

static bool BlocksRaycasts(const Component* c) {
    for (Transform* t = c->transform(); t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>())
            if (!g->blocksRaycasts) return false;
    return true;
}

Button* ButtonAt(Vec2 p) {
    // Later in hierarchy order is drawn on top; walk all and keep the last hit.
    Button* hit = nullptr;
    for (auto* go : AllGameObjects()) {
        if (!go->activeInHierarchy()) continue;
        auto* rt = go->GetComponent<RectTransform>();
        if (!rt) continue;
        Vec4 r = rt->CanvasRect();
        if (p.x < r.x || p.y < r.y || p.x > r.x + r.z || p.y > r.y + r.w) continue;
        if (!BlocksRaycasts(rt)) continue;
        if (auto* b = go->GetComponent<Button>()) {
            if (b->enabled()) hit = b;
        } else if (auto* g = go->GetComponent<Graphic>();
                   g && !(hit && go->transform()->IsChildOf(hit->transform()))) {
            // An opaque graphic above a button shields it.
            if (g->raycastTarget && g->EffectiveAlpha() > 0.f) hit = nullptr;
        }
    }
    return hit && hit->IsInteractable() ? hit : nullptr;
}

Button* FindButton(const std::string& name) {
    for (auto* go : AllGameObjects())
        if (go->name() == name && go->activeInHierarchy())
            if (auto* b = go->GetComponent<Button>())
                if (b->enabled() && b->IsInteractable()) return b;
    return nullptr;
}

}  // namespace eng
