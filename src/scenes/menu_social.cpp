/*
 * Builds the menu's social screens in code and hooks up the buttons that open and close them.
 * Three full screens are added to the canvas, hidden: the friends ranking first, because the
 * Facebook dialog stores its object, then the two dialogs. Three small entries go on the main
 * panel: two bring a dialog to the front and activate it, and the third loads another scene. The
 * callbacks keep handles and test them before use, so a press that comes after a target is gone
 * skips that target.
 */
#include "scenes/menu_social.h"

#include "platform/core/scene.h"
#include "scenes/menu_scene.h"
#include "scenes/ui_kit.h"
#include "services/panel_manager.h"
#include "shell/friends_ranking.h"

namespace swish {

using eng::Color;
using eng::Vec2;

namespace {

using ui::kGold;
// Shared by the row template and the ranking layer, so both must change together. The row itself
// is built 8 shorter, 92 high, which leaves a gap of 8 between rows set 100 apart.
constexpr float kRowHeight = 100.f;

// Makes a row without a parent and stores its pictures and texts in the item's fields, which the
// item needs to fill them later. The empty strings, the "0" and the user icon are only starting
// values.
eng::GameObject* BuildRankItem() {
    eng::GameObject* row = eng::GameObject::Create("FacebookRankItem");
    ui::Rect(row, {0, 0}, {540, kRowHeight - 8});
    auto* bg = row->AddComponent<eng::Image>();
    bg->sprite.name = "rounded_navy";
    // The row takes no presses, so a drag that starts on it can reach the viewport's image behind
    // and scroll the list.
    bg->raycastTarget = false;
    eng::Transform* t = row->transform();
    auto* item = row->AddComponent<FacebookRankItem>();
    item->rankImage = ui::Picture(t, "RankMedal", "circle_gold", {-225, 0}, {64, 64});
    item->rankSprites = {
        {"circle_gold", 64, 64}, {"circle_gray", 64, 64}, {"circle_orange", 64, 64}};
    // Shares the medal's centre and is created after it, so the number is drawn on top of the
    // medal.
    item->rankingText = ui::Label(t, "RankText", "", {-225, 0}, {70, 50}, 32);
    item->headImage = ui::Picture(t, "HeadImage", "icon_user", {-140, 0}, {76, 76});
    // Faces come round, no larger than they are ever shown.
    item->_downloadLimits.shownSize = 256;
    item->_downloadLimits.round = true;
    // Spans -92 to 92, between the picture, which ends at -102, and the score, which starts at
    // 106. Widening one of them means moving its neighbours.
    eng::Text* name = ui::Label(t, "NameText", "", {0, 0}, {184, 50}, 26);
    name->alignment = eng::Text::Align::Left;
    name->ellipsis = true;  // one line in a row of one height
    item->nameText = name;
    eng::Text* score = ui::Label(t, "ScoreText", "0", {186, 0}, {160, 50}, 30, kGold);
    score->alignment = eng::Text::Align::Right;
    item->scoreText = score;
    return row;
}

// A dimmed screen with a framed box: the body of the dialogs and the ranking.
eng::GameObject* Dialog(eng::Transform* canvas, const std::string& name, const std::string& title,
                        Vec2 size, float dimAlpha = 0.72f) {
    eng::GameObject* go = ui::Fill(canvas, name);
    auto* dim = go->AddComponent<eng::Image>();
    dim->color = {0.02f, 0.03f, 0.08f, dimAlpha};  // also keeps presses from the panel below
    ui::Frame(go->transform(), name + "_Frame", {0, 0}, size);
    // Placed from the box size: a box of 600 by 860 gets its title at y 370 with a width of 480.
    ui::Label(go->transform(), name + "_Title", title, {0, size.y / 2 - 60}, {size.x - 120, 64}, 44,
              kGold);
    go->AddComponent<eng::Layer>();  // a screen of its own: the back key closes it
    // Stays hidden while the callers go on adding texts, buttons and their own component; opening
    // it is left to whoever activates the object.
    go->SetActive(false);
    return go;
}

// Expects the same size that was given to Dialog, since the corner is worked out from it. For 520
// by 560 the centre is (210, 230), and the 72 square ends 14 inside the right and top edges.
eng::Button* CloseButton(eng::Transform* dialog, const std::string& name, Vec2 size,
                         std::function<void()> onClick) {
    eng::Button* b = ui::Btn(dialog, name, "", "button_red", {size.x / 2 - 50, size.y / 2 - 50},
                             {72, 72}, std::move(onClick));
    ui::Picture(b->transform(), name + "_Icon", "icon_close", {0, 0}, {40, 40});
    return ui::AsBack(b);
}

}  // namespace

// Hands over the builder function rather than a finished row, so each call of it makes a fresh
// one.
eng::Prefab RankItemPrefab() {
    return eng::Prefab{"Prefabs/FacebookRankItem", BuildRankItem};
}

void BuildMenuSocial(eng::Transform* canvas, eng::Transform* mainPanel,
                     eng::Handle<PanelManager> panelManager) {
    eng::Handle<PanelManager> hm = panelManager;
    // Copied into every callback below. If the panel manager is gone only this report of the press
    // is dropped, and the rest of the callback still runs.
    auto click = [hm] {
        if (hm) hm->ButtonClick();
    };

    // The friends ranking, above the Facebook dialog that opens it.
    const Vec2 rankSize{600, 860};
    // Darker than the default 0.72, because this screen can lie over an open dialog whose text
    // would otherwise show through.
    eng::GameObject* rankGo = Dialog(canvas, "FacebookRankLayer", "FRIENDS", rankSize, 0.9f);
    eng::GameObject* viewport = ui::Node(rankGo->transform(), "RankViewport", {0, -30}, {560, 700});
    auto* vpImg = viewport->AddComponent<eng::Image>();
    vpImg->color = {0, 0, 0, 0};  // catches the drags that scroll the list
    auto* scroll = viewport->AddComponent<eng::ScrollRect>();
    eng::GameObject* content = eng::GameObject::Create("RankContent", viewport->transform());
    auto* crt = content->AddComponent<eng::RectTransform>();
    // Stretched across the viewport's width and hung from its top edge. It starts with no height;
    // with the pivot at the top, added height extends downwards and the first row stays in place.
    crt->anchorMin = {0, 1};
    crt->anchorMax = {1, 1};
    crt->pivot = {0.5f, 1};
    crt->sizeDelta = {0, 0};
    scroll->content = crt;
    auto* layer = rankGo->AddComponent<FacebookRankLayer>();
    layer->itemPrefab = RankItemPrefab();
    layer->content = content->transform();
    layer->_rowHeight = kRowHeight;
    layer->_emptyHint = ui::Label(rankGo->transform(), "RankEmpty", "No friends' scores yet",
                                  {0, 60}, {480, 50}, 30, {0.75f, 0.82f, 1, 1})
                            ->gameObject();
    eng::Handle<FacebookRankLayer> hl = layer;
    CloseButton(rankGo->transform(), "Btn_RankClose", rankSize, [click, hl] {
        click();
        if (hl) hl->CloseBtnCallback();
    });

    // Facebook: like, share, and the ranking.
    const Vec2 dialogSize{520, 560};
    eng::GameObject* fbGo = Dialog(canvas, "FacebookDialog", "FACEBOOK", dialogSize);
    auto* fb = fbGo->AddComponent<FacebookDialog>();
    fb->facebookRankingLayer = rankGo;
    eng::Handle<FacebookDialog> hf = fb;
    eng::Transform* ft = fbGo->transform();
    ui::Label(ft, "FacebookDialog_Text", "Play with your friends", {0, 130}, {440, 44}, 28);
    // The three buttons are 84 high and stand 100 apart, at 40, -60 and -160, which leaves 16
    // between them.
    ui::Btn(ft, "Btn_FacebookLike", "Like", "button_blue", {0, 40}, {380, 84}, [click, hf] {
        click();
        if (hf) hf->LikeBtnCallback();
    });
    ui::Btn(ft, "Btn_FacebookShare", "Share", "button_blue", {0, -60}, {380, 84}, [click, hf] {
        click();
        if (hf) hf->ShareBtnCallback();
    });
    ui::Btn(ft, "Btn_FacebookRank", "Friends Ranking", "button_orange", {0, -160}, {380, 84},
            [click, hf] {
                click();
                if (hf) hf->RankBtnCallback();
            });
    CloseButton(ft, "Btn_FacebookClose", dialogSize, [click, hf] {
        click();
        if (hf) hf->CloseBtnCallback();
    });

    // Google: like, share, and the platform leaderboard.
    eng::GameObject* gGo = Dialog(canvas, "GoogleDialog", "GOOGLE PLAY", dialogSize);
    auto* gd = gGo->AddComponent<GoogleDialog>();
    eng::Handle<GoogleDialog> hg = gd;
    eng::Transform* gt = gGo->transform();
    ui::Label(gt, "GoogleDialog_Text", "Share the game, beat the world", {0, 130}, {440, 44}, 28);
    ui::Btn(gt, "Btn_GoogleLike", "Like", "button_green", {0, 40}, {380, 84}, [click, hg] {
        click();
        if (hg) hg->LikeBtnCallback();
    });
    ui::Btn(gt, "Btn_GoogleShare", "Share", "button_green", {0, -60}, {380, 84}, [click, hg] {
        click();
        if (hg) hg->ShareBtnCallback();
    });
    ui::Btn(gt, "Btn_GoogleRank", "Leaderboard", "button_orange", {0, -160}, {380, 84},
            [click, hg] {
                click();
                if (hg) hg->RankBtnCallback();
            });
    CloseButton(gt, "Btn_GoogleClose", dialogSize, [click, hg] {
        click();
        if (hg) hg->CloseBtnCallback();
    });

    // The panel manager brings the panel it opens to the front; a dialog comes in front of that
    // when it opens, and the ranking it may open stays in front of the dialog.
    eng::Handle<eng::GameObject> hfGo = fbGo, hgGo = gGo, hrGo = rankGo;
    // The two moves must keep this order: the dialog goes last, then the ranking goes last, which
    // leaves the ranking just above the dialog. The dialog is activated only once it is in its
    // place.
    auto open = [click, hrGo](const eng::Handle<eng::GameObject>& dialog) {
        click();
        if (!dialog) return;
        dialog->transform()->SetAsLastSibling();
        if (hrGo) hrGo->transform()->SetAsLastSibling();
        dialog->SetActive(true);
    };
    MainMenuSmallEntry(mainPanel, "Btn_Facebook", "Friends", "button_blue", "icon_user",
                       MainSlot::Facebook, [open, hfGo] { open(hfGo); });
    MainMenuSmallEntry(mainPanel, "Btn_Google", "Google", "button_green", "icon_play",
                       MainSlot::Google, [open, hgGo] { open(hgGo); });
    // Has no dialog to raise: it reports the press, then asks for the scene by its name.
    MainMenuSmallEntry(mainPanel, "Btn_FreeAim", "Free Aim", "button_purple", "icon_ball",
                       MainSlot::FreeAim, [click] {
                           click();
                           eng::SceneManager::LoadScene("FreeAim");
                       });
}

}  // namespace swish
