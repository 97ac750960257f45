#include "rules/task.h"

#include "platform/store/store.h"

namespace swish {

eng::Handle<TaskManager> TaskManager::share;

namespace {
bool ReadFlag(const std::string& key) {
    return ParseBool(eng::PlayerPrefs::GetString(key, BoolText(false)));
}
}  // namespace

bool TaskProfile::Finished() const {
    return ReadFlag("Mission_" + std::to_string(id));
}

void TaskProfile::SetFinished(bool v) const {
    eng::PlayerPrefs::SetString("Mission_" + std::to_string(id), BoolText(v));
}

bool TaskProfile::GetBonus() const {
    return ReadFlag("Mission_GetBonus_" + std::to_string(id));
}

void TaskProfile::SetGetBonus(bool v) const {
    eng::PlayerPrefs::SetString("Mission_GetBonus_" + std::to_string(id), BoolText(v));
}

}  // namespace swish
