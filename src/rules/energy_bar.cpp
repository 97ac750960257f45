/*
 * Writes a shooter's energy state into the bar, its background and the multiplier text, skipping
 * each widget that the scene left unset.
 */
#include "rules/energy_bar.h"

#include <algorithm>

namespace swish {

void EnergyBar::SetText(const std::string& factor) {
    if (_text) _text->text = factor;
}

void EnergyBar::SetProgress(float p) {
    if (_bar) _bar->fillAmount = std::clamp(p, 0.f, 1.f);
}

void EnergyBar::SetStatus(bool isEnergyFilled) {
    size_t i = isEnergyFilled ? 1 : 0;
    if (_bar) _bar->sprite = _barSprites[i];
    if (_barBg) _barBg->sprite = _bgSprites[i];
    if (_text) _text->color = _textColors[i];
}

}  // namespace swish
