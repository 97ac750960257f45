#include "shell/friends_ranking.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/json_reader.h"
#include "state/types.h"

namespace swish {

namespace {
// Payloads are logged, but a long one only by its start.
void LogPayload(const char* handler, const std::string& payload) {
    constexpr size_t kShown = 400;
    std::string shown = payload.size() <= kShown ? payload
                                                 : payload.substr(0, kShown) + "... (" +
                                                       std::to_string(payload.size()) + " bytes)";
    eng::Log::Info(std::string(handler) + ": " + shown);
}

// The bridge's answers about friends: the scores replace the manager's ranking list, and
// each friend's picture address comes in its own message.
void AnswerFriendsScores(GameSDKManager& manager, const std::string& str) {
    LogPayload("OnMessageFacebookGetScore", str);
    std::string why;
    std::optional<std::vector<FacebookUserInfo>> friends = ReadFriendsScores(str, &why);
    if (!friends) {
        eng::Log::Warning("OnMessageFacebookGetScore: the payload is refused (" + why +
                          "); the friends list is kept");
        return;
    }
    manager.facebookRankList = std::move(*friends);
    // A native side may answer at once, inside the loop: ask from a copy of the ids.
    std::vector<std::string> ids;
    for (const FacebookUserInfo& f : manager.facebookRankList) ids.push_back(f.id);
    for (const std::string& id : ids) GameSDKManager::FacebookGetUserInfo(id);
}

void AnswerFriendPicture(GameSDKManager& manager, const std::string& str) {
    LogPayload("OnMessageFacebookGetUserInfo", str);
    std::string why;
    std::optional<FriendPicture> pic = ReadFriendPicture(str, &why);
    if (!pic) {
        eng::Log::Warning("OnMessageFacebookGetUserInfo: the payload is refused (" + why +
                          "); nothing changes");
        return;
    }
    // A message without an id names nobody, not a friend whose id was missing too.
    if (pic->id.empty()) return;
    for (FacebookUserInfo& f : manager.facebookRankList)
        if (f.id == pic->id) {
            f.imageSource = pic->url;
            return;
        }
}

[[maybe_unused]] const bool kFriendsAnswered =
    GameSDKManager::SetAnswer("OnMessageFacebookGetScore", AnswerFriendsScores) &&
    GameSDKManager::SetAnswer("OnMessageFacebookGetUserInfo", AnswerFriendPicture);
}  // namespace

namespace {

// Insertion order matters: the first member of a root object is the one the sender wrote first.
using Json = nlohmann::ordered_json;

// Null in, null out: a missing key or a value that is not an object ends a chain of lookups
// quietly, so callers nest calls without checking each level. The pointer aims into the parsed
// document and is valid only while that document lives.
const Json* Member(const Json* j, const char* key) {
    if (!j || !j->is_object()) return nullptr;
    auto it = j->find(key);
    return it == j->end() ? nullptr : &*it;
}

std::string TextOf(const Json* j) {
    return j && j->is_string() ? j->get<std::string>() : std::string();
}

// A whole number within int range; anything else reads as 0.
int WholeOf(const Json* j) {
    if (!j) return 0;
    constexpr long long lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (j->is_number_unsigned()) {
        auto v = j->get<unsigned long long>();
        return v <= static_cast<unsigned long long>(hi) ? static_cast<int>(v) : 0;
    }
    if (j->is_number_integer()) {
        auto v = j->get<long long>();
        return v >= lo && v <= hi ? static_cast<int>(v) : 0;
    }
    if (j->is_number_float()) {
        double v = j->get<double>();
        return std::isfinite(v) && v == std::trunc(v) && v >= lo && v <= hi ? static_cast<int>(v)
                                                                            : 0;
    }
    return 0;
}

// The root's first element (an array) or first member's value (an object).
const Json* FirstOf(const Json& root) {
    if ((root.is_array() || root.is_object()) && !root.empty()) return &*root.begin();
    return nullptr;
}

std::optional<Json> Parse(const std::string& payload, std::string* why) {
    return eng::ReadOrderedJson(payload, why);
}

}  // namespace

int UserComparer::Compare(const FacebookUserInfo& x, const FacebookUserInfo& y) {
    // Compared rather than subtracted: y - x overflows for scores far apart.
    return x.score > y.score ? -1 : x.score < y.score ? 1 : 0;
}

std::optional<std::vector<FacebookUserInfo>> ReadFriendsScores(const std::string& payload,
                                                               std::string* why) {
    std::optional<Json> root = Parse(payload, why);
    if (!root) return std::nullopt;
    std::vector<FacebookUserInfo> out;
    const Json* data = Member(FirstOf(*root), "data");
    if (!data || !data->is_array()) return out;
    out.reserve(data->size());
    for (const Json& e : *data) {
        const Json* user = Member(&e, "user");
        FacebookUserInfo f;
        f.id = TextOf(Member(user, "id"));
        f.name = TextOf(Member(user, "name"));
        f.score = WholeOf(Member(&e, "score"));
        out.push_back(std::move(f));
    }
    return out;
}

std::optional<FriendPicture> ReadFriendPicture(const std::string& payload, std::string* why) {
    std::optional<Json> root = Parse(payload, why);
    if (!root) return std::nullopt;
    const Json* first = FirstOf(*root);
    FriendPicture p;
    p.id = TextOf(Member(first, "id"));
    p.url = TextOf(Member(Member(Member(first, "picture"), "data"), "url"));
    return p;
}

// ---- rows ---------------------------------------------------------------------------

void FacebookRankItem::SetRanking(int index) {
    if (rankImage) {
        // Index 0 shows the first sprite and the text 1; index 3 hides the medal and shows 4. With
        // fewer than three sprites the places without one go without a medal.
        bool medal = index >= 0 && index < 3 && static_cast<size_t>(index) < rankSprites.size();
        rankImage->gameObject()->SetActive(medal);
        if (medal) rankImage->sprite = rankSprites[static_cast<size_t>(index)];
    }
    if (rankingText) rankingText->text = std::to_string(index + 1);
}

void FacebookRankItem::SetScore(int score) {
    // Grouped by thousands, as money is.
    if (scoreText) scoreText->text = FormatMoney(score);
}

void FacebookRankItem::SetName(const std::string& name) {
    if (nameText) nameText->text = name;
}

void FacebookRankItem::downloadPicture(const std::string& url) {
    eng::StartCoroutine(this, Download(url));
}

void FacebookRankItem::ShowFriend(int place, const FacebookUserInfo& f) {
    // A row handed from one place to another drops the picture it was showing or fetching.
    eng::StopAllCoroutines(this);
    if (headImage) {
        if (!templateKept_) {
            templateHead_ = headImage->sprite;
            templateKept_ = true;
        }
        headImage->sprite = templateHead_;
    }
    SetRanking(place);
    SetName(f.name);
    SetScore(f.score);
    downloadPicture(f.imageSource);
}

eng::Routine FacebookRankItem::Download(std::string url) {
    // A friend without a picture keeps the template's; the panel says so once for all of them.
    if (url.empty()) co_return;
    // The routine ends with the row: a row destroyed meanwhile drops the request unanswered.
    std::shared_ptr<eng::PictureRequest> req = eng::PictureRequest::Get(url, _downloadLimits);
    eng::WaitUntil done([req] { return req->isDone(); });
    co_await done;
    std::string err = req->error();
    if (!err.empty()) {
        eng::Log::Warning("error :" + err);
        co_return;
    }
    std::shared_ptr<eng::Texture> tex = req->TakeTexture();
    if (tex && headImage) headImage->sprite = eng::Sprite::Of(std::move(tex));
}

// ---- the panel ------------------------------------------------------------------------

void FacebookRankLayer::OnEnable() {
    eng::Transform* c = content.get();
    if (!c) return;
    for (eng::Transform* child : std::vector<eng::Transform*>(c->children())) {
        // Destruction waits for the end of the frame; hidden now, the old rows are gone at once
        // for whatever looks at the panel in this frame.
        child->gameObject()->SetActive(false);
        eng::GameObject::Destroy(child->gameObject());
    }
    rows_.clear();
    shown_.clear();
    first_ = end_ = -1;
    GameSDKManager* sdk = GameSDKManager::share.get();
    if (_emptyHint) _emptyHint->SetActive(!sdk || sdk->facebookRankList.empty());
    if (!sdk || !itemPrefab) return;
    std::vector<FacebookUserInfo>& list = sdk->facebookRankList;
    std::stable_sort(list.begin(), list.end(), UserComparer{});
    shown_ = list;
    const auto faceless =
        std::count_if(shown_.begin(), shown_.end(),
                      [](const FacebookUserInfo& f) { return f.imageSource.empty(); });
    if (faceless > 0)
        eng::Log::Info("friends ranking: " + std::to_string(faceless) + " of " +
                       std::to_string(shown_.size()) +
                       " friends have no picture; they keep the default face");
    if (auto* crt = c->gameObject()->GetComponent<eng::RectTransform>())
        crt->sizeDelta.y = _rowHeight * static_cast<float>(shown_.size());
    // The list opens at its top.
    if (eng::Transform* vp = c->parent())
        if (auto* scroll = vp->gameObject()->GetComponent<eng::ScrollRect>()) {
            scroll->verticalNormalizedPosition = 1.f;
            scroll->ApplyPosition();
        }
    ShowWindow();
}

void FacebookRankLayer::LateUpdate() {
    ShowWindow();
}

void FacebookRankLayer::Window(int* first, int* end) const {
    const int n = static_cast<int>(shown_.size());
    *first = 0;
    *end = n;
    eng::Transform* c = content.get();
    auto* crt = c ? c->gameObject()->GetComponent<eng::RectTransform>() : nullptr;
    eng::Transform* vpT = c ? c->parent() : nullptr;
    auto* vp = vpT ? vpT->gameObject()->GetComponent<eng::RectTransform>() : nullptr;
    if (!crt || !vp || n == 0 || _rowHeight <= 0) return;
    eng::Vec4 cr = crt->CanvasRect(), vr = vp->CanvasRect();
    if (cr.w <= 0) return;
    // Canvas units to rows: the content is one row height per friend.
    const float perUnit = static_cast<float>(n) / cr.w;
    const float top = ((cr.y + cr.w) - (vr.y + vr.w)) * perUnit;  // rows scrolled past
    const float seen = vr.w * perUnit;
    *first = std::clamp(static_cast<int>(std::floor(top)) - 1, 0, n);
    *end = std::clamp(static_cast<int>(std::ceil(top + seen)) + 1, *first, n);
}

void FacebookRankLayer::ShowWindow() {
    eng::Transform* c = content.get();
    if (!c || !itemPrefab || shown_.empty()) return;
    int first = 0, end = 0;
    Window(&first, &end);
    if (first == first_ && end == end_) return;
    first_ = first;
    end_ = end;
    // Rows whose place left the window take the places that came into it.
    // `free` points into rows_, which grows by at most the window here.
    rows_.reserve(rows_.size() + static_cast<size_t>(end - first));
    std::vector<Row*> free;
    std::vector<bool> covered(static_cast<size_t>(end - first), false);
    for (Row& r : rows_) {
        if (!r.go) continue;
        if (r.place >= first && r.place < end)
            covered[static_cast<size_t>(r.place - first)] = true;
        else
            free.push_back(&r);
    }
    for (int place = first; place < end; ++place) {
        if (covered[static_cast<size_t>(place - first)]) continue;
        Row* row = nullptr;
        if (!free.empty()) {
            row = free.back();
            free.pop_back();
        } else {
            eng::GameObject* go = eng::Instantiate(itemPrefab, c);
            if (!go) return;
            go->transform()->setLocalPosition(eng::Vec3(0.f));
            go->transform()->setLocalScale(eng::Vec3(1.f));
            rows_.push_back({go, -1});
            row = &rows_.back();
        }
        Fill(*row, place);
    }
    for (Row* r : free) {
        if (r->go) r->go->SetActive(false);
        r->place = -1;
    }
}

void FacebookRankLayer::Fill(Row& row, int place) {
    eng::GameObject* go = row.go.get();
    if (!go) return;
    row.place = place;
    go->SetActive(true);
    // Rows are stacked from the top of the content, as a vertical layout would.
    if (auto* rt = go->GetComponent<eng::RectTransform>()) {
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 1.f};
        rt->anchoredPosition = {0.f, -_rowHeight * static_cast<float>(place)};
    }
    auto* item = go->GetComponent<FacebookRankItem>();
    if (!item) return;
    const FacebookUserInfo& f = shown_[static_cast<size_t>(place)];
    item->ShowFriend(place, f);
}

void FacebookRankLayer::CloseBtnCallback() {
    gameObject()->SetActive(false);
}

// ---- dialogs --------------------------------------------------------------------------

void FacebookDialog::OnEnable() {
    // The request is static and would go out without a manager; the check limits it to when one
    // exists.
    if (GameSDKManager::share) GameSDKManager::FacebookGetFriendsScore();
}

void FacebookDialog::LikeBtnCallback() {
    if (GameSDKManager::share) GameSDKManager::FacebookLike();
}

void FacebookDialog::RankBtnCallback() {
    if (facebookRankingLayer) facebookRankingLayer->SetActive(true);
}

void FacebookDialog::CloseBtnCallback() {
    gameObject()->SetActive(false);
}

void GoogleDialog::LikeBtnCallback() {
    if (GameSDKManager::share) GameSDKManager::GoogleLike();
}

void GoogleDialog::ShareBtnCallback() {
    if (GameSDKManager::share) GameSDKManager::GoogleShare();
}

void GoogleDialog::RankBtnCallback() {
    if (GameSDKManager::share) GameSDKManager::GoogleLB();
}

void GoogleDialog::CloseBtnCallback() {
    gameObject()->SetActive(false);
}

}  // namespace swish
