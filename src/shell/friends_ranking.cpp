#include "shell/friends_ranking.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/json_reader.h"

namespace swish {

namespace {

// Insertion order matters: the first member of a root object is the one the sender wrote first.
using Json = nlohmann::ordered_json;

const Json* Member(const Json* j, const char* key) {
    if (!j || !j->is_object()) return nullptr;
    auto it = j->find(key);
    return it == j->end() ? nullptr : &*it;
}

std::string TextOf(const Json* j) { return j && j->is_string() ? j->get<std::string>() : std::string(); }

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
        return std::isfinite(v) && v == std::trunc(v) && v >= lo && v <= hi ? static_cast<int>(v) : 0;
    }
    return 0;
}

// The root's first element (an array) or first member's value (an object).
const Json* FirstOf(const Json& root) {
    if ((root.is_array() || root.is_object()) && !root.empty()) return &*root.begin();
    return nullptr;
}

std::optional<Json> Parse(const std::string& payload, std::string* why) { return eng::ReadOrderedJson(payload, why); }

}  // namespace

int UserComparer::Compare(const FacebookUserInfo& x, const FacebookUserInfo& y) {
    // Compared rather than subtracted: y - x overflows for scores far apart.
    return x.score > y.score ? -1 : x.score < y.score ? 1 : 0;
}

std::optional<std::vector<FacebookUserInfo>> ReadFriendsScores(const std::string& payload, std::string* why) {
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
        bool medal = index >= 0 && index < 3 && static_cast<size_t>(index) < rankSprites.size();
        rankImage->gameObject()->SetActive(medal);
        if (medal) rankImage->sprite = rankSprites[static_cast<size_t>(index)];
    }
    if (rankingText) rankingText->text = std::to_string(index + 1);
}

void FacebookRankItem::SetScore(int score) {
    if (scoreText) scoreText->text = std::to_string(score);
}

void FacebookRankItem::SetName(const std::string& name) {
    if (nameText) nameText->text = name;
}

void FacebookRankItem::downloadPicture(const std::string& url) { eng::StartCoroutine(this, Download(url)); }

eng::Routine FacebookRankItem::Download(std::string url) {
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
    GameSDKManager* sdk = GameSDKManager::share.get();
    if (_emptyHint) _emptyHint->SetActive(!sdk || sdk->facebookRankList.empty());
    if (!sdk || !itemPrefab) return;
    std::vector<FacebookUserInfo>& list = sdk->facebookRankList;
    std::stable_sort(list.begin(), list.end(), UserComparer{});
    if (auto* crt = c->gameObject()->GetComponent<eng::RectTransform>())
        crt->sizeDelta.y = _rowHeight * static_cast<float>(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const FacebookUserInfo& f = list[i];
        eng::GameObject* row = eng::Instantiate(itemPrefab, c);
        if (!row) continue;
        row->transform()->setLocalPosition(eng::Vec3(0.f));
        row->transform()->setLocalScale(eng::Vec3(1.f));
        // Rows are stacked from the top of the content, as a vertical layout would.
        if (auto* rt = row->GetComponent<eng::RectTransform>()) {
            rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 1.f};
            rt->anchoredPosition = {0.f, -_rowHeight * static_cast<float>(i)};
        }
        auto* item = row->GetComponent<FacebookRankItem>();
        if (!item) continue;
        item->SetRanking(static_cast<int>(i));
        item->SetName(f.name);
        item->SetScore(f.score);
        item->downloadPicture(f.imageSource);
    }
}

void FacebookRankLayer::CloseBtnCallback() { gameObject()->SetActive(false); }

// ---- dialogs --------------------------------------------------------------------------

void FacebookDialog::OnEnable() {
    if (GameSDKManager::share) GameSDKManager::FacebookGetFriendsScore();
}

void FacebookDialog::LikeBtnCallback() {
    if (GameSDKManager::share) GameSDKManager::FacebookLike();
}

void FacebookDialog::RankBtnCallback() {
    if (facebookRankingLayer) facebookRankingLayer->SetActive(true);
}

void FacebookDialog::CloseBtnCallback() { gameObject()->SetActive(false); }

void GoogleDialog::LikeBtnCallback() {
    if (GameSDKManager::share) GameSDKManager::GoogleLike();
}

void GoogleDialog::ShareBtnCallback() {
    if (GameSDKManager::share) GameSDKManager::GoogleShare();
}

void GoogleDialog::RankBtnCallback() {
    if (GameSDKManager::share) GameSDKManager::GoogleLB();
}

void GoogleDialog::CloseBtnCallback() { gameObject()->SetActive(false); }

}  // namespace swish
