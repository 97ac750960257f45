/*
 * Shows both balances, opens the shop on a chosen page, and flies spinning coins between two world
 * points. The money bar looks up its panels once in Awake, copies the balances into its texts on
 * each Update, and sends both "+" buttons through one helper. The coin flight is separate and is
 * reached through the static share; each request runs as its own coroutine with its own list of
 * coins, so flights can overlap.
 */
#include "shell/wallet.h"

#include <algorithm>

#include "platform/core/random.h"
#include "platform/core/time.h"
#include "services/panel_manager.h"
#include "services/sound_controller.h"
#include "state/global_data.h"

namespace swish {

eng::Handle<CoinsAnimate> CoinsAnimate::share;

// ---- the money bar --------------------------------------------------------------------------

void MoneyBarCore::Awake() {
    if (eng::GameObject* m = eng::GameObject::Find("MenuManager"))
        _menuManager = m->GetComponent<PanelManager>();
    eng::GameObject* canvas = eng::GameObject::FindWithTag("Canvas");
    eng::Transform* shop = canvas ? canvas->transform()->Find("Shop") : nullptr;
    // In a scene without a shop the lookups below are skipped, and OpenShop stops at its check for
    // the shop menu.
    if (!shop) return;
    _shopMenu = shop->gameObject()->GetComponent<eng::Animator>();
    if (auto* t = shop->Find("ShopPanelManager"))
        _shopPanelMgr = t->gameObject()->GetComponent<PanelManager>();
    if (auto* t = shop->Find("Panel_Gold"))
        _goldPanel = t->gameObject()->GetComponent<eng::Animator>();
    if (auto* t = shop->Find("Panel_Cash"))
        _cashPanel = t->gameObject()->GetComponent<eng::Animator>();
}

void MoneyBarCore::Update() {
    GlobalData* gd = GlobalData::share.get();
    if (!gd) return;
    if (_coinText) _coinText->text = FormatMoney(gd->GetUserMoney(MoneyType::Coin));
    if (_cashText) _cashText->text = FormatMoney(gd->GetUserMoney(MoneyType::Cash));
}

void MoneyBarCore::AddCoin() {
    OpenShop(_goldPanel.get());
}

void MoneyBarCore::AddCash() {
    OpenShop(_cashPanel.get());
}

void MoneyBarCore::OpenShop(eng::Animator* page) {
    if (GameSoundController::share) GameSoundController::share->PlayButton();
    if (!_menuManager || !_shopMenu) return;
    // The shop itself opens first, then the page inside it.
    _menuManager->OpenSubPanel(_shopMenu.get());
    if (_shopPanelMgr) _shopPanelMgr->OpenPanel(page);
}

// ---- the coin flight --------------------------------------------------------------------------

void CoinsAnimate::OnDestroy() {
    // Cleared only while it still points here, so an old instance destroyed late does not remove a
    // newer one.
    if (share == this) share.reset();
}

float CoinsAnimate::Play(int type, eng::Vec3 source, eng::Vec3 target, int count) {
    if (CoinsAnimate* c = share.get()) return c->BeginAnimation(type, source, target, count);
    return 0.f;
}

float CoinsAnimate::BeginAnimation(int type, eng::Vec3 source, eng::Vec3 target, int count) {
    // This is the time of one coin at the plain speed: 3 units at 2 per second give 1.5 s. Later
    // launches and the speed curve are not counted, so the last coin can land after the returned
    // time.
    float flightTime = mMoveSpeed > 0 ? glm::length(target - source) / mMoveSpeed : 0.f;
    // A count of 0 still flies one coin, and 50 flies 20.
    count = std::clamp(count, 1, 20);
    eng::StartCoroutine(this, Flight(flightTime, type, source, target, count));
    return flightTime;
}

eng::Routine CoinsAnimate::Flight(float flightTime, int type, eng::Vec3 source, eng::Vec3 target,
                                  int count) {
    struct Coin {
        float mMoveTime = 0;
        eng::Handle<eng::GameObject> mTransform;
        eng::Vec3 mRotateSpeed{0.f};
    };
    std::vector<Coin> coins;
    float spawnTimer = 0;
    int spawned = 0;
    // A flight of no length is over at once: every coin passes its end in its first step.
    float speed = flightTime > 0 ? 1.f / flightTime : 1e9f;
    // An unknown type runs the same timing with empty handles, so nothing is drawn but the routine
    // still ends.
    bool known = type >= 0 && static_cast<size_t>(type) < mCoinPrefab.size();
    for (;;) {
        float dt = eng::Time::deltaTime;
        // At most one coin starts per frame. At a rate of 0.25 with frames of 0.1 s the timer
        // reads 0.25, 0.15, 0.05, -0.05, and the next coin starts on the frame after that.
        if (spawned < count && spawnTimer <= 0) {
            Coin c;
            c.mRotateSpeed =
                eng::Vec3(eng::Random::Range(0.f, 360.f), eng::Random::Range(0.f, 360.f),
                          eng::Random::Range(0.f, 360.f)) *
                mRotateSpeed;
            eng::Quat q = eng::Euler(eng::Random::Range(0.f, 360.f), eng::Random::Range(0.f, 360.f),
                                     eng::Random::Range(0.f, 360.f));
            c.mTransform = known
                               ? eng::Instantiate(mCoinPrefab[static_cast<size_t>(type)], source, q)
                               : nullptr;
            coins.push_back(c);
            spawnTimer = mRate;
            ++spawned;
        } else {
            spawnTimer -= dt;
        }
        // Runs backwards so that erasing a landed coin does not shift one still to be visited.
        for (size_t i = coins.size(); i-- > 0;) {
            Coin& c = coins[i];
            if (eng::GameObject* go = c.mTransform.get()) {
                eng::Transform* t = go->transform();
                t->setPosition(source + (target - source) * c.mMoveTime);
                t->setRotation(t->rotation() * eng::Euler(c.mRotateSpeed * dt));
            }
            // mMoveTime is the fraction of the path covered. The floor of 0.1 keeps a coin moving
            // where the curve drops to zero; otherwise it might never reach 1 and the routine
            // would not end.
            c.mMoveTime += std::max(mMoveSpeedCurve.Evaluate(c.mMoveTime), 0.1f) * speed * dt;
            // The second test also ends a zero-length flight in a frame whose dt is 0, when even
            // the huge speed adds nothing.
            if (c.mMoveTime >= 1.f || (flightTime <= 0)) {
                if (c.mTransform) eng::GameObject::Destroy(c.mTransform.get());
                coins.erase(coins.begin() + static_cast<long>(i));
            }
        }
        if (spawned >= count && coins.empty()) co_return;
        co_await eng::NextFrame();
    }
}

}  // namespace swish
