#pragma once
// Missions as far as a single game needs them: the mission record with what it
// measures and its two persisted flags, and the TaskManager that holds the
// mission being played. The mission catalogue (Task), the rest of the record
// (mode, reward, skip cost, Describe) and the mission screens are not here yet.
#include <memory>
#include <string>

#include "platform/core/object.h"
#include "state/types.h"

namespace swish {

/// One mission.
struct TaskProfile {
    /// The mission number, 1-based; the persisted keys use it.
    int id = 0;
    /// What is measured.
    TaskTargetType targetType = TaskTargetType::None;
    /// The threshold.
    int target = 0;

    /// The target was reached once ("Mission_" + id; "True"/"False").
    bool Finished() const;
    void SetFinished(bool v) const;
    /// The mission is closed: its reward was collected or it was skipped ("Mission_GetBonus_" +
    /// id).
    bool GetBonus() const;
    void SetGetBonus(bool v) const;
};

/// Lives across scene loads; the mission list sets the mission to play.
class TaskManager : public eng::Component {
public:
    static eng::Handle<TaskManager> share;

    /// The mission being played, or none for a free game.
    std::shared_ptr<TaskProfile> _currentTask;

    TaskManager() { share = this; }
};

}  // namespace swish
