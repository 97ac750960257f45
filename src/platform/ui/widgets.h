#pragma once
// UI widgets: components that hold what the screen shows. They are laid out
// on a canvas of the 640 x 960 design size (origin bottom-left, y up); the
// renderer draws them, headless runs only keep their values.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/object.h"

namespace eng {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
    static Color White() { return {1, 1, 1, 1}; }
    static Color Black() { return {0, 0, 0, 1}; }
    static Color Clear() { return {0, 0, 0, 0}; }
    /// From "#rrggbb" or "#rrggbbaa"; `ok` is false for anything else.
    static Color FromHex(const std::string& hex, bool* ok = nullptr);
};
Color LerpColor(const Color& a, const Color& b, float t);

/// A picture made at run time (a downloaded photo): RGBA8 pixels, top row first.
/// Made on the main thread; the renderer uploads it on first use and frees its
/// copy once the last sprite showing it is gone.
struct Texture {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    /// Unique for the process: the renderer's key for its copy.
    unsigned long long serial = NextSerial();
    static unsigned long long NextSerial();
};

/// A picture drawn by code, named so the renderer can make it, or a part of a
/// run-time texture.
struct Sprite {
    std::string name;               // e.g. "button_green", "icon_coin"; empty = plain rectangle
    float width = 64, height = 64;  // native size in design pixels
    /// When set, the sprite shows `rect` (x, y from the texture's bottom-left, width,
    /// height, in texture pixels) of this texture instead of the named picture.
    std::shared_ptr<const Texture> texture = nullptr;
    Vec4 rect{0.f};
    /// The sprite's own centre, as a fraction of `rect`.
    Vec2 pivot{0.5f, 0.5f};
    bool operator==(const Sprite&) const = default;
    /// A sprite of a whole texture, pivot at its centre.
    static Sprite Of(std::shared_ptr<const Texture> texture);
};

/// Placement of a UI element relative to its parent's rectangle.
class RectTransform : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f}, anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition{0, 0};
    Vec2 sizeDelta{100, 100};

    /// Rectangle on the design canvas: x, y (bottom-left), width, height.
    Vec4 CanvasRect() const;
    void SetRect(Vec2 pos, Vec2 size) {
        anchoredPosition = pos;
        sizeDelta = size;
    }
};

/// Root of a UI tree; its rectangle is the whole design canvas.
class Canvas : public Component {
public:
    static constexpr float kDesignWidth = 640.f;
    static constexpr float kDesignHeight = 960.f;
    int sortingOrder = 0;

    /// Screen pixels per canvas unit: the design size fits the screen in both
    /// directions, and the canvas grows along the longer side (a 540 x 960
    /// phone gets a 640 x 1138 canvas), so anchored elements follow the edges.
    static float Scale();
    /// Size of the canvas in design units for the current screen.
    static Vec2 Size();
    static Vec2 ScreenToCanvas(Vec2 screenPixels) { return screenPixels / Scale(); }
    static Vec2 CanvasToScreen(Vec2 canvasPoint) { return canvasPoint * Scale(); }
};

/// Multiplies the alpha of everything below it; can block input.
class CanvasGroup : public Component {
public:
    float alpha = 1.f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

/// Anything drawn with a colour.
class Graphic : public Component {
public:
    Color color;
    bool raycastTarget = true;
    /// Colour with every CanvasGroup alpha above it applied.
    float EffectiveAlpha() const;
};

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    Sprite sprite;
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    float fillAmount = 1.f;  // 0..1, used when type is Filled
    void SetNativeSize();
};

class Text : public Graphic {
public:
    enum class Align { Left, Center, Right };
    std::string text;  // may hold <color=#rrggbb>...</color> tags
    float fontSize = 28;
    Align alignment = Align::Center;
    /// A dark rim around the glyphs that keeps a text readable over bright and busy
    /// backgrounds; alpha 0 draws none.
    Color outline = Color::Clear();
    /// Kept to one line and cut with an ellipsis ("…") where it would pass the box's
    /// right edge, rather than wrapped (a name in a list row).
    bool ellipsis = false;
    /// The text without rich-text tags.
    std::string PlainText() const;
};

class Button;

/// One layer of the UI that the player sees as a screen of its own: a page, a panel laid
/// over it, a dialog, an ad, a scene's root canvas. Two rules hang on it.
/// - The back key goes to the topmost layer that answers it, and only to that one
///   (`Layer::Back`): a layer answers with its back button or its `onBack`.
/// - A layer stops taking input once an action that ends it has started (it begins to
///   close, or a button marked `actsOnce` was pressed), until it is opened again: a second
///   tap while it closes, or while a purchase it started is under way, does nothing.
class Layer : public Component {
public:
    /// The button the back key presses here (a page's Back, a dialog's Cancel). While the
    /// button is hidden or not interactable, the key does nothing at all: that way out is
    /// not offered now.
    Handle<Button> backButton;
    /// What the back key does here when there is no back button; returning false passes
    /// the key on to the layer below.
    std::function<bool()> onBack;

    bool takesInput() const { return !ended_; }
    /// An action that ends this layer has started: no input until it is opened again.
    void EndInput() { ended_ = true; }
    /// Opened again (or the action a button started here is over, or did not happen):
    /// input as before, and buttons that act once may act again.
    void Reopen() {
        ended_ = false;
        ++opening_;
    }
    void OnEnable() override { Reopen(); }
    /// Counts the openings, so that a button knows whether it has acted in this one.
    unsigned opening() const { return opening_; }

    /// The back key: the topmost active layer taking input that answers it acts. False
    /// when no layer took the key.
    static bool Back();
    /// The topmost active layer taking input that answers the back key, or null.
    static Layer* Top();

private:
    bool ended_ = false;
    unsigned opening_ = 0;
};

class Selectable : public Component {
public:
    bool interactable = true;
    /// Interactable here and in every CanvasGroup above, every Layer above takes input,
    /// and (a button acting once) it has not acted in this opening of its screen.
    bool IsInteractable() const;

protected:
    virtual bool Spent() const { return false; }
};

class Button : public Selectable {
public:
    Event<> onClick;
    /// A button whose action ends its screen, starts a scene change or spends money acts
    /// once per opening of its screen (its Layer): a second press is not taken until the
    /// screen is opened again, or its action gives the press back (`Layer::Reopen`).
    bool actsOnce = false;
    /// Presses the button as a click would (nothing when not interactable).
    bool Press();
    /// A button that acts once may act again (the action it started is over, or did not happen).
    void Rearm() { spent_ = false; }
    /// Called from a button's action: the press did nothing lasting (it opened the shop
    /// instead of paying, say), so the button may act again.
    static void GivePressBack();
    bool spent() const { return Spent(); }

protected:
    bool Spent() const override;

private:
    bool spent_ = false;
    unsigned spentIn_ = 0;
    static Handle<Button> pressing_;
};

class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;
    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
    Handle<Graphic> graphic;  // the check mark, shown while on

private:
    bool isOn_ = true;
};

class Slider : public Selectable {
public:
    Event<float> onValueChanged;
    float minValue = 0, maxValue = 1;
    /// Values snap to whole numbers (a 0/1 slider works as a switch).
    bool wholeNumbers = false;
    float value() const { return value_; }
    void setValue(float v);
    /// Moves the slider without raising onValueChanged (showing a stored setting).
    void SetValueWithoutNotify(float v);
    Handle<Image> fill;
    /// The knob: placed along the slider's width at the value (optional).
    Handle<RectTransform> handleRect;
    /// A switch: a tap anywhere on it flips between the two ends instead of sliding there.
    bool flipOnTap = false;

private:
    void ShowValue();
    float value_ = 0;
};

/// Vertical scrolling list; content is a child RectTransform.
class ScrollRect : public Component {
public:
    Handle<RectTransform> content;
    Handle<RectTransform> viewport;
    /// 1 = top, 0 = bottom.
    float verticalNormalizedPosition = 1.f;
    /// Places the content for verticalNormalizedPosition: at 1 its top meets the
    /// viewport's top, at 0 its bottom meets the viewport's bottom. Runs every LateUpdate.
    void ApplyPosition();
    /// Scrolls by a drag of `canvasDy` design units (positive = finger moving up).
    void DragBy(float canvasDy);
    void LateUpdate() override { ApplyPosition(); }
};

/// Clips what lies below it to its own rectangle (drawing and pointer hits), as a
/// scroll view's viewport does.
class RectMask : public Component {};

/// A UI element that a press may drag instead of clicking (a paged row). The
/// event system hands it the drag once the pointer has wandered past the slop;
/// a button under the press then no longer clicks.
class DragHandler : public Component {
public:
    virtual void OnBeginDrag(Vec2 canvasPoint) {}
    virtual void OnDrag(Vec2 canvasPoint) {}
    virtual void OnEndDrag(Vec2 canvasPoint) {}
};

/// The selected UI element, and routing of the primary pointer to the UI: a
/// button clicks when the pointer is released over the button it went down on,
/// a toggle flips the same way, a slider follows the pointer, and a drag inside
/// a scroll view scrolls it.
class EventSystem : public Component {
public:
    static Handle<EventSystem> current;
    Handle<GameObject> currentSelectedGameObject;
    void SetSelectedGameObject(GameObject* go) { currentSelectedGameObject = go; }
    void Awake() override { current = this; }
    void Update() override { RoutePointer(); }
    /// Applies this frame's pointer edges (Input) to the UI.
    void RoutePointer();
    /// True while a press that began on a UI element is held.
    bool pointerCaptured() const { return pressedGo_ || dragScroll_ || dragHandler_; }

private:
    Handle<GameObject> pressedGo_;     // button, toggle or slider that took the press
    Handle<ScrollRect> dragScroll_;    // scroll view being dragged
    Handle<DragHandler> dragHandler_;  // drag target under the press
    bool dragging_ = false;            // the drag target has been handed the drag
    Vec2 pressCanvas_{0}, lastCanvas_{0};
};

/// Screen pixels (y up from the bottom-left) to canvas design units; same as
/// Canvas::ScreenToCanvas.
inline Vec2 ScreenToCanvasPoint(Vec2 screenPixels) {
    return Canvas::ScreenToCanvas(screenPixels);
}

/// Every UI object in drawing order: root canvases by sortingOrder (ties in hierarchy
/// order), each canvas's tree in hierarchy order. Inactive objects are left out.
std::vector<GameObject*> UiDrawOrder();

/// Canvas rectangle that clips an element (the viewports of the scroll views above
/// it); false when nothing clips it.
bool UiClipRect(const GameObject* go, Vec4* rect);

/// Finds the topmost interactable button under a canvas point, or null.
Button* ButtonAt(Vec2 canvasPoint);
/// The topmost button, toggle or slider under a canvas point (what a finger there would
/// press), interactable or not; null when something else shields the point.
Selectable* SelectableAt(Vec2 canvasPoint);
/// The button, toggle or slider on `go` (in that order of preference), or null.
Selectable* SelectableOf(GameObject* go);
/// The active, interactable button on an object of this name, or null.
Button* FindButton(const std::string& objectName);

/// The centre of a UI element in screen pixels (y up), where a finger taps it;
/// false when the object has no place on the canvas.
bool ScreenCentre(const GameObject* go, Vec2* out);
/// A finger tap at a screen point through the input queue: pressed and released
/// (the two are seen in consecutive frames), as a bot or a tool taps.
void TapScreen(Vec2 screen);
/// A finger tap at the centre of a UI element; false when it has no place on the canvas.
bool TapCentre(const GameObject* go);

}  // namespace eng
