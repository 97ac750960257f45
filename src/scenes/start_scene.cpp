#include "scenes/start_scene.h"

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/services/assets.h"
#include "services/ad_manager.h"
#include "services/game_sdk_manager.h"
#include "shell/menu_pages.h"
#include "rules/task.h"
#include "services/scene_flow.h"
#include "services/sound_controller.h"
#include "state/global_data.h"

namespace swish {

namespace {
// The values the game ships with, used when the asset file is unusable.
const VenueTables kBuiltIn{{50, 100, 200, 400, 800}, {60, 60, 75, 75, 90}, {100, 200, 400, 800, 1600}, {45, 45, 60, 60, 60}};

bool ReadTable(const nlohmann::json& j, const char* key, int minValue, std::vector<int>* out, std::string* why) {
    if (!j.contains(key) || !j[key].is_array()) {
        *why = std::string("\"") + key + "\" is missing or not a list";
        return false;
    }
    std::vector<int> v;
    for (auto& e : j[key]) {
        if (!e.is_number_integer() || e.get<long long>() < minValue || e.get<long long>() > 1000000) {
            *why = std::string("\"") + key + "\" holds " + e.dump() + ", not a whole number from " +
                   std::to_string(minValue);
            return false;
        }
        v.push_back(e.get<int>());
    }
    if (v.size() < 5) {
        *why = std::string("\"") + key + "\" needs an entry for each of the five venues";
        return false;
    }
    *out = std::move(v);
    return true;
}
}  // namespace

VenueTables LoadVenueTables(std::string* error) {
    std::string why;
    nlohmann::json j = eng::Assets::Load("global_tables.json", &why);
    VenueTables t;
    // An entry fee must at least cover the cheapest relive the player can be offered.
    bool ok = !j.is_null() && ReadTable(j, "classicEntryFee", 36, &t.classicEntryFee, &why) &&
              ReadTable(j, "classicGameTime", 1, &t.classicGameTime, &why) &&
              ReadTable(j, "touramentEntryFee", 36, &t.touramentEntryFee, &why) &&
              ReadTable(j, "touramentGameTime", 1, &t.touramentGameTime, &why);
    if (ok) return t;
    eng::Log::Error("venue tables: " + why + "; using the built-in tables");
    if (error) *error = why;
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
        core->_globalData = gd->gameObject();
    });
}

}  // namespace swish
