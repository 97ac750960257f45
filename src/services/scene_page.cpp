/*
 * Fills a venue card and turns it over in two quarter turns, swapping the faces at the edge-on
 * moment when neither can be seen. TurnToBack and TurnToFront check which face is active and hand
 * the rest to Flip, which keeps its running tween in flip_. LateUpdate reads the rotation reached
 * so far and narrows and fades both faces to match.
 */
#include "services/scene_page.h"

#include <cmath>

#include "services/sound_controller.h"
#include "state/types.h"

namespace swish {

namespace {
// An index outside the list gives null, and Show then leaves the old picture in place.
const eng::Sprite* SpriteAt(const std::vector<eng::Sprite>& v, int i) {
    return i >= 0 && i < static_cast<int>(v.size()) ? &v[static_cast<size_t>(i)] : nullptr;
}
void Show(const eng::Handle<eng::Image>& img, const std::vector<eng::Sprite>& v, int i) {
    if (!img) return;
    if (const eng::Sprite* s = SpriteAt(v, i)) img->sprite = *s;
}
}  // namespace

void ScenePage::InitPage(int index, int fee, int prize, int online, const std::string& desc) {
    _index = index;
    Show(_titleImage, _titleSprites, index);
    if (_titleImage) _titleImage->SetNativeSize();
    Show(_frontImage, _frontSprites, index);
    Show(_backImage, _backSprites, index);
    if (_moneyCountText) _moneyCountText->text = FormatMoney(prize);
    if (_backPrizeText) _backPrizeText->text = FormatMoney(prize);
    if (_payText) _payText->text = FormatMoney(fee);
    if (_onlineText) _onlineText->text = FormatMoney(online);
    if (_backDescText) _backDescText->text = desc;
}

void ScenePage::AddClickListener(std::function<void(int)> listener) {
    _clickListener = std::move(listener);
}

void ScenePage::OnPointerClick() {
    if (BackShown()) {
        TurnToFront();
        return;
    }
    if (_clickListener) _clickListener(_index);
}

void ScenePage::TurnToBack() {
    if (BackShown()) return;
    Flip(true, -180.f, 0);
}

void ScenePage::TurnToFront() {
    if (_frontSide && _frontSide->activeSelf()) return;
    Flip(false, 0.f, 1);
}

void ScenePage::Flip(bool toBack, float endYaw, int jumpSound) {
    if (GameSoundController::share) GameSoundController::share->PlayJump(jumpSound);
    flip_.Kill();
    // The callback runs later, so it holds a handle it can test rather than a bare pointer to a
    // card that may be gone.
    eng::Handle<ScenePage> self = this;
    flip_ = eng::Tweens::LocalRotate(transform(), eng::Vec3(0.f, -90.f, 0.f), 0.2f)
                .SetLink(this)
                .OnComplete([self, toBack, endYaw] {
                    ScenePage* p = self.get();
                    if (!p) return;
                    if (p->_frontSide) p->_frontSide->SetActive(!toBack);
                    if (p->_backSide) p->_backSide->SetActive(toBack);
                    p->flip_ =
                        eng::Tweens::LocalRotate(p->transform(), eng::Vec3(0.f, endYaw, 0.f), 0.2f)
                            .SetLink(p);
                });
}

// The forward vector's z is the cosine of the yaw: 1 at 0 degrees, 0.5 at -60, 0 at -90, and -1 at
// -180, where fabs makes it 1 again so that the back has its full width.
void ScenePage::LateUpdate() {
    eng::Vec3 f = transform()->localRotation() * eng::Vec3(0.f, 0.f, 1.f);
    float open = std::fabs(f.z);
    for (const auto& side : {_frontSide, _backSide}) {
        if (!side) continue;
        eng::Vec3 s = side->transform()->localScale();
        side->transform()->setLocalScale(eng::Vec3(open, s.y, s.z));
        auto* g = side->GetComponent<eng::CanvasGroup>();
        if (!g) g = side->AddComponent<eng::CanvasGroup>();
        g->alpha = open;
    }
}

}  // namespace swish
