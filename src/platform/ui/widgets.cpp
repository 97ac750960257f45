/*
 * Lays out UI rectangles, works out drawing order and clipping, and turns pointer input into
 * presses, toggles, slider moves, scrolls and drags. UiDrawOrder lists the active objects from
 * back to front; hit testing and the back action both depend on that order.
 * EventSystem::RoutePointer remembers what a press began on, follows the pointer while it is held,
 * and makes a click only when the release finds the same element still on top and interactive.
 * Rectangles are x, y, width, height in design units with y up, and are computed afresh from the
 * parents on each request.
 */
#include "platform/ui/widgets.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/input/input.h"

namespace eng {

// The counter is atomic, so textures made on different threads get different numbers. Counting
// starts at 1.
unsigned long long Texture::NextSerial() {
    static std::atomic<unsigned long long> next{1};
    return next++;
}

// A null texture gives a default sprite. The size is read before the pointer is moved into the
// sprite, since the argument is empty after that.
Sprite Sprite::Of(std::shared_ptr<const Texture> texture) {
    Sprite s;
    if (!texture) return s;
    s.width = static_cast<float>(texture->width);
    s.height = static_cast<float>(texture->height);
    s.rect = Vec4(0.f, 0.f, s.width, s.height);
    s.pivot = Vec2(0.5f, 0.5f);
    s.texture = std::move(texture);
    return s;
}

// Takes # followed by six or eight hex digits; without the last pair alpha is 1. For example,
// "#ff8000" gives red 1, green 128/255 and blue 0. Anything else gives white with `ok` set to
// false, so a caller that must tell bad input from real white has to pass `ok`.
Color Color::FromHex(const std::string& hex, bool* ok) {
    auto fail = [&] {
        if (ok) *ok = false;
        return Color::White();
    };
    if (hex.size() != 7 && hex.size() != 9) return fail();
    if (hex[0] != '#') return fail();
    // Each digit is checked first because strtol would accept signs and blanks and stop quietly at
    // a bad character.
    for (size_t i = 1; i < hex.size(); ++i)
        if (!std::isxdigit(static_cast<unsigned char>(hex[i]))) return fail();
    auto byte = [&](size_t i) {
        return std::strtol(hex.substr(i, 2).c_str(), nullptr, 16) / 255.f;
    };
    Color c{byte(1), byte(3), byte(5), hex.size() == 9 ? byte(7) : 1.f};
    if (ok) *ok = true;
    return c;
}

// `t` is not clamped, so values outside 0 to 1 run past the two colours.
Color LerpColor(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t,
            a.a + (b.a - a.a) * t};
}

// The smaller ratio is taken so that the whole design area fits on the screen. Sizes below 1 count
// as 1, which keeps the scale above zero for the division in Size().
float Canvas::Scale() {
    float w = static_cast<float>(std::max(Screen::width, 1)),
          h = static_cast<float>(std::max(Screen::height, 1));
    return std::min(w / kDesignWidth, h / kDesignHeight);
}

// Never smaller than the design area, up to rounding; the axis with room to spare gets more. If
// the width ratio is 2 and the height ratio 3, the scale is 2 and the canvas is 1.5 design heights
// tall.
Vec2 Canvas::Size() {
    float s = Scale();
    return {static_cast<float>(std::max(Screen::width, 1)) / s,
            static_cast<float>(std::max(Screen::height, 1)) / s};
}

// Recurses up through the parents. A canvas, or an object whose parent has no RectTransform, is
// laid out against the full canvas. In a parent of 1000 x 600 at the origin, a 200 x 100 element
// with anchors and pivot at the centre gets (400, 250, 200, 100); a local scale of 0.5 makes that
// (450, 275, 100, 50).
Vec4 RectTransform::CanvasRect() const {
    Vec2 cs = Canvas::Size();
    Vec4 parentRect(0, 0, cs.x, cs.y);
    Transform* p = transform()->parent();
    if (p && !gameObject()->GetComponent<Canvas>())
        if (auto* prt = p->gameObject()->GetComponent<RectTransform>())
            parentRect = prt->CanvasRect();
    Vec2 amin(parentRect.x + anchorMin.x * parentRect.z, parentRect.y + anchorMin.y * parentRect.w);
    Vec2 amax(parentRect.x + anchorMax.x * parentRect.z, parentRect.y + anchorMax.y * parentRect.w);
    // With both anchors at one point sizeDelta is the size itself; with anchors apart it is added
    // to the span between them.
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

// Multiplies the colour's own alpha by each CanvasGroup from this object up to the root: 0.5 under
// a group of 0.5 gives 0.25.
float Graphic::EffectiveAlpha() const {
    float a = color.a;
    for (Transform* t = transform(); t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>()) a *= g->alpha;
    return a;
}

void Image::SetNativeSize() {
    if (auto* rt = GetComponent<RectTransform>()) rt->sizeDelta = {sprite.width, sprite.height};
}

// Strips colour tags only; other tags stay in the text. A colour tag with no closing '>' is copied
// as ordinary characters.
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

// Groups and layers count on this object as well as on its ancestors. Whether the widget is
// enabled or active is not looked at here, so callers check that themselves.
bool Selectable::IsInteractable() const {
    if (!interactable || Spent()) return false;
    for (Transform* t = transform(); t; t = t->parent()) {
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>())
            if (!g->interactable) return false;
        if (auto* l = t->gameObject()->GetComponent<Layer>(); l && l->enabled() && !l->takesInput())
            return false;
    }
    return true;
}

bool Button::Press() {
    if (!isActiveAndEnabled() || !IsInteractable()) return false;
    if (EventSystem::current) EventSystem::current->SetSelectedGameObject(gameObject());
    if (actsOnce) {
        // Spent before the action runs: a press the action causes itself is not taken either.
        auto* layer = gameObject()->GetComponentInParent<Layer>();
        spent_ = true;
        spentIn_ = layer ? layer->opening() : 0;
    }
    // The action may press another button, so the outer press is put back afterwards. The handles
    // matter because an action may destroy a button.
    Handle<Button> outer = pressing_;
    pressing_ = this;
    onClick.Raise();
    pressing_ = outer;
    return true;
}

Handle<Button> Button::pressing_;

// Meant to be called from within a click action: it rearms the innermost button being pressed and
// does nothing when no press is running.
void Button::GivePressBack() {
    if (pressing_) pressing_->Rearm();
}

// A press is used up only for the layer opening it happened in; once opening() returns another
// number, the button can be pressed again. Without a layer above it, the button stays spent for as
// long as spent_ is set.
bool Button::Spent() const {
    if (!actsOnce || !spent_) return false;
    auto* layer = gameObject()->GetComponentInParent<Layer>();
    return !layer || layer->opening() == spentIn_;
}

namespace {
// A layer, and every layer above it, takes input.
bool LayerTakesInput(const Layer* l) {
    for (Transform* t = l->transform(); t; t = t->parent())
        if (auto* up = t->gameObject()->GetComponent<Layer>();
            up && up->enabled() && !up->takesInput())
            return false;
    return true;
}
}  // namespace

// Searches from the front, so the first layer with a way back that takes input is the topmost.
// Inactive layers are not in the drawing order at all.
Layer* Layer::Top() {
    std::vector<GameObject*> order = UiDrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto* l = (*it)->GetComponent<Layer>();
        if (!l || !l->enabled() || (!l->backButton && !l->onBack) || !LayerTakesInput(l)) continue;
        return l;
    }
    return nullptr;
}

// Returns true when a layer dealt with the request. A back button takes precedence over onBack and
// ends the search even if its press is refused. An onBack that returns false passes the request on
// to the next layer below.
bool Layer::Back() {
    std::vector<GameObject*> order = UiDrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Handle<Layer> l = (*it)->GetComponent<Layer>();
        if (!l || !l->enabled() || (!l->backButton && !l->onBack) || !LayerTakesInput(l.get()))
            continue;
        if (l->backButton) {
            // A way out that is hidden now (a bracket handing over to its match) is not taken.
            if (l->backButton->gameObject()->activeInHierarchy()) l->backButton->Press();
            return true;
        }
        if (l->onBack()) return true;
    }
    return false;
}

// State and graphic are updated before the event, so handlers see the new value. Setting the value
// it already has raises nothing.
void Toggle::setIsOn(bool on) {
    if (on == isOn_) return;
    isOn_ = on;
    if (graphic) graphic->gameObject()->SetActive(on);
    onValueChanged.Raise(on);
}

// An empty range shows as 0. For a 200 x 40 slider with a 32 x 32 knob, the margin is 8 and the
// travel 160, so the centre runs from -80 to 80 and the knob stops 4 units short of each end.
void Slider::ShowValue() {
    float t = maxValue > minValue ? (value_ - minValue) / (maxValue - minValue) : 0.f;
    if (fill) fill->fillAmount = t;
    auto* rt = GetComponent<RectTransform>();
    if (handleRect && rt) {
        // The knob's centre runs from the left end to the right end, keeping it inside.
        float margin = std::max(0.f, rt->sizeDelta.y - handleRect->sizeDelta.y);
        float travel = std::max(0.f, rt->sizeDelta.x - handleRect->sizeDelta.x - margin);
        handleRect->anchorMin = handleRect->anchorMax = {0.5f, 0.5f};
        handleRect->anchoredPosition = {(t - 0.5f) * travel, 0.f};
    }
}

// Redraws even when the value is unchanged, which setValue does not.
void Slider::SetValueWithoutNotify(float v) {
    value_ = std::clamp(v, minValue, maxValue);
    ShowValue();
}

void Slider::setValue(float v) {
    v = std::clamp(v, minValue, maxValue);
    if (wholeNumbers) v = std::round(v);
    // Compared after clamping and rounding, so a pointer dragged on past the end, or within one
    // whole step, raises no further events.
    if (v == value_) return;
    value_ = v;
    ShowValue();
    onValueChanged.Raise(v);
}

Handle<EventSystem> EventSystem::current;

static bool BlocksRaycasts(const Component* c) {
    for (Transform* t = c->transform(); t; t = t->parent())
        if (auto* g = t->gameObject()->GetComponent<CanvasGroup>())
            if (!g->blocksRaycasts) return false;
    return true;
}

namespace {

// A parent comes before its children and siblings keep their order, so later entries are drawn on
// top. An inactive object takes its whole subtree out.
void CollectActive(GameObject* go, std::vector<GameObject*>& out) {
    if (!go->activeInHierarchy()) return;
    out.push_back(go);
    for (auto* k : go->transform()->children()) CollectActive(k->gameObject(), out);
}

bool Inside(Vec2 p, const Vec4& r) {
    return p.x >= r.x && p.y >= r.y && p.x <= r.x + r.z && p.y <= r.y + r.w;
}

// Topmost interactive element under a point: a button, toggle or slider (the last one in
// drawing order wins; an opaque graphic drawn above it shields it), and the scroll view
// under the point, if any.
struct UiHit {
    GameObject* target = nullptr;
    ScrollRect* scroll = nullptr;
    DragHandler* drag = nullptr;
};

// Goes from back to front and lets later objects replace earlier finds. Points outside an
// element's clip rectangle miss it, so a row scrolled out of view cannot be hit. The target may be
// a widget that is not interactable now; it still covers what lies below, and callers check it
// with InteractiveOn or IsInteractable.
UiHit HitAt(Vec2 p) {
    UiHit hit;
    for (auto* go : UiDrawOrder()) {
        auto* rt = go->GetComponent<RectTransform>();
        if (!rt) continue;
        if (!Inside(p, rt->CanvasRect())) continue;
        if (Vec4 clip; UiClipRect(go, &clip) && !Inside(p, clip)) continue;
        if (!BlocksRaycasts(rt)) continue;
        if (auto* sr = go->GetComponent<ScrollRect>(); sr && sr->enabled()) hit.scroll = sr;
        if (auto* d = go->GetComponent<DragHandler>(); d && d->enabled()) hit.drag = d;
        Selectable* sel = go->GetComponent<Button>();
        if (!sel) sel = go->GetComponent<Toggle>();
        if (!sel) sel = go->GetComponent<Slider>();
        if (sel && sel->enabled()) {
            // The scroll view and drag handler found so far are kept, so a drag that starts on a
            // button in a list can still scroll the list.
            hit.target = go;
        } else if (auto* g = go->GetComponent<Graphic>();
                   g && !(hit.target && go->transform()->IsChildOf(hit.target->transform()))) {
            // An opaque graphic above an element shields it.
            if (g->raycastTarget && g->EffectiveAlpha() > 0.f) {
                hit.target = nullptr;
                if (hit.scroll && !go->transform()->IsChildOf(hit.scroll->transform()))
                    hit.scroll = nullptr;
                if (hit.drag && !go->transform()->IsChildOf(hit.drag->transform()))
                    hit.drag = nullptr;
            }
        }
    }
    return hit;
}

// Gives the widget only if it can be used right now. RoutePointer asks again while the pointer is
// held and at release, because the state may have changed since the press.
Selectable* InteractiveOn(GameObject* go) {
    if (!go || !go->activeInHierarchy()) return nullptr;
    Selectable* sel = go->GetComponent<Button>();
    if (!sel) sel = go->GetComponent<Toggle>();
    if (!sel) sel = go->GetComponent<Slider>();
    return sel && sel->enabled() && sel->IsInteractable() ? sel : nullptr;
}

// Maps the point along the rectangle's width to the range: on a slider at x = 100 and 200 wide, x
// = 150 gives 0.25, which is 2.5 in a range of 0 to 10. Rounding and the event are left to
// setValue.
void SlideTo(Slider* s, Vec2 p) {
    auto* rt = s->GetComponent<RectTransform>();
    if (!rt) return;
    Vec4 r = rt->CanvasRect();
    float t = r.z > 0 ? std::clamp((p.x - r.x) / r.z, 0.f, 1.f) : 0.f;
    s->setValue(s->minValue + (s->maxValue - s->minValue) * t);
}

}  // namespace

namespace {
struct UiRoot {
    GameObject* go;
    int order;
};

// The UI roots in hierarchy order: active objects with a canvas or a rect whose
// ancestors have neither. One walk down the tree, each object's components looked
// at once, instead of a climb to the top from every object.
void CollectUiRoots(GameObject* go, std::vector<UiRoot>& roots) {
    if (go->destroyPending() || !go->activeSelf()) return;
    if (auto* c = go->GetComponent<Canvas>()) {
        // The walk ends at a root, so a canvas nested below it does not sort by its own
        // sortingOrder; it keeps its place in the tree.
        roots.push_back({go, c->sortingOrder});
        return;
    }
    if (go->GetComponent<RectTransform>()) {
        roots.push_back({go, 0});
        return;
    }
    for (auto* k : go->transform()->children()) CollectUiRoots(k->gameObject(), roots);
}
}  // namespace

std::vector<GameObject*> UiDrawOrder() {
    std::vector<UiRoot> roots;
    Engine& e = Engine::Get();
    for (Scene* s : {e.activeScene(), e.persistentScene()})
        if (s)
            for (auto* r : s->rootObjects()) CollectUiRoots(r, roots);
    // The sort must be stable: roots with equal order keep hierarchy order, and those of the
    // persistent scene come after, and so above, those of the active scene.
    std::stable_sort(roots.begin(), roots.end(),
                     [](const UiRoot& a, const UiRoot& b) { return a.order < b.order; });
    std::vector<GameObject*> out;
    for (auto& r : roots) CollectActive(r.go, out);
    return out;
}

// Intersects the viewports of all scroll views and masks above the object. Its own mask is left
// out, as the climb starts at the parent. Without a clip it returns false and leaves `rect`
// untouched.
bool UiClipRect(const GameObject* go, Vec4* rect) {
    bool any = false;
    Vec4 acc(0);
    for (Transform* t = go->transform()->parent(); t; t = t->parent()) {
        auto* sr = t->gameObject()->GetComponent<ScrollRect>();
        RectTransform* vp = nullptr;
        if (sr)
            vp = sr->viewport ? sr->viewport.get() : sr->GetComponent<RectTransform>();
        else if (t->gameObject()->GetComponent<RectMask>())
            vp = t->gameObject()->GetComponent<RectTransform>();
        else
            continue;
        // A scroll view's viewport can be the very object asked about, and it must not clip
        // itself.
        if (!vp || vp->gameObject() == go) continue;
        Vec4 r = vp->CanvasRect();
        if (!any) {
            acc = r;
            any = true;
        } else {
            float x0 = std::max(acc.x, r.x), y0 = std::max(acc.y, r.y);
            float x1 = std::min(acc.x + acc.z, r.x + r.z), y1 = std::min(acc.y + acc.w, r.y + r.w);
            // (0, 0, 100, 100) and (50, 50, 100, 100) give (50, 50, 50, 50); rectangles that do
            // not meet give a size of zero, not a negative one.
            acc = Vec4(x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0));
        }
    }
    if (any && rect) *rect = acc;
    return any;
}

Selectable* SelectableOf(GameObject* go) {
    Selectable* sel = go->GetComponent<Button>();
    if (!sel) sel = go->GetComponent<Toggle>();
    if (!sel) sel = go->GetComponent<Slider>();
    return sel;
}

// Also returns a widget that cannot be used at the moment, whereas ButtonAt gives null for one.
Selectable* SelectableAt(Vec2 p) {
    GameObject* go = HitAt(p).target;
    return go ? SelectableOf(go) : nullptr;
}

Button* ButtonAt(Vec2 p) {
    UiHit h = HitAt(p);
    auto* b = h.target ? h.target->GetComponent<Button>() : nullptr;
    return b && b->enabled() && b->IsInteractable() ? b : nullptr;
}

// Position 1 shows the top of the content and 0 the bottom. With content 1000 tall in a viewport
// of 400, the overflow is 600, and position 0.25 puts the content's top 450 above the viewport's.
// Content that fits is aligned to the top.
void ScrollRect::ApplyPosition() {
    RectTransform* c = content.get();
    RectTransform* vp = viewport ? viewport.get() : GetComponent<RectTransform>();
    if (!c || !vp) return;
    verticalNormalizedPosition = std::clamp(verticalNormalizedPosition, 0.f, 1.f);
    Vec4 cr = c->CanvasRect(), vr = vp->CanvasRect();
    float overflow = std::max(0.f, cr.w - vr.w);
    float wantTop = vr.y + vr.w + overflow * (1.f - verticalNormalizedPosition);
    // Moves by the difference from where the top is now, so the result does not depend on the
    // content's anchors and repeated calls do not drift.
    c->anchoredPosition.y += wantTop - (cr.y + cr.w);
}

void ScrollRect::DragBy(float dy) {
    RectTransform* c = content.get();
    RectTransform* vp = viewport ? viewport.get() : GetComponent<RectTransform>();
    if (!c || !vp) return;
    float overflow = c->CanvasRect().w - vp->CanvasRect().w;
    // Nothing to scroll, and the division below needs an overflow above zero.
    if (overflow <= 0) return;
    // Moving the finger up shows what is further down the list.
    verticalNormalizedPosition = std::clamp(verticalNormalizedPosition - dy / overflow, 0.f, 1.f);
    ApplyPosition();
}

// Expects one call per frame. The release has its own `if` rather than an `else`, so a frame that
// reports both down and up still makes a full click.
void EventSystem::RoutePointer() {
    constexpr float kDragSlop = 12.f;  // design units a press may wander before it becomes a scroll
    Vec2 p = ScreenToCanvasPoint(Input::pointerPosition());
    if (Input::GetPointerDown()) {
        UiHit h = HitAt(p);
        pressedGo_ = InteractiveOn(h.target) ? h.target : nullptr;
        dragScroll_ = nullptr;
        dragHandler_ = nullptr;
        dragging_ = false;
        // A press on a slider belongs to the slider alone and starts neither a scroll nor a drag.
        bool onSlider = pressedGo_ && pressedGo_->GetComponent<Slider>();
        if (h.scroll && !onSlider) dragScroll_ = h.scroll;
        if (h.drag && !onSlider) dragHandler_ = h.drag;
        pressCanvas_ = lastCanvas_ = p;
        if (auto* s = pressedGo_ ? pressedGo_->GetComponent<Slider>() : nullptr; s && !s->flipOnTap)
            SlideTo(s, p);
    } else if (Input::GetPointer()) {
        if (auto* s = pressedGo_ ? pressedGo_->GetComponent<Slider>() : nullptr) {
            if (!s->flipOnTap && InteractiveOn(s->gameObject())) SlideTo(s, p);
        } else if (ScrollRect* sr = dragScroll_.get()) {
            if (glm::length(p - pressCanvas_) > kDragSlop)
                pressedGo_ = nullptr;  // a scroll, not a tap
            // Only the step since the last frame is passed on, so the list does not jump when the
            // slop is passed. A press that began on no usable widget scrolls from the first
            // movement.
            if (!pressedGo_) sr->DragBy(p.y - lastCanvas_.y);
        } else if (DragHandler* d = dragHandler_.get()) {
            if (!dragging_ && glm::length(p - pressCanvas_) > kDragSlop) {
                pressedGo_ = nullptr;  // a drag, not a tap
                dragging_ = true;
                // Begins at the press point, so the OnDrag that follows also covers the distance
                // used up by the slop.
                d->OnBeginDrag(pressCanvas_);
            }
            // The handle is looked at again because OnBeginDrag may have destroyed the handler.
            if (dragging_ && dragHandler_) d->OnDrag(p);
        }
        lastCanvas_ = p;
    }
    if (Input::GetPointerUp()) {
        if (DragHandler* d = dragHandler_.get(); d && dragging_) d->OnEndDrag(p);
        dragHandler_ = nullptr;
        dragging_ = false;
        // The press state is cleared before any action runs, so nothing is left over whichever way
        // the function returns.
        GameObject* was = pressedGo_.get();
        pressedGo_ = nullptr;
        dragScroll_ = nullptr;
        if (!was) return;
        auto* slider = was->GetComponent<Slider>();
        if (slider && !slider->flipOnTap) return;
        // Released over the element it went down on: that is a click.
        if (HitAt(p).target != was || !InteractiveOn(was)) return;
        if (slider) {
            // A tap anywhere flips the slider to the other end; a value exactly in the middle goes
            // to the minimum.
            float mid = (slider->minValue + slider->maxValue) * 0.5f;
            slider->setValue(slider->value() >= mid ? slider->minValue : slider->maxValue);
            return;
        }
        if (auto* b = was->GetComponent<Button>())
            b->Press();
        else if (auto* t = was->GetComponent<Toggle>()) {
            SetSelectedGameObject(was);
            t->setIsOn(!t->isOn());
        }
    }
}

// Unusable buttons of the same name are passed over, so the result is the first one that could be
// pressed now, or null.
Button* FindButton(const std::string& name) {
    for (auto* go : AllGameObjects())
        if (go->name() == name && go->activeInHierarchy())
            if (auto* b = go->GetComponent<Button>())
                if (b->enabled() && b->IsInteractable()) return b;
    return nullptr;
}

// On false `out` is not written.
bool ScreenCentre(const GameObject* go, Vec2* out) {
    auto* rt = go ? go->GetComponent<RectTransform>() : nullptr;
    if (!rt) return false;
    Vec4 r = rt->CanvasRect();
    *out = Canvas::CanvasToScreen({r.x + r.z * 0.5f, r.y + r.w * 0.5f});
    return true;
}

// Both events carry the same point, so the tap cannot exceed the drag slop.
void TapScreen(Vec2 screen) {
    Input::Queue(Input::Kind::Down, screen);
    Input::Queue(Input::Kind::Up, screen);
}

// True means the tap was queued, not that it hit: another element may cover the centre.
bool TapCentre(const GameObject* go) {
    Vec2 p;
    if (!ScreenCentre(go, &p)) return false;
    TapScreen(p);
    return true;
}

}  // namespace eng
