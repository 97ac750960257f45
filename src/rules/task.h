#pragma once
// Missions: the mission record (mode, what is measured, reward, skip cost, its
// text and its two persisted flags), the catalogue built from Task objects,
// and the run-long TaskManager that holds the mission being played.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "state/types.h"

namespace swish {

/// One mission.
struct TaskProfile {
    /// Not used.
    static std::shared_ptr<TaskProfile> main;
    /// Not used by the game.
    int taskID = 0;
    /// The mission number, 1-based, given when the catalogue is built; the persisted keys use it.
    int id = 0;
    /// The mode the mission is played in.
    SingleType singleType = SingleType::NONE;
    /// What is measured.
    TaskTargetType targetType = TaskTargetType::None;
    /// The threshold.
    int target = 0;
    /// The currency of the reward: Coin and Cash are paid, Xp and None pay nothing.
    TaskBonusType bonusType = TaskBonusType::None;
    int bonusCount = 0;
    /// Coins to pay for skipping the mission.
    int skipCost = 0;

    /// The mission text, the target in light green rich text; empty for an unknown target.
    std::string Describe() const;

    /// The target was reached once ("Mission_" + id; "True"/"False").
    bool Finished() const;
    void SetFinished(bool v) const;
    /// The mission is closed: its reward was collected or it was skipped ("Mission_GetBonus_" +
    /// id).
    bool GetBonus() const;
    void SetGetBonus(bool v) const;
    /// The money type a reward of `t` is paid in; MoneyType::None for Xp and None.
    static MoneyType PaidIn(TaskBonusType t);
};

/// One mission of the catalogue, on a scene object whose place among its siblings
/// gives the mission's number. At creation it hands its profile to the catalogue
/// and removes its object.
class Task : public eng::Component {
public:
    /// The catalogue, keyed by id (1..n in scene order); the first profile of an id wins.
    static std::map<int, std::shared_ptr<TaskProfile>> all;
    /// The mission (scene).
    std::shared_ptr<TaskProfile> profile = std::make_shared<TaskProfile>();

    void Awake() override;
};

/// Lives across scene loads; the mission list sets the mission to play.
class TaskManager : public eng::Component {
public:
    static eng::Handle<TaskManager> share;

    /// The mission being played, or none for a free game.
    std::shared_ptr<TaskProfile> _currentTask;

    TaskManager() { share = this; }
};

/// The missions of assets/missions.json, in order (the built-in list when the file is unusable;
/// a bad entry is reported and left out).
std::vector<TaskProfile> LoadMissionCatalogue(std::string* error = nullptr);
/// Puts one Task object per mission under `parent`; each registers itself in Task::all when it
/// is created. Safe to call more than once per run: ids already known are kept.
void BuildMissionCatalogue(eng::Transform* parent, const std::vector<TaskProfile>& missions);

}  // namespace swish
