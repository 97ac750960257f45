/*
 * Drives short-lived match visuals whose life follows the enabling and disabling of their object.
 * OnEnable puts the starting look in place, starts a delayed step or subscribes to a clip event;
 * the clip event or a fade then deactivates the object. Components that are reused capture their
 * original state in Awake and restore it later, so one showing does not leak into the next.
 * Missing widgets are skipped rather than treated as errors.
 */
#include "shooting/effects.h"

#include <algorithm>

#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/scene/render_data.h"
#include "services/panel_manager.h"

namespace swish {

using eng::Vec3;

namespace {

// An animation clip event named `name` on the object's own Animator runs `fn`.
template <class F>
void OnClipEvent(eng::Component* c, const char* name, F fn) {
    eng::Animator* anim = c->GetComponent<eng::Animator>();
    if (!anim) return;
    // The name is copied because the handler outlives this call and the caller's pointer need not.
    std::string want = name;
    c->Listen(anim->onEvent, [want, fn](const std::string& e) {
        if (e == want) fn();
    });
}

// Null for an index outside the list; callers then leave the colour as it was. The pointer refers
// into the vector, so use it at once and do not store it.
const eng::Color* ColorAt(const std::vector<eng::Color>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? &v[static_cast<size_t>(i)] : nullptr;
}

}  // namespace

// ---- PlusScoreText --------------------------------------------------------------

void PlusScoreText::SetScore(const std::string& content, int colorIndex) {
    if (!_scoreText) return;
    _scoreText->text = content;
    if (const eng::Color* c = ColorAt(_colors, colorIndex)) _scoreText->color = *c;
}

void PlusScoreText::SetDesc(const std::string& content, int colorIndex) {
    if (!_descText) return;
    _descText->text = content;
    if (const eng::Color* c = ColorAt(_descColors, colorIndex)) _descText->color = *c;
}

void PlusScoreText::AnimationComplete() {
    gameObject()->SetActive(false);
}

void PlusScoreText::OnEnable() {
    OnClipEvent(this, "AnimationComplete", [this] { AnimationComplete(); });
}

// ---- ScorePanel -------------------------------------------------------------------

void ScorePanel::SetScore(int ps, int cs) {
    // At 5 to 3 the player's number takes _winColor and the other turns white. At 3 to 3 won is
    // false, so sprite 1 is shown and the competitor's number is coloured.
    bool won = cs < ps;
    if (_title) _title->sprite = _titleSprites[won ? 0 : 1];
    if (_playerScore) {
        _playerScore->text = std::to_string(ps);
        _playerScore->color = won ? _winColor : eng::Color::White();
    }
    if (_competitorScore) {
        _competitorScore->text = std::to_string(cs);
        _competitorScore->color = won ? eng::Color::White() : _winColor;
    }
}

void ScorePanel::OnEnable() {
    eng::StartCoroutine(this, OpenLater());
}

eng::Routine ScorePanel::OpenLater() {
    co_await eng::WaitForSeconds(_delay);
    // The handles are tested after the wait, so what counts is whether both exist when the panel
    // is due.
    if (_menuManager && _overPanel) _menuManager->OpenPanel(_overPanel.get());
}

// ---- TextAnimate ------------------------------------------------------------------

// UI objects are placed by their anchored position; others by the transform.
Vec3 TextAnimate::LocalPos() const {
    if (auto* rt = GetComponent<eng::RectTransform>())
        return {rt->anchoredPosition.x, rt->anchoredPosition.y, transform()->localPosition().z};
    return transform()->localPosition();
}

void TextAnimate::SetLocalPos(const Vec3& p) {
    if (auto* rt = GetComponent<eng::RectTransform>()) {
        rt->anchoredPosition = {p.x, p.y};
        // Read after the anchored position is written, so x and y go back unchanged and only z is
        // replaced.
        Vec3 lp = transform()->localPosition();
        transform()->setLocalPosition({lp.x, lp.y, p.z});
        return;
    }
    transform()->setLocalPosition(p);
}

void TextAnimate::Awake() {
    startPos = LocalPos();
}

void TextAnimate::OnEnable() {
    transform()->setLocalScale(Vec3(1.f));
    if (auto* g = GetComponent<eng::Graphic>()) color = g->color;
    // Undoes the drift of the previous showing; the pivot shift below is added to this position.
    SetLocalPos(startPos);
    auto* rt = GetComponent<eng::RectTransform>();
    eng::Camera* cam = eng::Camera::main.get();
    if (pivot && rt && cam && eng::Screen::width > 0 && eng::Screen::height > 0) {
        Vec3 s = cam->WorldToScreenPoint(pivot->position(), static_cast<float>(eng::Screen::width),
                                         static_cast<float>(eng::Screen::height));
        // Move the element so that its pivot lands on the point's place on the canvas.
        eng::Vec2 target = eng::Canvas::ScreenToCanvas({s.x, s.y});
        eng::Vec4 r = rt->CanvasRect();
        // Where the element's pivot lies on the canvas now. With left edge 100, width 200 and
        // pivot 0.5 that is 200; a target of 260 then moves the element by 60.
        eng::Vec2 at(r.x + r.z * rt->pivot.x, r.y + r.w * rt->pivot.y);
        rt->anchoredPosition += target - at;
    }
    // One degree short of a half turn, so there is a single shorter way back to upright.
    if (rotate) transform()->setLocalEulerAngles(Vec3(0.f, 0.f, -179.f));
    if (scale) {
        // A pop left from an earlier enabling would compete with the new one for the same scale.
        pop_.Kill();
        pop_ = eng::Tweens::NewSequence();
        pop_.Append(eng::Tweens::Scale(transform(), 1.2f, 0.1f))
            .Append(eng::Tweens::Scale(transform(), 1.f, 0.1f));
        pop_.SetLink(this);
    }
}

void TextAnimate::FixedUpdate() {
    float dt = eng::Time::fixedDeltaTime;
    timer += dt;
    // The fade counts physics steps: a fadeSpeed of 5 takes 0.05 alpha per step, so full opacity
    // lasts about 20 steps after the delay. Without a Graphic the object neither fades nor
    // switches itself off here.
    if (timer > fadeDelay) {
        if (auto* g = GetComponent<eng::Graphic>()) {
            if (g->color.a > 0.01f) {
                g->color.a -= fadeSpeed * 0.01f;
            } else {
                gameObject()->SetActive(false);
                return;
            }
        }
    }
    SetLocalPos(LocalPos() + Vec3(dt * 100.f * xSpeed, dt * 100.f * ySpeed, 0.f));
    // Each step covers a share of the angle still left, so the turn slows as it nears upright. A
    // step of 0.02 s gives 0.2: 179 degrees become about 143, then about 115. The cap at 1
    // prevents overshoot on long steps.
    if (rotate)
        transform()->setLocalRotation(eng::Slerp(transform()->localRotation(), eng::QuatIdentity(),
                                                 std::min(dt * 10.f, 1.f)));
}

void TextAnimate::OnDisable() {
    // OnEnable captures the colour again and does not reset the timer, so alpha must return to 1
    // and the timer to 0 here. Otherwise the next showing would start transparent and already past
    // its delay.
    pop_.Kill();
    if (auto* g = GetComponent<eng::Graphic>())
        g->color = eng::Color{color.r, color.g, color.b, 1.f};
    timer = 0.f;
}

// ---- ScoreAnimate -----------------------------------------------------------------

void ScoreAnimate::Awake() {
    // _startPos holds an anchored position for UI objects and a world position for others;
    // OnEnable must choose by the same test.
    if (auto* rt = GetComponent<eng::RectTransform>())
        _startPos = {rt->anchoredPosition.x, rt->anchoredPosition.y, 0.f};
    else
        _startPos = transform()->position();
    if (auto* g = GetComponent<eng::Graphic>()) _startColor = g->color;
    _startScale = transform()->localScale();
    _startRotate = transform()->localEulerAngles();
}

void ScoreAnimate::OnEnable() {
    if (auto* rt = GetComponent<eng::RectTransform>())
        rt->anchoredPosition = {_startPos.x, _startPos.y};
    else
        transform()->setPosition(_startPos);
    if (auto* g = GetComponent<eng::Graphic>()) g->color = _startColor;
    transform()->setLocalScale(_startScale);
    transform()->setLocalEulerAngles(_startRotate);
    OnClipEvent(this, "AnimationComplete", [this] { AnimationComplete(); });
}

void ScoreAnimate::AnimationComplete() {
    gameObject()->SetActive(false);
}

// ---- Rotate, AnimateComplete --------------------------------------------------------

void Rotate::Start() {
    angle = transform()->eulerAngles();
}

void Rotate::Update() {
    // The angle accumulates in the field rather than being read back from the transform, since a
    // rotation can convert back to a different set of Euler angles.
    angle.y += 100.f * eng::Time::deltaTime;
    transform()->setEulerAngles(angle);
}

void AnimateComplete::Hide() {
    gameObject()->SetActive(false);
}

void AnimateComplete::OnEnable() {
    OnClipEvent(this, "Hide", [this] { Hide(); });
}

}  // namespace swish
