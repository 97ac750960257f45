/*
 * Supplies the missions, from the file to the running catalogue. LoadMissionCatalogue reads and
 * checks missions.json or falls back to a built-in set, and BuildMissionCatalogue puts each
 * profile on a temporary Task object. When these wake, each registers its profile in Task::all and
 * destroys its carrier. Progress is kept apart from the profiles, as PlayerPrefs flags keyed by
 * mission id, and two word tables serve both for reading the file and for describing a mission on
 * screen.
 */
#include "rules/task.h"

#include "platform/core/log.h"
#include "platform/services/config_reader.h"
#include "platform/store/store.h"

namespace swish {

std::shared_ptr<TaskProfile> TaskProfile::main;
// Shared pointers let the profiles outlive the Task objects that registered them.
std::map<int, std::shared_ptr<TaskProfile>> Task::all;
eng::Handle<TaskManager> TaskManager::share;

namespace {
// A key that was never written reads as false, so a new player starts with nothing finished.
bool ReadFlag(const std::string& key) {
    return ParseBool(eng::PlayerPrefs::GetString(key, BoolText(false)));
}

// One row links the file's word for a target to the words shown around its number. A type without
// a row cannot be named in the file, and Describe leaves its part out.
struct TargetWords {
    TaskTargetType type;
    const char* name;  // in assets/missions.json
    const char* prefix;
    const char* suffix;
};
const TargetWords kTargets[] = {
    {TaskTargetType::ScoreAtLeast, "ScoreAtLeast", "SCORE AT LEAST", "POINTS"},
    {TaskTargetType::ScoreExactly, "ScoreExactly", "EXACTLY SCORE", "POINTS"},
    {TaskTargetType::GoalsAtLeast, "GoalsAtLeast", "GOALS AT LEAST", "TIMES"},
    {TaskTargetType::ClearGoalsAtLeast, "ClearGoalsAtLeast", "CLEAR GOALS AT LEAST", "TIMES"},
    {TaskTargetType::HoopGoals, "HoopGoals", "HIT HOOP & GOALS", "TIMES"},
    {TaskTargetType::MaxCombos, "MaxCombos", "GOALS MORE THAN", "COMBOS"},
    {TaskTargetType::ClearCombos, "ClearCombos", "CLEAR GOALS MORE THAN", "COMBOS"},
    {TaskTargetType::Bonus, "Bonus", "GET ANY BONUS", "TIMES"},
    {TaskTargetType::Bonus_2P, "Bonus_2P", "COLLECT +2P BONUS", "TIMES"},
    {TaskTargetType::Bonus_4P, "Bonus_4P", "COLLECT +4P BONUS", "TIMES"},
    {TaskTargetType::Bonus_6P, "Bonus_6P", "COLLECT +6P BONUS", "TIMES"},
    {TaskTargetType::Bonus_Ball, "Bonus_Ball", "COLLECT BALL BONUS", "TIMES"},
    {TaskTargetType::Bonus_Time, "Bonus_Time", "COLLECT TIME BONUS", "TIMES"},
    {TaskTargetType::FailedShots, "FailedShots", "FAILED SHOOT NOT MORE THAN", "TIMES"},
};

// The phrase begins with a space because Describe appends it straight after the target text.
struct ModeWords {
    SingleType type;
    const char* name;  // in assets/missions.json
    const char* phrase;
};
const ModeWords kModes[] = {
    {SingleType::CHALLENGE, "challenge", " IN CHALLENGE MODE"},
    {SingleType::ARCADE, "arcade", " IN ARCADE MODE"},
    {SingleType::TIME_ATTACK, "timeattack", " IN TIME ATTACK MODE"},
    {SingleType::NOT_MISS, "notmiss", " IN NOT MISS MODE"},
    {SingleType::FREE_THROW, "freethrow", " IN FREE THROW MODE"},
    {SingleType::THREE_POINT, "threepoint", " IN THREE POINT MODE"},
};
}  // namespace

// An arcade mission with ScoreAtLeast and target 30 reads SCORE AT LEAST 30 POINTS IN ARCADE MODE,
// the number wrapped in colour tags. A type missing from its table adds nothing.
std::string TaskProfile::Describe() const {
    std::string text;
    for (const TargetWords& w : kTargets)
        if (w.type == targetType) {
            text = w.prefix;
            text += " <color=#c3ff55>";
            text += std::to_string(target);
            text += "</color> ";
            text += w.suffix;
        }
    for (const ModeWords& m : kModes)
        if (m.type == singleType) text += m.phrase;
    return text;
}

// Mission 3 is stored under Mission_3. The saved flag belongs to the number, not to the mission's
// content, so it applies to whichever profile carries that id.
bool TaskProfile::Finished() const {
    return ReadFlag("Mission_" + std::to_string(id));
}

void TaskProfile::SetFinished(bool v) const {
    eng::PlayerPrefs::SetString("Mission_" + std::to_string(id), BoolText(v));
}

// A flag of its own, independent of Finished: setting one does not touch the other.
bool TaskProfile::GetBonus() const {
    return ReadFlag("Mission_GetBonus_" + std::to_string(id));
}

void TaskProfile::SetGetBonus(bool v) const {
    eng::PlayerPrefs::SetString("Mission_GetBonus_" + std::to_string(id), BoolText(v));
}

// Xp has no currency, so it falls through to None, as would any type added without a line here.
MoneyType TaskProfile::PaidIn(TaskBonusType t) {
    if (t == TaskBonusType::Coin) return MoneyType::Coin;
    if (t == TaskBonusType::Cash) return MoneyType::Cash;
    return MoneyType::None;
}

void Task::Awake() {
    // A Task without an assigned profile registers a default one, so the catalogue holds no null
    // entry from here.
    if (!profile) profile = std::make_shared<TaskProfile>();
    // Sibling indexes start at 0 and ids at 1. Any id the profile already had is overwritten.
    profile->id = transform()->GetSiblingIndex() + 1;
    all.emplace(profile->id, profile);  // an id already in the catalogue keeps its first mission
    // The catalogue keeps the profile; the carrier object has done its work.
    eng::GameObject::Destroy(gameObject());
}

// ---- the catalogue's scene values --------------------------------------------------------

namespace {
// What the game ships with when assets/missions.json cannot be used.
std::vector<TaskProfile> BuiltInMissions() {
    // The id is not filled in here; Task::Awake assigns it.
    auto m = [](SingleType s, TaskTargetType t, int target, TaskBonusType b, int count, int skip) {
        TaskProfile p;
        p.singleType = s;
        p.targetType = t;
        p.target = target;
        p.bonusType = b;
        p.bonusCount = count;
        p.skipCost = skip;
        return p;
    };
    using S = SingleType;
    using T = TaskTargetType;
    using B = TaskBonusType;
    // One mission for each of the six modes in kModes.
    return {m(S::ARCADE, T::ScoreAtLeast, 30, B::Coin, 100, 150),
            m(S::FREE_THROW, T::GoalsAtLeast, 8, B::Coin, 100, 150),
            m(S::TIME_ATTACK, T::ScoreAtLeast, 40, B::Coin, 120, 180),
            m(S::NOT_MISS, T::GoalsAtLeast, 5, B::Coin, 120, 180),
            m(S::THREE_POINT, T::GoalsAtLeast, 5, B::Coin, 150, 220),
            m(S::CHALLENGE, T::ScoreAtLeast, 60, B::Cash, 2, 250)};
}

// One mission of the file; false (with the reader's messages) when it cannot be used.
bool ReadMission(eng::ConfigReader& e, TaskProfile* p) {
    using Need = eng::ConfigReader::Need;
    // The accepted words come from the tables, so a new row there is enough for the file to use
    // it.
    std::vector<std::string> modes, targets;
    for (const ModeWords& w : kModes) modes.push_back(w.name);
    for (const TargetWords& w : kTargets) targets.push_back(w.name);
    std::string mode, target, bonus;
    if (e.Word("mode", mode, modes, Need::Required))
        for (const ModeWords& w : kModes)
            if (mode == w.name) p->singleType = w.type;
    if (e.Word("target_type", target, targets, Need::Required))
        for (const TargetWords& w : kTargets)
            if (target == w.name) p->targetType = w.type;
    if (e.Word("bonus", bonus, {"Coin", "Cash", "Xp"}, Need::Required))
        p->bonusType = bonus == "Coin"   ? TaskBonusType::Coin
                       : bonus == "Cash" ? TaskBonusType::Cash
                                         : TaskBonusType::Xp;
    // A target must be at least 1, while the bonus count and skip cost may be 0. Reading goes on
    // after a bad field and the verdict falls only at the end, so p may be partly filled when the
    // result is false; the caller drops it then.
    e.Int("target", p->target, 1, 100000, Need::Required);
    e.Int("count", p->bonusCount, 0, 1000000, Need::Required);
    e.Int("skip_cost", p->skipCost, 0, 1000000, Need::Required);
    return e.Ok();
}
}  // namespace

std::vector<TaskProfile> LoadMissionCatalogue(std::string* error) {
    eng::ConfigReader r = eng::ConfigReader::Load("missions.json");
    const size_t n =
        r.List("missions", 1, eng::ConfigReader::kAnyCount, eng::ConfigReader::Required);
    // No usable entry in the list: the built-in missions take over and the reader's message goes
    // to the caller.
    if (n == 0) {
        r.LogErrors("using the built-in missions");
        if (error) *error = r.Error();
        return BuiltInMissions();
    }
    std::vector<TaskProfile> out;
    for (size_t i = 0; i < n; ++i) {
        eng::ConfigReader e = r.Entry("missions", i);
        TaskProfile p;
        if (!ReadMission(e, &p)) {
            // The others keep their numbers: a mission's id is its place in the file.
            e.LogErrors("left out");
            // Overwritten by each further bad entry, so the caller receives the last message only.
            // It can be set although a usable catalogue is returned.
            if (error) *error = e.Error() + "; left out";
            continue;
        }
        p.taskID = static_cast<int>(i) + 1;
        out.push_back(p);
    }
    // Reached with nothing when each entry was rejected; callers thus get at least one mission.
    if (out.empty()) return BuiltInMissions();
    return out;
}

void BuildMissionCatalogue(eng::Transform* parent, const std::vector<TaskProfile>& missions) {
    // The holder stays (empty once its missions have registered and gone); each Task reads its
    // place among siblings that are all still there when they come alive together.
    eng::GameObject* holder = eng::GameObject::Create("Tasks", parent);
    // Being inactive holds back the Awake of each Task until its profile is assigned. Otherwise
    // Awake could find none and register a default one.
    holder->SetActive(false);
    for (size_t i = 0; i < missions.size(); ++i) {
        eng::GameObject* go =
            eng::GameObject::Create("Task_" + std::to_string(i + 1), holder->transform());
        // Each Task gets its own copy, so the catalogue does not depend on the caller's vector
        // afterwards.
        go->AddComponent<Task>()->profile = std::make_shared<TaskProfile>(missions[i]);
    }
    holder->SetActive(true);
}

}  // namespace swish
