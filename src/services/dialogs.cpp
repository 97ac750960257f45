/*
 * Builds the object trees of three dialogs in code, registers the builders under template paths,
 * and copies a template under a parent when a dialog is wanted. A Show helper makes the copy,
 * finds the dialog's component in it and fills in the text and callbacks. After that the buttons
 * drive the component: closing a notice or cancelling a question only switches the object off, and
 * OnDisable does the destroying, so every way of switching it off ends alike. The message has no
 * buttons and destroys itself from a coroutine after its slide.
 */
#include "services/dialogs.h"

#include "platform/core/log.h"
#include "platform/core/time.h"
#include "services/sound_controller.h"

namespace swish {

namespace {

// Without a sound controller the press is silent, and the dialogs' buttons still work.
void PlayButtonSound() {
    if (GameSoundController::share) GameSoundController::share->PlayButton();
}

// A dialog covers its parent and reaches 2 units past each edge, so that no
// seam of the screen below shows at the borders and every click lands on it.
void PlaceOverParent(eng::Component* c) {
    // Drops any offset or scale the copy carries, so that it sits exactly on its parent.
    eng::Transform* t = c->transform();
    t->setLocalPosition(eng::Vec3(0.f));
    t->setLocalScale(eng::Vec3(1.f));
    if (auto* rt = c->GetComponent<eng::RectTransform>()) {
        rt->anchoredPosition = {0.f, 0.f};
        // With the stretched anchors that Backdrop sets, this is added to the parent's size: a
        // parent of 720 by 1280 gives a dialog of 724 by 1284. With anchors at a single point it
        // would be the whole size instead.
        rt->sizeDelta = {4.f, 4.f};
    }
}

// ---- the game's look of the dialogs ---------------------------------------------------

eng::RectTransform* Rect(eng::GameObject* go, eng::Vec2 pos, eng::Vec2 size) {
    auto* rt = go->AddComponent<eng::RectTransform>();
    rt->anchoredPosition = pos;
    rt->sizeDelta = size;
    return rt;
}

// The dimmed backdrop that takes every click aimed at the screen below.
eng::GameObject* Backdrop(const std::string& name) {
    eng::GameObject* root = eng::GameObject::Create(name);
    auto* rt = root->AddComponent<eng::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {4, 4};
    auto* dim = root->AddComponent<eng::Image>();
    // An alpha of 0.6 darkens the screen below but leaves it visible.
    dim->color = {0.02f, 0.03f, 0.08f, 0.6f};
    dim->raycastTarget = true;
    return root;
}

// The sprite gets the same size as the rectangle, so both have to change together if a box is
// resized later. The box takes clicks itself, so a press beside a button stops here.
eng::Image* Box(eng::Transform* parent, const std::string& name, eng::Vec2 pos, eng::Vec2 size) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    Rect(go, pos, size);
    auto* img = go->AddComponent<eng::Image>();
    img->sprite = {"panel", size.x, size.y};
    img->raycastTarget = true;
    return img;
}

eng::Text* Words(eng::Transform* parent, const std::string& name, const std::string& text,
                 eng::Vec2 pos, eng::Vec2 size, float fontSize,
                 eng::Color color = eng::Color::White()) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    Rect(go, pos, size);
    auto* t = go->AddComponent<eng::Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    // Text lies over the buttons as their label; if it took clicks, it would stand between the
    // pointer and the button.
    t->raycastTarget = false;
    return t;
}

eng::Button* Press(eng::Transform* parent, const std::string& name, const std::string& label,
                   const std::string& sprite, eng::Vec2 pos, eng::Vec2 size,
                   std::function<void()> fn) {
    eng::GameObject* go = eng::GameObject::Create(name, parent);
    Rect(go, pos, size);
    auto* img = go->AddComponent<eng::Image>();
    img->sprite = {sprite, size.x, size.y};
    img->raycastTarget = true;
    auto* b = go->AddComponent<eng::Button>();
    // The handler lives as long as the button.
    b->onClick.Subscribe(std::move(fn)).Detach();
    // The label covers the whole button and its font follows the button's height: a height of 76
    // gives a font size of about 32.
    Words(go->transform(), name + "_Label", label, {0, 0}, size, size.y * 0.42f);
    return b;
}

eng::GameObject* BuildTextDialog() {
    eng::GameObject* root = Backdrop("TextDialog");
    auto* d = root->AddComponent<TextDialogPanel>();
    // The button's handler holds a handle, not a plain pointer, and tests it, so a press that
    // comes after the dialog has gone does nothing.
    eng::Handle<TextDialogPanel> h = d;
    eng::Transform* box = Box(root->transform(), "TextDialog_Box", {0, 0}, {500, 320})->transform();
    d->_tipsText = Words(box, "TextDialog_Text", "", {0, 50}, {440, 150}, 32);
    // The back key closes a notice as its button does.
    root->AddComponent<eng::Layer>()->backButton =
        Press(box, "Btn_DialogClose", "OK", "button_green", {0, -100}, {220, 76}, [h] {
            if (h) h->CloseDialog();
        });
    return root;
}

// Both buttons go through the component and not straight to the caller's callbacks, because the
// component adds the sound and, on cancel, the closing. The button centres are 240 apart and each
// button is 200 wide, which leaves a gap of 40 between them.
eng::GameObject* BuildConfirmDialog() {
    eng::GameObject* root = Backdrop("ConfirmDialog");
    auto* d = root->AddComponent<ConfirmDialog>();
    eng::Handle<ConfirmDialog> h = d;
    eng::Transform* box =
        Box(root->transform(), "ConfirmDialog_Box", {0, 0}, {540, 380})->transform();
    d->_content = Words(box, "ConfirmDialog_Text", "", {0, 60}, {480, 190}, 30);
    Press(box, "Btn_DialogConfirm", "Yes", "button_green", {-120, -120}, {200, 76}, [h] {
        if (h) h->ConfirmCallback();
    });
    // The back key answers a question as its cancel button does.
    root->AddComponent<eng::Layer>()->backButton =
        Press(box, "Btn_DialogCancel", "No", "button_gray", {120, -120}, {200, 76}, [h] {
            if (h) h->CancelCallBack();
        });
    return root;
}

// Unlike Backdrop, the root has no image, so it neither dims the screen nor takes clicks; only the
// box itself does.
eng::GameObject* BuildMessageDialog() {
    eng::GameObject* root = eng::GameObject::Create("MessageDialog");
    auto* rt = root->AddComponent<eng::RectTransform>();
    rt->anchorMin = {0, 0};
    rt->anchorMax = {1, 1};
    rt->sizeDelta = {0, 0};
    auto* d = root->AddComponent<MessageDialog>();
    // The box starts below the screen and slides up to the middle.
    eng::Image* box = Box(root->transform(), "MessageDialog_Box", {0, -700}, {520, 140});
    // Replaces just the sprite's name; the size that Box set stays.
    box->sprite.name = "panel_blue";
    d->dialog = box;
    d->message = Words(box->transform(), "MessageDialog_Text", "", {0, 0}, {480, 120}, 32);
    return root;
}

// Looks for the component on the copy's root first and then among its children, so a template may
// carry it deeper down. Returns null when no copy could be made or when the copy has no such
// component.
template <class T>
T* CopyUnder(const eng::Prefab& tpl, eng::Transform* parent, const char* kind) {
    eng::GameObject* go = eng::Instantiate(tpl, parent);
    if (!go) return nullptr;
    T* d = go->GetComponent<T>();
    if (!d) d = go->GetComponentInChildren<T>(true);
    if (!d) {
        eng::Log::Error(std::string("dialog template \"") + tpl.path + "\" has no " + kind);
        // A copy that nobody can fill or close must not stay on screen, where its backdrop could
        // go on taking clicks.
        eng::GameObject::Destroy(go);
    }
    return d;
}

}  // namespace

// ---- TextDialogPanel ----------------------------------------------------------------------

void TextDialogPanel::SetText(const std::string& text) {
    if (_tipsText) _tipsText->text = text;
}

void TextDialogPanel::CloseDialog() {
    PlayButtonSound();
    gameObject()->SetActive(false);
}

void TextDialogPanel::Start() {
    PlaceOverParent(this);
}

void TextDialogPanel::OnDisable() {
    // This also serves an owner that switches the dialog off directly. A dialog that was switched
    // off cannot be shown again; a new copy has to be made.
    eng::GameObject::Destroy(gameObject());
}

// ---- ConfirmDialog ------------------------------------------------------------------------

void ConfirmDialog::SetContent(const std::string& desc) {
    if (_content) _content->text = desc;
}

void ConfirmDialog::AddConfirmListener(Listener listener) {
    _confirmListener = std::move(listener);
}

void ConfirmDialog::AddCancelListener(Listener listener) {
    _cancelListener = std::move(listener);
}

// With no listener set, a press only makes the sound and the question stays up.
void ConfirmDialog::ConfirmCallback() {
    PlayButtonSound();
    // A copy: the callback may replace the listener or end the dialog.
    if (Listener fn = _confirmListener) fn(gameObject());
}

void ConfirmDialog::CancelCallBack() {
    PlayButtonSound();
    // Switched off before the callback, so that whatever the callback opens is not covered by this
    // dialog. The object handed to the callback is on its way to destruction through OnDisable and
    // must not be kept.
    gameObject()->SetActive(false);
    if (Listener fn = _cancelListener) fn(gameObject());
}

void ConfirmDialog::Start() {
    PlaceOverParent(this);
}

void ConfirmDialog::OnDisable() {
    eng::GameObject::Destroy(gameObject());
}

// ---- MessageDialog ------------------------------------------------------------------------

void MessageDialog::SetContent(const std::string& content) {
    if (message) message->text = content;
}

void MessageDialog::Start() {
    eng::RectTransform* box = dialog ? dialog->GetComponent<eng::RectTransform>() : nullptr;
    if (!box) {
        // With no box to slide, the message goes straight to its wait, so that it still removes
        // itself.
        eng::StartCoroutine(this, StayThenGo());
        return;
    }
    // The slide ends at the centre and slows down on the way: from -700, half of the time covers
    // three quarters of the path, which puts the box at -175. The link to this component ends the
    // tween with it, so the completion callback does not run on a destroyed message.
    move_ = eng::Tweens::AnchorPos(box, {0.f, 0.f}, _moveSeconds)
                .SetEase(eng::Ease::OutQuad)
                .SetUpdate(true)
                .SetLink(this)
                .OnComplete([this] { eng::StartCoroutine(this, StayThenGo()); });
}

// At a time scale of 0.5 the wait is 0.5 game seconds, which take one real second to pass. At 0
// the wait would not end while the game is paused, hence the test. The scale is read once, so a
// change during the wait alters its real length.
eng::Routine MessageDialog::StayThenGo() {
    // Game time equal to the time scale: one real second while the game runs,
    // and no wait at all while it stands still.
    if (eng::Time::timeScale > 0.f) co_await eng::WaitForSeconds(eng::Time::timeScale);
    eng::GameObject::Destroy(gameObject());
}

// ---- templates and helpers ------------------------------------------------------------------

void RegisterDialogTemplates() {
    // The builders are handed over here, not called. This has to run before a dialog is made from
    // one of these paths.
    eng::Resources::Register(kTextDialogTemplate, BuildTextDialog);
    eng::Resources::Register(kConfirmDialogTemplate, BuildConfirmDialog);
    eng::Resources::Register(kMessageDialogTemplate, BuildMessageDialog);
}

TextDialogPanel* ShowTextDialog(const eng::Prefab& tpl, eng::Transform* parent,
                                const std::string& text) {
    TextDialogPanel* d = CopyUnder<TextDialogPanel>(tpl, parent, "TextDialogPanel");
    if (d) d->SetText(text);
    return d;
}

// An omitted callback is empty, and its button then does only the dialog's own part. When the
// result is null both callbacks are dropped, so a caller that waits for an answer has to handle
// that case itself.
ConfirmDialog* ShowConfirmDialog(const eng::Prefab& tpl, eng::Transform* parent,
                                 const std::string& content, ConfirmDialog::Listener onConfirm,
                                 ConfirmDialog::Listener onCancel) {
    ConfirmDialog* d = CopyUnder<ConfirmDialog>(tpl, parent, "ConfirmDialog");
    if (!d) return nullptr;
    d->SetContent(content);
    d->AddConfirmListener(std::move(onConfirm));
    d->AddCancelListener(std::move(onCancel));
    return d;
}

// The message destroys itself soon after its slide, so the returned pointer is good for immediate
// set-up and not for keeping.
MessageDialog* ShowMessageDialog(const eng::Prefab& tpl, eng::Transform* parent,
                                 const std::string& content) {
    MessageDialog* d = CopyUnder<MessageDialog>(tpl, parent, "MessageDialog");
    if (d) d->SetContent(content);
    return d;
}

}  // namespace swish
