#pragma once
// The shared game state that outlives scene changes, and the thin layer over
// the saved profile through which the rest of the game reads and writes it.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "state/types.h"

namespace swish {

/// A participant of the tournament bracket.
struct PlayerInfo {
    std::string id;
    std::string name;
    int force = 100;
};

/// The saved checkpoint of the challenge ladder.
struct ChallengeProgress {
    int level = 0;  // 0 = none yet; the next game starts at level + 1
    int score = 0;  // cumulative challenge score at the checkpoint
};

class GlobalData : public eng::Component {
public:
    static eng::Handle<GlobalData> share;

    ControllerMode _playModel = ControllerMode::None;
    SingleType _singleType = SingleType::NONE;
    ChallengeProgress _challengeProgress;
    std::unique_ptr<PlayerInfo> _userInfo;
    int _gameSceneId = 0;
    // Per-venue tables (index = venue 0..4), set by the start scene.
    std::vector<int> _classicEntryFee;
    std::vector<int> _classicGameTime;
    std::vector<int> _touramentEntryFee;
    std::vector<int> _touramentGameTime;

    GlobalData();
    void Start() override;

    /// The name shown for a player without a stored name.
    static constexpr const char* kUnnamedPlayer = "You";
    /// The player's record with its name refreshed from the profile ("You" without one);
    /// null before start.
    PlayerInfo* Player();
    int GameSceneID() const { return _gameSceneId; }
    void SetGameSceneID(int id) { _gameSceneId = id; }
    int UsingBall() const;
    void SetUsingBall(int id);

    /// The tournament's state (CSMatchCore) rides on this object between scenes. Both are
    /// defined with that state in versus/cs_match_core.cpp: the store carries it but does not
    /// know what it holds.
    void AddCSMatchCore();
    void RemoveCSMatchCore();

    ChallengeProgress& GetChallengeProgress();
    void SaveChallengeProgress(const ChallengeProgress& data);

    int GetSingleRecord(SingleType type) const;
    /// Stores a best score and sends it to the platform leaderboard (UploadBestScore).
    void SingleRecordFlush(SingleType type, int record);

    int GetClassicEntryFee(int i) const;
    int GetClassicPrize(int i) const;
    int GetTouramentEntryFee(int i) const;
    int GetTouramentPrize(int i) const;
    int GetClassicGameTime(int i) const;
    int GetTouramentGameTime(int i) const;
    int GetCurrentClassicGameTime() const;
    int GetCurrentTouramentGameTime() const;

    bool IsBMGOn();
    bool IsAudioOn();
    void SaveBMGPrefs(int val);
    void SaveAudioPrefs(int val);

    int GetUserMoney(MoneyType type) const;
    void AddUserMoney(MoneyType type, int val);

    /// The profile key holding the best score of a mode, or empty for other types.
    static const char* RecordKey(SingleType type);
};

/// Sends a best score of the mode `index` (a SingleType value) to the platform leaderboard.
/// The native bridge defines it (services/game_sdk_manager.cpp); the store only calls it.
void UploadBestScore(int record, int index);

}  // namespace swish
