#pragma once
// One venue card of the paged venue rows: a front face (pictures, entry fee,
// prize, players online) and a back face (description, prize). A tap on the
// front calls the card's listener with its venue index; a tap on the back
// only turns the card to its front again.
#include <functional>
#include <string>
#include <vector>

#include "platform/tween/tween.h"
#include "platform/ui/widgets.h"

namespace swish {

class ScenePage : public eng::Component {
public:
    /// The two faces; exactly one is shown.
    eng::Handle<eng::GameObject> _frontSide, _backSide;
    eng::Handle<eng::Image> _titleImage, _frontImage, _backImage;
    /// Pictures by venue index.
    std::vector<eng::Sprite> _titleSprites, _frontSprites, _backSprites;
    eng::Handle<eng::Text> _moneyCountText, _payText, _onlineText, _backDescText, _backPrizeText;
    /// Coin pictures beside the amounts (not changed by code).
    eng::Handle<eng::Image> _moneyImage1, _moneyImage2;
    /// The venue index the card shows.
    int _index = 0;

    /// Shows venue `index` with its fee, prize, players online and description.
    void InitPage(int index, int fee, int prize, int online, const std::string& desc);
    /// Replaces the click listener.
    void AddClickListener(std::function<void(int)> listener);
    /// The flip; nothing when the face asked for is already shown.
    void TurnToBack();
    void TurnToFront();
    bool BackShown() const { return _backSide && _backSide->activeSelf(); }
    /// A tap on the card.
    virtual void OnPointerClick();

    /// The UI draws flat rectangles: the turn is shown by narrowing the face
    /// as the card turns edge-on and fading its content with it.
    void LateUpdate() override;

protected:
    /// Rotates to edge-on, swaps the faces, rotates on to `endYaw`.
    void Flip(bool toBack, float endYaw, int jumpSound);

private:
    std::function<void(int)> _clickListener;
    eng::Tween flip_;
};

}  // namespace swish
