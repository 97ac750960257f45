/*
 * Chooses, once at scene start, which header panels to switch on from the shared single-player
 * mode, then fills in the player's name; it hides nothing, so the other panels keep the state the
 * scene gave them.
 */
#include "shell/single_main_menu.h"

#include "state/global_data.h"

namespace swish {

void SingleMainMenu::Start() {
    if (!GlobalData::share) return;
    auto on = [](eng::Handle<eng::GameObject>& g) {
        if (g) g->SetActive(true);
    };
    switch (GlobalData::share->_singleType) {
        case SingleType::THREE_POINT:
        case SingleType::TIME_ATTACK:
            on(_timePanel);
            break;
        case SingleType::CHALLENGE:
            on(_targetPanel);
            on(_timePanel);
            break;
        default:
            on(_ballPanel);
            break;
    }
    if (_playerName)
        if (PlayerInfo* p = GlobalData::share->Player()) _playerName->text = p->name;
}

}  // namespace swish
