/*
 * Drives the confirm, text and message dialogs and checks what they show, which callbacks run and
 * when their objects go away. The fixture builds a canvas, an event system, a full-size parent
 * with a button on it and a sound controller, then registers the dialog templates that the tests
 * load by key. Input arrives either as queued taps or as direct button presses, and Frames
 * advances the engine so that placement, slides and destruction can take effect. Dialogs whose end
 * matters are held in an eng::Handle, which tests false once its object is destroyed.
 */
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/ui/widgets.h"
#include "services/dialogs.h"
#include "services/sound_controller.h"
#include "support/engine_fixture.h"

using namespace swish;
using eng::GameObject;

namespace {
// A screen with a button under where dialogs open, a button sound, and the game's dialog templates.
class DialogTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Installing null selects the silent backend with an empty log. Buttons() depends on this,
        // because it casts the current backend to SilentAudio without a check.
        eng::AudioBackend::Install(nullptr);
        eng::Screen::width = 640;
        eng::Screen::height = 960;
        auto* canvas = GameObject::Create("Canvas");
        canvas->AddComponent<eng::Canvas>();
        auto* crt = canvas->AddComponent<eng::RectTransform>();
        crt->anchorMin = {0, 0};
        crt->anchorMax = {1, 1};
        crt->sizeDelta = {0, 0};
        GameObject::Create("EventSystem")->AddComponent<eng::EventSystem>();
        screen = GameObject::Create("Screen", canvas->transform());
        auto* srt = screen->AddComponent<eng::RectTransform>();
        // Anchors at opposite corners with a zero sizeDelta stretch this rect over the whole
        // canvas, so a dialog that covers it covers the screen.
        srt->anchorMin = {0, 0};
        srt->anchorMax = {1, 1};
        srt->sizeDelta = {0, 0};
        auto* under = GameObject::Create("Under", screen->transform());
        // 600 by 900 on a 640 by 960 screen leaves only a thin border, so a tap that slipped past
        // a dialog would be counted in underClicks.
        under->AddComponent<eng::RectTransform>()->SetRect({0, 0}, {600, 900});
        under->AddComponent<eng::Button>()->onClick.Subscribe([this] { ++underClicks; }).Detach();
        GameObject* s = GameObject::Create("Sound");
        s->AddComponent<eng::AudioSource>();
        sound = s->AddComponent<GameSoundController>();
        // The backend logs clips by name and Buttons() counts this one. The hundred zero samples
        // are just silence.
        sound->button =
            std::make_shared<eng::AudioClip>(eng::AudioClip{"button", std::vector<short>(100, 0)});
        RegisterDialogTemplates();
        Frames(1);
    }
    int Buttons() {
        int n = 0;
        for (auto& p : static_cast<eng::SilentAudio&>(eng::AudioBackend::Current()).played)
            n += p == "button";
        return n;
    }
    // Down and Up at the same point make one click. Queued events need frames to be delivered, so
    // the result can be checked as soon as this returns.
    static void Tap(eng::Vec2 at) {
        eng::Input::Queue(eng::Input::Kind::Down, at);
        eng::Input::Queue(eng::Input::Kind::Up, at);
        Frames(3);
    }
    // The listeners keep the raw log pointer, so the caller's vector has to outlive the dialog.
    // With withCancel false an empty Listener is passed, which stands for having no cancel
    // callback.
    ConfirmDialog* Question(std::vector<std::string>* log, bool withCancel = true) {
        return ShowConfirmDialog(
            eng::Resources::Load(kConfirmDialogTemplate), screen->transform(),
            "Sure? <color=#ff0000>really</color>",
            [log](GameObject* o) { log->push_back("confirm " + o->name()); },
            withCancel ? ConfirmDialog::Listener(
                             [log](GameObject* o) { log->push_back("cancel " + o->name()); })
                       : ConfirmDialog::Listener());
    }

    GameObject* screen = nullptr;
    GameSoundController* sound = nullptr;
    int underClicks = 0;
};

TEST_F(DialogTest, ADialogCoversItsParentAndTakesTheClicksMeantForTheScreenBelow) {
    std::vector<std::string> log;
    ConfirmDialog* d = Question(&log);
    ASSERT_TRUE(d);
    // Scale and position are spoiled on purpose before the first frame; the checks below then
    // prove that the dialog sets its own placement instead of keeping what it was given.
    d->transform()->setLocalScale(eng::Vec3(3.f));
    d->GetComponent<eng::RectTransform>()->anchoredPosition = {50, 50};
    Frames(1);
    auto* rt = d->GetComponent<eng::RectTransform>();
    EXPECT_EQ(rt->sizeDelta, eng::Vec2(4, 4));
    EXPECT_EQ(rt->anchoredPosition, eng::Vec2(0, 0));
    EXPECT_EQ(d->transform()->localScale(), eng::Vec3(1.f));
    EXPECT_EQ(d->_content->text, "Sure? <color=#ff0000>really</color>");
    // A tap on the dialog's body, over the button of the screen below, does nothing.
    Tap({320, 900});
    EXPECT_EQ(underClicks, 0);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(d->gameObject()->activeInHierarchy());
}

TEST_F(DialogTest, ConfirmLeavesTheQuestionOpenAndCancelDestroysIt) {
    std::vector<std::string> log;
    // A handle rather than the raw pointer, because the test still asks about the dialog after it
    // has been destroyed.
    eng::Handle<ConfirmDialog> d = Question(&log);
    Frames(1);
    ASSERT_TRUE(eng::FindButton("Btn_DialogConfirm"));
    eng::FindButton("Btn_DialogConfirm")->Press();
    // Two frames give a pending destruction time to happen, so finding the dialog still there
    // means confirm never asked for one.
    Frames(2);
    EXPECT_EQ(log, std::vector<std::string>{"confirm ConfirmDialog"});
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->gameObject()->activeInHierarchy());
    // A later listener replaces the first.
    d->AddConfirmListener([&log](GameObject*) { log.push_back("second"); });
    d->ConfirmCallback();
    EXPECT_EQ(log.back(), "second");
    // Cancel: off first, then the callback, then gone at the end of the frame.
    d->AddCancelListener([&log, d](GameObject* o) {
        log.push_back(o->activeSelf() ? "cancel while on" : "cancel after off");
    });
    // The listener runs inside Press, before any frame, and sees its object already switched off.
    // The object still exists at that moment and is gone only after the next frame.
    eng::FindButton("Btn_DialogCancel")->Press();
    EXPECT_EQ(log.back(), "cancel after off");
    Frames(1);
    EXPECT_FALSE(d);
    // One sound each for the confirm press, the direct ConfirmCallback call and the cancel press.
    EXPECT_EQ(Buttons(), 3);
}

TEST_F(DialogTest, CancelWithoutACallbackStillDestroysTheQuestion) {
    std::vector<std::string> log;
    eng::Handle<ConfirmDialog> d = Question(&log, false);
    Frames(1);
    d->CancelCallBack();
    Frames(1);
    EXPECT_FALSE(d);
    EXPECT_TRUE(log.empty());
    // A template without the component gives no dialog and leaves nothing behind.
    eng::Resources::Register("Prefabs/Bare", [] { return GameObject::Create("Bare"); });
    // The Bare object has no ConfirmDialog on it, so the call has to return null and also remove
    // the copy it made.
    EXPECT_EQ(ShowConfirmDialog(eng::Resources::Load("Prefabs/Bare"), screen->transform(), "?"),
              nullptr);
    // No template is registered here under this key, so the dialog call has to cope with a failed
    // load.
    EXPECT_EQ(ShowTextDialog(eng::Resources::Load("Prefabs/Missing"), screen->transform(), "?"),
              nullptr);
    // Destruction is carried out as the frame ends, so the search for leftovers has to wait for
    // one.
    Frames(1);
    EXPECT_EQ(GameObject::Find("Bare"), nullptr);
}

TEST_F(DialogTest, SwitchingANoticeOffByAnyMeansDestroysIt) {
    struct Way {
        const char* name;
        // A plain function pointer takes only lambdas without captures, which is why the dialog
        // and the screen are passed as arguments.
        void (*off)(TextDialogPanel*, GameObject* screen);
    };
    const Way ways[] = {
        {"close button",
         [](TextDialogPanel*, GameObject*) { eng::FindButton("Btn_DialogClose")->Press(); }},
        {"switched off",
         [](TextDialogPanel* d, GameObject*) { d->gameObject()->SetActive(false); }},
        {"parent switched off", [](TextDialogPanel*, GameObject* s) { s->SetActive(false); }},
    };
    for (const Way& w : ways) {
        SCOPED_TRACE(w.name);
        // The last way switches the parent off. Turning it on at the start of each round keeps the
        // rows independent of their order.
        screen->SetActive(true);
        eng::Handle<TextDialogPanel> d = ShowTextDialog(eng::Resources::Load(kTextDialogTemplate),
                                                        screen->transform(), "Not Enough Coin!");
        ASSERT_TRUE(d);
        Frames(1);
        EXPECT_EQ(d->_tipsText->text, "Not Enough Coin!");
        w.off(d.get(), screen);
        Frames(1);
        // When only the parent goes off, the dialog's own activeSelf stays true. The cleanup
        // therefore has to follow the dialog becoming inactive in the hierarchy, not the close
        // button or its own flag.
        EXPECT_FALSE(d);
    }
    EXPECT_EQ(Buttons(), 1);  // only the close button plays the button sound
}

TEST_F(DialogTest, AMessageSlidesInOnRealTimeThenStaysASecondOfPlay) {
    struct Row {
        float timeScale;
        float goneAfter;  // real seconds from the end of the slide
    };
    // One real second while the game runs at any speed; at once while it stands still.
    const Row rows[] = {{1.f, 1.f}, {0.5f, 1.f}, {0.f, 0.f}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.timeScale);
        eng::Time::timeScale = r.timeScale;
        eng::Handle<MessageDialog> m = ShowMessageDialog(
            eng::Resources::Load(kMessageDialogTemplate), screen->transform(), "Saved!");
        ASSERT_TRUE(m);
        eng::Handle<eng::RectTransform> box = m->dialog->GetComponent<eng::RectTransform>();
        const float startY = box->anchoredPosition.y;
        // The box has to start well below its resting height of 0, or the halfway check further
        // down would mean little.
        ASSERT_LT(startY, -100.f);
        EXPECT_EQ(m->message->text, "Saved!");
        Frames(15);  // a quarter second: on its way, and faster at first
        // 15 of the slide's 30 frames have passed, so an even motion would be at half the
        // distance. From -200, for example, it would be at -100; being higher shows that the slide
        // starts fast and slows down.
        EXPECT_GT(box->anchoredPosition.y, startY * 0.5f);
        EXPECT_LT(box->anchoredPosition.y, 0.f);
        int slide = 15;
        // The box is tested first because with timeScale 0 it can vanish in the very frame the
        // slide ends. The limit of 100 keeps a stuck slide from hanging the test.
        while (box && box->anchoredPosition.y < 0.f && slide < 100) {
            Frames(1);
            ++slide;
        }
        EXPECT_EQ(slide, 30);  // half a real second
        int frames = 0;
        while (m && frames < 200) {
            Frames(1);
            ++frames;
        }
        EXPECT_FALSE(m);
        // At 60 frames a second the tolerance is three frames: 57 to 63 frames for the running
        // rows, at most 3 for the stopped one. Half speed expects the same real second as full
        // speed.
        EXPECT_NEAR(frames / 60.f, r.goneAfter, 3.f / 60.f);
    }
    // timeScale is static, so a changed value would carry over into whatever runs next.
    eng::Time::timeScale = 1.f;
}

}  // namespace
