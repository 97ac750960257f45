#include "scenes/start_scene.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/services/config_reader.h"
#include "rules/task.h"
#include "services/ad_manager.h"
#include "services/game_sdk_manager.h"
#include "services/scene_flow.h"
#include "services/sound_controller.h"
#include "shell/menu_pages.h"
#include "state/global_data.h"
#include "state/venues.h"

namespace swish {

namespace {
// The values the game ships with, used when the asset file is unusable: one entry
// for each of the most venues there can be.
const VenueTables kBuiltIn{{50, 100, 200, 400, 800},
                           {60, 60, 75, 75, 90},
                           {100, 200, 400, 800, 1600},
                           {45, 45, 60, 60, 60}};

}  // namespace

VenueTables LoadVenueTables(std::string* error) {
    eng::ConfigReader r = eng::ConfigReader::Load("global_tables.json");
    VenueTables t;
    // One entry per venue. An entry fee must at least cover the cheapest relive the
    // player can be offered.
    const size_t venues = static_cast<size_t>(VenueCount());
    r.Ints("classicEntryFee", t.classicEntryFee, venues, 36, 1000000, eng::ConfigReader::Required);
    r.Ints("classicGameTime", t.classicGameTime, venues, 1, 1000000, eng::ConfigReader::Required);
    r.Ints("touramentEntryFee", t.touramentEntryFee, venues, 36, 1000000,
           eng::ConfigReader::Required);
    r.Ints("touramentGameTime", t.touramentGameTime, venues, 1, 1000000,
           eng::ConfigReader::Required);
    if (r.Ok()) return t;
    // The file's own trouble has been logged where it was read.
    if (r.Readable()) eng::Log::Error(r.Error() + "; using the built-in tables");
    if (error) *error = r.Error();
    return kBuiltIn;
}

GlobalData* CreateSharedState() {
    auto* go = eng::GameObject::Create("GlobalData");
    auto* gd = go->AddComponent<GlobalData>();
    VenueTables t = LoadVenueTables();
    gd->_classicEntryFee = t.classicEntryFee;
    gd->_classicGameTime = t.classicGameTime;
    gd->_touramentEntryFee = t.touramentEntryFee;
    gd->_touramentGameTime = t.touramentGameTime;
    go->AddComponent<GameSDKManager>();
    go->AddComponent<GameSceneManager>();
    go->AddComponent<MainMenuManager>();
    go->AddComponent<TaskManager>();
    BuildMissionCatalogue(go->transform(), LoadMissionCatalogue());
    // Music and effects play across scenes: the same track goes on from the menu into a game.
    eng::GameObject* music = eng::GameObject::Create("GameMusic", go->transform());
    music->AddComponent<eng::AudioSource>();
    music->AddComponent<GameBMGController>()->UseBankClips();
    eng::GameObject* sound = eng::GameObject::Create("GameSound", go->transform());
    sound->AddComponent<eng::AudioSource>();
    sound->AddComponent<GameSoundController>()->UseBankClips();
    eng::GameObject::DontDestroyOnLoad(go);
    CreateAdManager();
    return gd;
}

void RegisterStartScene() {
    eng::SceneManager::Register("StartScene", [] {
        // The shared state is made once per run; a second visit keeps the first.
        GlobalData* gd = GlobalData::share ? GlobalData::share.get() : CreateSharedState();
        auto* core = eng::GameObject::Create("StartSceneCore")->AddComponent<StartSceneCore>();
        // Set on each visit, since StartSceneCore is made anew while GlobalData may come from an
        // earlier one.
        core->_globalData = gd->gameObject();
    });
}

}  // namespace swish
