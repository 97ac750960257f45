#pragma once
#include <string>
// Enumerations shared across the game; their numeric values are part of the
// saved data and of the native bridge's messages.

namespace swish {

enum class GoalType { NORMAL = 0, CLEAR = 1, HOOP = 2 };
enum class HoopBonusType { NONE = 0, SCORE = 1, BALL = 2, TIME = 3 };
enum class GameModel { NONE = 0, TIME = 1, COUNT = 2 };
enum class SingleType {
    NONE = -1,
    CHALLENGE = 0,
    ARCADE = 1,
    TIME_ATTACK = 2,
    NOT_MISS = 3,
    FREE_THROW = 4,
    THREE_POINT = 5
};
enum class ControllerMode { None = -1, NewGuide = 0, Classic = 1, Tourament = 2, Single = 3 };
enum class MoneyType { None = -1, Coin = 0, Cash = 1 };
enum class ShootorType { PLAYER = 0, COMPETITOR = 1 };
enum class PositionDirection { CENTER = 0, LEFT = 1, RIGHT = 2 };
enum class MenuType { Main = 0, Missions = 1, CSMath = 2, ClassicSelect = 3, SinglePalyer = 4 };
enum class CSStatus { NONE = 0, QUARTERFINAL = 1, SEMIFINAL = 2, FINAL = 3, END = 4 };
enum class ChallengeState { NEW = 0, CONTINUE = 1, SUCCESS = 2, FAILED = 3 };
enum class TaskBonusType { None = -1, Coin = 0, Cash = 1, Xp = 2 };
enum class TaskTargetType {
    None = 0,
    ScoreAtLeast = 1,
    ScoreExactly = 2,
    GoalsAtLeast = 3,
    ClearGoalsAtLeast = 4,
    HoopGoals = 5,
    MaxCombos = 6,
    ClearCombos = 7,
    Bonus = 8,
    Bonus_2P = 9,
    Bonus_4P = 10,
    Bonus_6P = 11,
    Bonus_Ball = 12,
    Bonus_Time = 13,
    FailedShots = 14
};

/// Text of a money amount: a whole number grouped by thousands ("12,345").
std::string FormatMoney(long long amount);

/// The name of a single-player mode as the analytics events spell it ("ARCADE", ...).
const char* SingleTypeName(SingleType t);

/// Booleans in the key-value store are the strings "True" and "False".
const char* BoolText(bool b);
/// Case-insensitive "true"; anything else is false.
bool ParseBool(const std::string& s);

}  // namespace swish
