#pragma once
// The friends ranking: the scores of the player's Facebook friends, best
// first, each row with rank, name, score and a profile picture downloaded in
// the background. The list arrives from the native side as JSON, read here
// and kept in GameSDKManager's list by the answers this file registers with the
// bridge; the Facebook and Google dialogs forward their buttons to the bridge.
#include <optional>
#include <string>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/scene.h"
#include "platform/services/picture_download.h"
#include "platform/ui/widgets.h"
#include "services/game_sdk_manager.h"

namespace swish {

/// Orders friends by score, higher first.
struct UserComparer {
    /// Negative when `x` comes first, positive when `y` does, 0 for equal scores.
    static int Compare(const FacebookUserInfo& x, const FacebookUserInfo& y);
    bool operator()(const FacebookUserInfo& x, const FacebookUserInfo& y) const {
        return Compare(x, y) < 0;
    }
};

/// The friends of a friends-score payload (an array whose first element holds "data", a list of
/// {"user": {"id", "name"}, "score"}); members missing or of another type read as "" and 0.
/// Nothing when the payload is not JSON or is nested too deeply (`why` says which).
std::optional<std::vector<FacebookUserInfo>> ReadFriendsScores(const std::string& payload,
                                                               std::string* why = nullptr);

/// The picture address of one friend, from a user-info payload (an array whose first element
/// holds "id" and "picture" → "data" → "url").
struct FriendPicture {
    std::string id;
    std::string url;
};
/// Nothing when the payload is not JSON or is nested too deeply (`why` says which).
std::optional<FriendPicture> ReadFriendPicture(const std::string& payload,
                                               std::string* why = nullptr);

/// One row of the ranking.
class FacebookRankItem : public eng::Component {
public:
    eng::Handle<eng::Image> headImage;
    eng::Handle<eng::Text> nameText;
    eng::Handle<eng::Text> scoreText;
    eng::Handle<eng::Text> rankingText;
    /// The medal, shown for places 1 to 3.
    eng::Handle<eng::Image> rankImage;
    /// Medals of places 1, 2 and 3.
    std::vector<eng::Sprite> rankSprites;
    /// Limits of the picture download.
    eng::DownloadLimits _downloadLimits;

    /// `index` is the 0-based place.
    void SetRanking(int index);
    void SetScore(int score);
    void SetName(const std::string& name);
    /// Fetches the picture in the background; a failure is logged ("error :" and the reason)
    /// and leaves the picture as it is.
    void downloadPicture(const std::string& url);
    /// Shows one friend at a 0-based place: rank, name, score, and the picture fetched anew
    /// (the template's until it arrives).
    void ShowFriend(int place, const FacebookUserInfo& f);

private:
    eng::Routine Download(std::string url);
    eng::Sprite templateHead_;
    bool templateKept_ = false;
};

/// The ranking panel: the friends best first, read afresh each time it opens. Only the
/// rows in and next to the viewport exist; scrolling hands the rows that leave it to the
/// places coming in, so a list of any length opens in the time of one screenful.
class FacebookRankLayer : public eng::Component {
public:
    eng::Prefab itemPrefab;
    /// Where the rows go; its height follows the number of friends.
    eng::Handle<eng::Transform> content;
    /// Height of a row in design units (rows are stacked from the top of `content`).
    float _rowHeight = 100.f;
    /// Shown instead of rows while there is nobody to list (optional).
    eng::Handle<eng::GameObject> _emptyHint;

    void OnEnable() override;
    void LateUpdate() override;
    void CloseBtnCallback();

private:
    struct Row {
        eng::Handle<eng::GameObject> go;
        int place = -1;  // the 0-based place it shows, -1 = none yet
    };
    /// The places [first, end) that the viewport and a row either side of it cover.
    void Window(int* first, int* end) const;
    void ShowWindow();
    void Fill(Row& row, int place);

    std::vector<FacebookUserInfo> shown_;  // the list as it was sorted at opening
    std::vector<Row> rows_;
    int first_ = -1, end_ = -1;
};

/// The Facebook dialog: asks for the friends' scores each time it opens.
class FacebookDialog : public eng::Component {
public:
    eng::Handle<eng::GameObject> facebookRankingLayer;

    void OnEnable() override;
    void LikeBtnCallback();
    void ShareBtnCallback() {}
    void RankBtnCallback();
    void CloseBtnCallback();
};

class GoogleDialog : public eng::Component {
public:
    void LikeBtnCallback();
    void ShareBtnCallback();
    void RankBtnCallback();
    void CloseBtnCallback();
};

}  // namespace swish
