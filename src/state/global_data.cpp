/*
 * Reads and writes the player's balances, records, settings and progress through PlayerPrefs, and
 * answers venue questions from tables held in memory. Getters go back to the stored values on each
 * call, so a change made elsewhere in the profile shows up at once. Fees and game times share one
 * bounds-checked lookup, and prizes are derived from the fees. Player() has a record to return
 * only after Start().
 */
#include "state/global_data.h"

#include <algorithm>
#include <limits>

#include "platform/core/log.h"
#include "platform/store/store.h"

namespace swish {

using eng::PlayerPrefs;

eng::Handle<GlobalData> GlobalData::share;

GlobalData::GlobalData() {
    // The object constructed last is the one that share points to.
    share = this;
}

namespace {
// The stored name, or "You" for a player the native side has not named.
std::string PlayerName() {
    std::string name = PlayerPrefs::GetString("User_Name", "");
    // A name made only of blanks counts as missing; any other name is returned as stored, outer
    // spaces included.
    return name.find_first_not_of(" \t\r\n") == std::string::npos
               ? std::string(GlobalData::kUnnamedPlayer)
               : name;
}
}  // namespace

void GlobalData::Start() {
    _userInfo = std::make_unique<PlayerInfo>(PlayerInfo{"1111", PlayerName(), 100});
}

PlayerInfo* GlobalData::Player() {
    if (!_userInfo) return nullptr;
    // Only the name is refreshed; id and force stay as Start() set them. The record remains owned
    // by this object, so callers must not delete it.
    _userInfo->name = PlayerName();
    return _userInfo.get();
}

int GlobalData::UsingBall() const {
    // Ball 1 is in use until another has been stored.
    return PlayerPrefs::GetInt("Using_Ball_ID", 1);
}
void GlobalData::SetUsingBall(int id) {
    PlayerPrefs::SetInt("Using_Ball_ID", id);
}

ChallengeProgress& GlobalData::GetChallengeProgress() {
    // CD_Level alone decides whether a checkpoint exists. Without it the progress in memory is
    // written out, so the next call finds the key. The returned reference is to the member, which
    // later calls reload: changes made through it last only if passed to SaveChallengeProgress().
    if (PlayerPrefs::HasKey("CD_Level")) {
        _challengeProgress.level = PlayerPrefs::GetInt("CD_Level", 0);
        _challengeProgress.score = PlayerPrefs::GetInt("CD_Score", 0);
    } else {
        SaveChallengeProgress(_challengeProgress);
    }
    return _challengeProgress;
}

void GlobalData::SaveChallengeProgress(const ChallengeProgress& data) {
    _challengeProgress = data;
    PlayerPrefs::SetInt("CD_Level", data.level);
    PlayerPrefs::SetInt("CD_Score", data.score);
}

const char* GlobalData::RecordKey(SingleType type) {
    // These keys name data already saved in players' profiles; renaming one would lose the record
    // under it.
    switch (type) {
        case SingleType::CHALLENGE:
            return "SR_Challenge";
        case SingleType::ARCADE:
            return "SR_Arcade";
        case SingleType::TIME_ATTACK:
            return "SR_Attack";
        case SingleType::NOT_MISS:
            return "SR_NotMiss";
        case SingleType::FREE_THROW:
            return "SR_FreeThrow";
        case SingleType::THREE_POINT:
            return "SR_ThreePoint";
        default:
            return "";
    }
}

int GlobalData::GetSingleRecord(SingleType type) const {
    const char* key = RecordKey(type);
    return *key ? PlayerPrefs::GetInt(key, 0) : 0;
}

// The old record is not compared here, so the caller must pass only a score that beats it. The
// leaderboard index is the enum's number, which makes the order of SingleType matter.
void GlobalData::SingleRecordFlush(SingleType type, int record) {
    const char* key = RecordKey(type);
    if (*key) PlayerPrefs::SetInt(key, record);
    UploadBestScore(record, static_cast<int>(type));
}

namespace {
// The tables are scene values checked at load (at least five entries); a
// caller outside 0..4 is a programming error, reported and answered with 0
// rather than read out of bounds.
int Entry(const std::vector<int>& table, int i, const char* what) {
    if (i < 0 || static_cast<size_t>(i) >= table.size()) {
        eng::Log::Error(std::string(what) + ": no venue index " + std::to_string(i));
        return 0;
    }
    return table[static_cast<size_t>(i)];
}
}  // namespace

int GlobalData::GetClassicEntryFee(int i) const {
    return Entry(_classicEntryFee, i, "classic entry fee");
}
int GlobalData::GetClassicPrize(int i) const {
    // A fee of 50 pays 100. A bad index yields a fee of 0 and so a prize of 0.
    return GetClassicEntryFee(i) * 2;
}
int GlobalData::GetTouramentEntryFee(int i) const {
    return Entry(_touramentEntryFee, i, "tournament entry fee");
}
int GlobalData::GetTouramentPrize(int i) const {
    // Four times the fee: 50 pays 200.
    return GetTouramentEntryFee(i) * 4;
}
int GlobalData::GetClassicGameTime(int i) const {
    return Entry(_classicGameTime, i, "classic game time");
}
int GlobalData::GetTouramentGameTime(int i) const {
    return Entry(_touramentGameTime, i, "tournament game time");
}
int GlobalData::GetCurrentClassicGameTime() const {
    // Scene ids count from 1 and the tables from 0, so scene 1 reads entry 0. The initial id 0
    // becomes -1, which is logged and answered with 0.
    return GetClassicGameTime(_gameSceneId - 1);
}
int GlobalData::GetCurrentTouramentGameTime() const {
    return GetTouramentGameTime(_gameSceneId - 1);
}

bool GlobalData::IsBMGOn() {
    // The first query stores the default, so music starts switched on. Only the value 1 counts as
    // on.
    if (!PlayerPrefs::HasKey("Music")) PlayerPrefs::SetInt("Music", 1);
    return PlayerPrefs::GetInt("Music", 1) == 1;
}

bool GlobalData::IsAudioOn() {
    if (!PlayerPrefs::HasKey("Audio")) PlayerPrefs::SetInt("Audio", 1);
    return PlayerPrefs::GetInt("Audio", 1) == 1;
}

void GlobalData::SaveBMGPrefs(int val) {
    PlayerPrefs::SetInt("Music", val);
}
void GlobalData::SaveAudioPrefs(int val) {
    PlayerPrefs::SetInt("Audio", val);
}

int GlobalData::GetUserMoney(MoneyType type) const {
    switch (type) {
        case MoneyType::Coin:
            return PlayerPrefs::GetInt("Coin_Count", 0);
        case MoneyType::Cash:
            return PlayerPrefs::GetInt("Cash_Count", 0);
        default:
            return 0;
    }
}

void GlobalData::AddUserMoney(MoneyType type, int val) {
    const char* key = type == MoneyType::Coin   ? "Coin_Count"
                      : type == MoneyType::Cash ? "Cash_Count"
                                                : nullptr;
    // Other money types have no balance, matching the 0 that GetUserMoney() returns for them.
    if (!key) return;
    // Saturate instead of wrapping: a huge amount must not turn a balance negative.
    long long sum = static_cast<long long>(GetUserMoney(type)) + val;
    // The sum is formed in 64 bits first: 2147483000 + 1000 is cut to 2147483647. A negative val
    // takes money off, and the caller has to check that the balance covers it.
    sum = std::clamp<long long>(sum, std::numeric_limits<int>::min(),
                                std::numeric_limits<int>::max());
    PlayerPrefs::SetInt(key, static_cast<int>(sum));
}

}  // namespace swish
