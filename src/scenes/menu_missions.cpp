/*
 * Builds the mission list page and the main-menu entry that opens it. BuildMenuMissions registers
 * the row builder as a prefab, loads it back, and gives it to a TaskPanel together with the scroll
 * view, the row height and two dialog templates. Button callbacks reach rows, pages and the panel
 * manager through handles tested at click time, so a click whose target is gone does nothing.
 */
#include "scenes/menu_missions.h"

#include "rules/task.h"
#include "scenes/menu_scene.h"
#include "scenes/ui_kit.h"
#include "services/dialogs.h"
#include "services/panel_manager.h"
#include "shell/task_panel.h"

namespace swish {

using eng::Color;
using eng::Vec2;

namespace {

using ui::kGold;
constexpr float kRowWidth = 520.f;
// Passed to TaskPanel as the row height. The row's own rectangle is 10 units shorter, 140 against
// 150, which leaves a gap when rows are spaced by this value.
constexpr float kRowHeight = 150.f;

// One row: title and text on the left, the reward and the buttons on the right.
eng::GameObject* BuildTaskItem() {
    eng::GameObject* go = eng::GameObject::Create("TaskItem");
    ui::Rect(go, {0, 0}, {kRowWidth, kRowHeight - 10.f});
    auto* bg = go->AddComponent<eng::Image>();
    bg->sprite = {"panel_blue", kRowWidth, kRowHeight - 10.f};
    auto* item = go->AddComponent<TaskItem>();
    eng::Transform* t = go->transform();
    item->_title = ui::Label(t, "TaskTitle", "Mission", {-120, 42}, {250, 40}, 30, kGold);
    item->_title->alignment = eng::Text::Align::Left;
    item->_desc = ui::Label(t, "TaskDesc", "", {-95, -18}, {300, 80}, 21);
    item->_desc->alignment = eng::Text::Align::Left;
    item->_bonusImage = ui::Picture(t, "TaskBonusImage", "icon_coin", {110, 42}, {40, 40});
    item->_bonusSprites = {{"icon_coin", 40, 40}, {"icon_cash", 40, 40}, {"icon_star", 40, 40}};
    item->_bonusText = ui::Label(t, "TaskBonusText", "0", {185, 42}, {100, 40}, 30, kGold);
    item->_bonusText->alignment = eng::Text::Align::Left;
    // The callbacks below capture this handle and not the raw pointer, since a row can be
    // destroyed while a callback still exists.
    eng::Handle<TaskItem> h = item;

    eng::GameObject* p1 = ui::Node(t, "TaskPanel1", {145, -22}, {200, 70});
    // Go spans x from -93 to 3 and Skip from 8 to 96, so both fit the 200-wide group with 5 units
    // between them.
    item->_goButton = ui::Once(
        ui::Btn(p1->transform(), "Btn_TaskGo", "Go", "button_green", {-45, 0}, {96, 60}, [h] {
            if (h) h->GoTask();
        }));
    item->_skipButton = ui::Once(
        ui::Btn(p1->transform(), "Btn_TaskSkip", "Skip", "button_gray", {52, 0}, {88, 60}, [h] {
            if (h) h->Skip();
        }));
    eng::GameObject* p2 = ui::Node(t, "TaskPanel2", {150, -22}, {200, 70});
    item->_getButton = ui::Once(
        ui::Btn(p2->transform(), "Btn_TaskGet", "Collect", "button_orange", {0, 0}, {190, 60}, [h] {
            if (h) h->GetReward();
        }));
    item->_panel1 = p1;
    item->_panel2 = p2;
    // Both groups cover nearly the same area, so only one should be active at a time; a new row
    // starts with Go and Skip showing.
    p2->SetActive(false);
    return go;
}

}  // namespace

eng::Animator* BuildMenuMissions(eng::Transform* canvas, eng::Animator* mainMenu,
                                 eng::Handle<PanelManager> mgr) {
    // Both registrations come before the Resources::Load calls below, which look these templates
    // up by name.
    RegisterDialogTemplates();
    eng::Resources::Register("Prefabs/TaskItem", BuildTaskItem);

    eng::Animator* page = ui::Panel(canvas, "MissionsPanel", false);
    eng::Transform* p = page->transform();
    ui::Frame(p, "MissionsPanel_Frame", {0, -20}, {580, 820});
    ui::Label(p, "MissionsPanel_Title", "MISSIONS", {0, 350}, {520, 70}, 50, kGold);

    // The list: a clipped viewport with the rows' content inside.
    eng::GameObject* view = ui::Node(p, "MissionsView", {0, 0}, {540, 620});
    auto* scroll = view->AddComponent<eng::ScrollRect>();
    auto* hit = view->AddComponent<eng::Image>();
    hit->color = {0, 0, 0, 0.15f};
    // Lets the viewport itself take pointer hits, including where no row covers it.
    hit->raycastTarget = true;
    // Anchored to the viewport's top centre with zero height, as there are no rows yet.
    eng::GameObject* content =
        ui::Node(view->transform(), "MissionsContent", {0, 0}, {kRowWidth, 0}, {0.5f, 1.f});
    scroll->viewport = view->GetComponent<eng::RectTransform>();
    scroll->content = content->GetComponent<eng::RectTransform>();
    auto* empty = ui::Label(p, "MissionsAllDone", "Every mission is done!", {0, 0}, {500, 60}, 34,
                            {0.75f, 0.82f, 1, 1});

    auto* panel = page->gameObject()->AddComponent<TaskPanel>();
    panel->_scroll = scroll;
    panel->_rowHeight = kRowHeight;
    panel->_taskItemPrefab = eng::Resources::Load("Prefabs/TaskItem");
    panel->_confirmDialog = eng::Resources::Load(kConfirmDialogTemplate);
    panel->_textDialog = eng::Resources::Load(kTextDialogTemplate);
    // The note under an empty list follows the list.
    struct EmptyNote : eng::Component {
        eng::Handle<TaskPanel> list;
        eng::Handle<eng::GameObject> note;
        // Checked every frame after the updates, so the note follows the list without TaskPanel
        // having to report changes.
        void LateUpdate() override {
            if (list && note) note->SetActive(list->_itemList.empty());
        }
    };
    // Sits on the page and not on the note's own object, because deactivating that object would
    // also stop the component that must show it again.
    auto* note = page->gameObject()->AddComponent<EmptyNote>();
    note->list = panel;
    note->note = empty->gameObject();
    empty->gameObject()->SetActive(false);

    eng::Handle<eng::Animator> hmain = mainMenu;
    ui::AsBack(
        ui::Btn(p, "MissionsPanel_Back", "Back", "button_gray", {0, -370}, {240, 76}, [mgr, hmain] {
            if (!mgr) return;
            mgr->ButtonClick();
            mgr->OpenPanel(hmain.get());
        }));

    eng::Handle<eng::Animator> hpage = page;
    MainMenuLargeEntry(mainMenu->transform(), "Btn_Missions", "Missions", "button_pink",
                       MainSlot::Missions, [mgr, hpage] {
                           if (!mgr) return;
                           mgr->ButtonClick();
                           mgr->OpenPanel(hpage.get());
                       });
    return page;
}

}  // namespace swish
