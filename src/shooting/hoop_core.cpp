#include "shooting/hoop_core.h"

#include "platform/core/random.h"

namespace swish {

eng::Handle<HoopCore> HoopCore::share;
eng::Event<bool> HoopCore::EventBonusShow;

eng::Vec3 HoopCore::PlayerPosition() const {
    return _playerTargetPos ? _playerTargetPos->position() : transform()->position();
}

void HoopCore::SetPercent(int p1, int p2, int p3) {
    _scorePercent = p1;
    _ballPercent = p2;
    _timePercent = p3;
}

HoopCore::Offer HoopCore::PickOffer(int a, int c, int scorePercent, int ballPercent) {
    if (a <= scorePercent) {
        if (c <= 33) return {HoopBonusType::SCORE, 2, 0, 0};
        if (c <= 66) return {HoopBonusType::SCORE, 4, 1, 1};
        return {HoopBonusType::SCORE, 6, 2, 2};
    }
    if (a <= scorePercent + ballPercent) return {HoopBonusType::BALL, 1, 3, 1};
    // The time weight takes no part: extra time gets whatever the other two leave.
    return {HoopBonusType::TIME, 5, 4, 0};
}

void HoopCore::ShowBonus() {
    if (_isShowing) return;
    _isShowing = true;
    EventBonusShow.Raise(true);

    int a = eng::Random::Range(1, 101);
    // The size of a score bonus is drawn only for a score bonus.
    int c = a <= _scorePercent ? eng::Random::Range(1, 100) : 0;
    Offer o = PickOffer(a, c, _scorePercent, _ballPercent);
    _bonusType = o.type;
    _value = o.value;

    // A scene with fewer sprites or colours than the table keeps what it has.
    eng::Color edge = eng::Color::White();
    if (o.edgeColor < static_cast<int>(_edgeColors.size()))
        edge = _edgeColors[static_cast<size_t>(o.edgeColor)];
    if (_bonusImage) {
        if (o.sprite < static_cast<int>(_bonusSprites.size()))
            _bonusImage->sprite = _bonusSprites[static_cast<size_t>(o.sprite)];
        _bonusImage->color.a = 0.f;
        imageFade_.Kill();
        imageFade_ = eng::Tweens::Fade(_bonusImage.get(), 1.f, 0.2f);
    }
    if (_hoopEdge) {
        _hoopEdge->color = eng::Color{edge.r, edge.g, edge.b, 0.f};
        edgeFade_.Kill();
        edgeFade_ = eng::Tweens::Fade(_hoopEdge.get(), 1.f, 0.2f);
    }
    // Backboard hits flash in the offer's colour.
    if (_hitEffect) _hitEffect->startColor = eng::Color{edge.r, edge.g, edge.b, 1.f};
}

void HoopCore::HideBonus() {
    _isShowing = false;
    EventBonusShow.Raise(false);
    // A fade-in still running would bring the withdrawn offer back.
    edgeFade_.Kill();
    imageFade_.Kill();
    if (_hoopEdge) _hoopEdge->color.a = 0.f;
    if (_bonusImage) _bonusImage->color.a = 0.f;
    _bonusType = HoopBonusType::NONE;
    _value = 0;
}

void HoopCore::PlayGoalEffect(int index) {
    if (index < 0 || index >= static_cast<int>(_goalEffects.size())) return;
    if (eng::ParticleSystem* p = _goalEffects[static_cast<size_t>(index)].get()) p->Play();
}

void HoopCore::PlayHitEffect() {
    if (!_isShowing) return;
    ++hitEffects_;
    if (_hitEffect) _hitEffect->Play();
}

}  // namespace swish
