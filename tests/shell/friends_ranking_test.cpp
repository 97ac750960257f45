// The friends ranking as the menu builds it: the JSON messages through the
// native inbox, the rows best first with medals, pictures downloaded from a
// local server, the two social dialogs and the desktop side's friends file.
#include "shell/friends_ranking.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/services/automation.h"
#include "platform/ui/widgets.h"
#include "scenes/menu_social.h"
#include "scenes/ui_kit.h"
#include "services/ad_manager.h"
#include "services/game_sdk_manager.h"
#include "shell/native_desktop.h"
#include "support/engine_fixture.h"
#include "support/http_server.h"

using namespace swish;
using eng::GameObject;

namespace {

// The scores are out of order on purpose: 80, 120, 95, 10. Message order is Ann, Bob, Cid, Dee,
// while the rows must read Bob, Cid, Ann, Dee, so a test can tell which of the two it sees.
const char* kFourFriends =
    R"([{"data":[{"user":{"id":"1","name":"Ann"},"score":80},{"user":{"id":"2","name":"Bob"},"score":120},)"
    R"({"user":{"id":"3","name":"Cid"},"score":95},{"user":{"id":"4","name":"Dee"},"score":10}]}])";

// Builds a user info message for one friend. The id and url are pasted in unescaped, so neither
// may hold a quote or a backslash.
std::string Info(const std::string& id, const std::string& url) {
    return R"([{"id":")" + id + R"(","picture":{"data":{"url":")" + url + R"("}}}])";
}

// What a row shows on screen, copied out as plain values. The defaulted comparison lets a test
// compare whole lists at once.
struct Row {
    std::string rank, name, score;
    bool medal;
    std::string medalSprite;
    bool operator==(const Row&) const = default;
};

// Builds the social part of the menu on a bare canvas with a live GameSDKManager. Tests feed
// messages in through the inbox, or straight to the manager, and read the results from the
// manager's list, from the rows on screen and from the calls logged on the way out.
class FriendsRankingTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        eng::Screen::width = 640;
        eng::Screen::height = 960;
        // The hook is in place before the bridge and the dialogs exist, so nothing they send is
        // missed. It captures this fixture, which is why TearDown has to remove it.
        eng::NativeOutbox::log = [this](const std::string& l) { sent.push_back(l); };
        GameObject* go = GameObject::Create("GameSDKManager");
        sdk = go->AddComponent<GameSDKManager>();
        GameObject::DontDestroyOnLoad(go);
        canvas = ui::RootCanvas()->transform();
        GameObject* main = ui::Node(canvas, "MainMenuPanel", {0, 0}, {640, 960});
        BuildMenuSocial(canvas, main->transform(), {});
        // One frame lets the new components start before a test touches them.
        Frames(1);
    }
    void TearDown() override {
        InstallNativeSide(false);
        // A message sent after the fixture is gone would otherwise be written into a destroyed
        // vector.
        eng::NativeOutbox::log = nullptr;
        EngineTest::TearDown();
    }

    // The path starts below the canvas and must exist, since the result is used without a check.
    GameObject* Find(const std::string& path) { return canvas->Find(path)->gameObject(); }
    GameObject* Layer() { return Find("FacebookRankLayer"); }
    // Switching off first makes an already open layer go through its opening again. The frame
    // afterwards lets the rows be built and destroyed ones leave.
    void OpenRanking() {
        Layer()->SetActive(false);
        Layer()->SetActive(true);
        Frames(1);
    }
    // Reads the rows in child order and skips hidden ones. With a short list that order is the
    // ranking; once rows are reused for other places it need not be, so the long list test sorts
    // them by rank.
    std::vector<Row> Rows() {
        std::vector<Row> out;
        for (eng::Transform* r :
             Find("FacebookRankLayer/RankViewport/RankContent")->transform()->children()) {
            if (!r->gameObject()->activeInHierarchy()) continue;
            auto* item = r->gameObject()->GetComponent<FacebookRankItem>();
            // The sprite is read only while the medal shows, so a picture left on a hidden medal
            // makes no difference to the comparison.
            out.push_back(
                {item->rankingText->text, item->nameText->text, item->scoreText->text,
                 item->rankImage->gameObject()->activeSelf(),
                 item->rankImage->gameObject()->activeSelf() ? item->rankImage->sprite.name : ""});
        }
        return out;
    }
    // Counts logged calls of one method. The quotes around the name are part of the search, so a
    // longer method name with the same beginning does not count.
    int Sent(const std::string& method) const {
        int n = 0;
        for (auto& l : sent) n += l.find("\"method\":\"" + method + "\"") != std::string::npos;
        return n;
    }
    // Flattens the manager's list to "id:name:score" in list order, for example "1:N:4". Pictures
    // are left out, so tests check those separately.
    std::vector<std::string> Ids() const {
        std::vector<std::string> ids;
        for (auto& f : sdk->facebookRankList)
            ids.push_back(f.id + ":" + f.name + ":" + std::to_string(f.score));
        return ids;
    }

    GameSDKManager* sdk = nullptr;
    eng::Transform* canvas = nullptr;
    // Logged calls add up over a test, so a test that wants the count for one step clears this
    // first.
    std::vector<std::string> sent;
};

TEST_F(FriendsRankingTest, RowsAreBestFirstWithMedalsOnTheTopThree) {
    OpenRanking();
    EXPECT_TRUE(Rows().empty());
    EXPECT_TRUE(Find("FacebookRankLayer/RankEmpty")->activeSelf()) << "nobody to list yet";
    ASSERT_TRUE(eng::NativeInbox::Deliver("OnMessageFacebookGetScore", kFourFriends));
    // One picture request per friend, in the order of the message.
    EXPECT_EQ(Sent("facebookGetUserInfo"), 4);
    // The first request is for Ann, id 1, who leads the message but is third by score: requests go
    // out before any ranking matters.
    EXPECT_NE(sent[0].find("[\"1\"]"), std::string::npos);
    OpenRanking();
    const std::vector<Row> expected = {{"1", "Bob", "120", true, "circle_gold"},
                                       {"2", "Cid", "95", true, "circle_gray"},
                                       {"3", "Ann", "80", true, "circle_orange"},
                                       {"4", "Dee", "10", false, ""}};
    EXPECT_EQ(Rows(), expected);
    EXPECT_FALSE(Find("FacebookRankLayer/RankEmpty")->activeSelf());
    // Opening again rebuilds the rows rather than adding to them.
    OpenRanking();
    OpenRanking();
    EXPECT_EQ(Rows(), expected);
    // The child count includes hidden rows, which Rows() would skip. Exactly 4 after a further
    // frame means the rows of the earlier openings are really gone.
    Frames(1);
    EXPECT_EQ(Find("FacebookRankLayer/RankViewport/RankContent")->transform()->childCount(), 4);
}

// A list of any length: only the rows around the viewport exist, scrolling hands them to the
// places that come into view, scores are grouped like money, and friends without a picture
// are not each a warning.
TEST_F(FriendsRankingTest, ALongListBuildsWhatShowsAndScrollsToEveryPlace) {
    std::string payload = R"([{"data":[)";
    // Friend i scores i * 1001, so the best is the last one sent: F499 with 499,499. Place p,
    // counted from 0, then belongs to friend 499 - p, which lets the checks below work out who
    // belongs where.
    const int n = 500;
    for (int i = 0; i < n; ++i)
        payload += std::string(i ? "," : "") + R"({"user":{"id":")" + std::to_string(i) +
                   R"(","name":"F)" + std::to_string(i) + R"("},"score":)" +
                   std::to_string(i * 1001) + "}";
    payload += "]}]";
    ASSERT_TRUE(eng::NativeInbox::Deliver("OnMessageFacebookGetScore", payload));
    // A marker in the log. If it is still the last entry after the rows are built, nothing was
    // logged in between.
    eng::Log::Warning("before the ranking");
    OpenRanking();
    Frames(2);
    EXPECT_EQ(eng::Log::last(), "before the ranking") << "no warning per friend without a picture";
    eng::Transform* content = Find("FacebookRankLayer/RankViewport/RankContent")->transform();
    auto* scroll = Find("FacebookRankLayer/RankViewport")->GetComponent<eng::ScrollRect>();
    // Checks that the rows run without a gap from firstRank to lastRank, and that each active one
    // has the position and the friend of its rank. Rank 250, for example, is place 249, at y =
    // -24900, and shows F250.
    auto check = [&](const std::string& firstRank, const std::string& lastRank) {
        std::vector<Row> rows = Rows();
        ASSERT_FALSE(rows.empty());
        EXPECT_LE(content->childCount(), 12) << "rows for the viewport, not for the list";
        // Reused rows keep their child index while their rank changes, so they are put in order
        // before neighbours are compared.
        std::sort(rows.begin(), rows.end(),
                  [](const Row& a, const Row& b) { return std::stoi(a.rank) < std::stoi(b.rank); });
        EXPECT_EQ(rows.front().rank, firstRank);
        EXPECT_EQ(rows.back().rank, lastRank);
        for (size_t k = 1; k < rows.size(); ++k)
            EXPECT_EQ(std::stoi(rows[k].rank), std::stoi(rows[k - 1].rank) + 1);
        for (eng::Transform* r : content->children()) {
            if (!r->gameObject()->activeSelf()) continue;
            auto* item = r->gameObject()->GetComponent<FacebookRankItem>();
            const int place = std::stoi(item->rankingText->text) - 1;
            // In its place, with its friend.
            EXPECT_FLOAT_EQ(r->gameObject()->GetComponent<eng::RectTransform>()->anchoredPosition.y,
                            -100.f * place);
            EXPECT_EQ(item->nameText->text, "F" + std::to_string(n - 1 - place));
        }
    };
    check("1", std::to_string(Rows().size()));
    EXPECT_EQ(Rows()[0].score, "499,499");
    // Zero is the bottom of the list. With 10 rows in view the first rank would be 500 + 1 - 10 =
    // 491; the count is read from the screen, so the test does not depend on the viewport's exact
    // height.
    scroll->verticalNormalizedPosition = 0.f;
    Frames(2);
    check(std::to_string(n + 1 - static_cast<int>(Rows().size())), "500");
    // Rows lie 100 units apart, so 500 of them take 50000. The middle, 25000, is where rank 250
    // ends, so that row must be in view whatever the viewport's height.
    scroll->verticalNormalizedPosition = 0.5f;
    Frames(2);
    std::vector<Row> middle = Rows();
    EXPECT_TRUE(
        std::any_of(middle.begin(), middle.end(), [](const Row& r) { return r.rank == "250"; }));
    // Reopened: at the top again.
    OpenRanking();
    Frames(1);
    check("1", std::to_string(Rows().size()));
}

TEST_F(FriendsRankingTest, ScoresCompareWithoutOverflow) {
    // The extremes are chosen because subtracting them does not fit an int: INT_MAX - INT_MIN
    // overflows, and so does 0 - INT_MIN. A negative result means the first argument is listed
    // first, so the higher score has to give one.
    FacebookUserInfo lo{"a", "", INT_MIN, ""}, hi{"b", "", INT_MAX, ""}, mid{"c", "", 0, ""};
    EXPECT_LT(UserComparer::Compare(hi, lo), 0);
    EXPECT_GT(UserComparer::Compare(lo, hi), 0);
    EXPECT_LT(UserComparer::Compare(mid, lo), 0);
    EXPECT_EQ(UserComparer::Compare(mid, mid), 0);
}

TEST_F(FriendsRankingTest, InfoMessagesFillThePictureOfTheFirstFriendWithThatId) {
    eng::NativeInbox::Deliver(
        "OnMessageFacebookGetScore",
        R"([{"data":[{"user":{"id":"7","name":"A"},"score":1},{"user":{"id":"7","name":"B"},"score":2}]}])");
    // Nobody has id 9, so the message must change nothing. The next one, for id 7, matches both
    // friends and may fill only the first.
    eng::NativeInbox::Deliver("OnMessageFacebookGetUserInfo", Info("9", "http://x/unknown.png"));
    EXPECT_EQ(sdk->facebookRankList[0].imageSource, "");
    EXPECT_EQ(sdk->facebookRankList[1].imageSource, "");
    eng::NativeInbox::Deliver("OnMessageFacebookGetUserInfo", Info("7", "http://x/a.png"));
    EXPECT_EQ(sdk->facebookRankList[0].imageSource, "http://x/a.png");
    EXPECT_EQ(sdk->facebookRankList[1].imageSource, "");
    // A new score message replaces the whole list: known pictures are gone until asked again.
    eng::NativeInbox::Deliver("OnMessageFacebookGetScore",
                              R"([{"data":[{"user":{"id":"7","name":"A"},"score":5}]}])");
    ASSERT_EQ(sdk->facebookRankList.size(), 1u);
    EXPECT_EQ(sdk->facebookRankList[0].score, 5);
    EXPECT_EQ(sdk->facebookRankList[0].imageSource, "");
}

TEST_F(FriendsRankingTest, MalformedScoreMessagesNeverThrowAndReadMissingMembersAsEmpty) {
    struct Case {
        const char* payload;
        std::vector<std::string> list;  // id:name:score; "kept" = the list before
    };
    // The text form of the friend put in the list before each payload. Seeing it afterwards means
    // the message was refused; seeing an empty list means it was read and held no friends.
    const std::vector<std::string> kept = {"k:Kept:3"};
    // Text that does not parse keeps the old list, while valid JSON of the wrong shape replaces it
    // with an empty one. Inside "data" each element becomes an entry, whatever its type, with
    // unreadable members empty or 0. A score of 12.0 counts as 12, but 12.5 and 99999999999, which
    // is beyond an int, read as 0. 1e400 does not fit a double, so the parser rejects the whole
    // text.
    const Case cases[] = {
        {"", kept},
        {"not json", kept},
        {R"([{"data":[)", kept},
        {"\xff\xfe", kept},
        {R"(["\xc3\x28"])", kept},
        {"[]", {}},
        {"{}", {}},
        {"42", {}},
        {R"("text")", {}},
        {"null", {}},
        {R"([{"data":{}}])", {}},
        {R"([{"data":"x"}])", {}},
        {R"([{"nodata":[]}])", {}},
        {R"([[1,2]])", {}},
        // A root object: its first member (in the sender's order) holds the data.
        {R"({"z":{"data":[{"user":{"id":"1","name":"N"},"score":4}]},"a":{"data":[]}})", {"1:N:4"}},
        {R"([{"data":[1, "x", null, [], {}]}])", {"::0", "::0", "::0", "::0", "::0"}},
        {R"([{"data":[{"user":{"id":5,"name":["n"]},"score":"12"}]}])", {"::0"}},
        {R"([{"data":[{"user":"u","score":12.5}]}])", {"::0"}},
        {R"([{"data":[{"user":{"id":"a"},"score":12.0}]}])", {"a::12"}},
        {R"([{"data":[{"user":{"id":"a"},"score":99999999999}]}])", {"a::0"}},
        {R"([{"data":[{"user":{"id":"a"},"score":-7}]}])", {"a::-7"}},
        {R"([{"data":[{"user":{"id":"a"},"score":1e400}]}])", kept},
    };
    for (const Case& c : cases) {
        sdk->facebookRankList = {{"k", "Kept", 3, ""}};
        sent.clear();
        // Empties the last log entry, so a "not JSON" found below was caused by this payload and
        // not by the one before.
        eng::Log::Warning("");
        ASSERT_NO_THROW(eng::NativeInbox::Deliver("OnMessageFacebookGetScore", c.payload))
            << c.payload;
        EXPECT_EQ(Ids(), c.list) << c.payload;
        if (c.list == kept) {
            EXPECT_NE(eng::Log::last().find("not JSON"), std::string::npos) << c.payload;
        }
        // A replaced list asks for one picture per entry, blank ids included, so five blank
        // entries mean five requests. A refused message asks for none.
        EXPECT_EQ(Sent("facebookGetUserInfo"), static_cast<int>(c.list == kept ? 0 : c.list.size()))
            << c.payload;
    }
}

// A payload nested past the limit is refused as a whole (nothing walks it): the list stays.
TEST_F(FriendsRankingTest, ADeeplyNestedMessageIsRefusedAndTheListKept) {
    ASSERT_TRUE(eng::NativeInbox::Deliver("OnMessageFacebookGetScore", kFourFriends));
    // The brackets balance, so this is valid JSON and depth is the sole reason to refuse it. The
    // second payload hides the same nesting in a friend's name, so a check of the outer levels
    // alone would let it through.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    const std::string inData =
        R"([{"data":[{"user":{"id":"9","name":)" + deep + R"(},"score":1}]}])";
    for (const std::string& payload : {deep, inData}) {
        eng::NativeInbox::Deliver("OnMessageFacebookGetScore", payload);
        EXPECT_EQ(Ids().size(), 4u);
        eng::NativeInbox::Deliver("OnMessageFacebookGetUserInfo", payload);
    }
    std::string why;
    // Calls the reader directly to see the reason, which the inbox does not hand back.
    EXPECT_FALSE(ReadFriendsScores(inData, &why));
    EXPECT_EQ(why, "nested deeper than 64 levels");
}

TEST_F(FriendsRankingTest, MalformedInfoMessagesNeverThrow) {
    struct Case {
        const char* payload;
        const char* picture;  // of friend "1" afterwards
    };
    // Three outcomes: a message that names no known friend leaves the picture alone, one that
    // names friend 1 without a usable url clears it, and a complete one sets it. As with scores, a
    // root object is read through its first member.
    const Case cases[] = {
        {"", "http://old/a.png"},
        {"nope", "http://old/a.png"},
        {"[]", "http://old/a.png"},
        {"{}", "http://old/a.png"},
        {"[1]", "http://old/a.png"},
        {R"([{"id":7}])", "http://old/a.png"},
        {R"([{"id":"2"}])", "http://old/a.png"},
        // The friend is known but the picture member is missing or of another type: no picture.
        {R"([{"id":"1"}])", ""},
        {R"([{"id":"1","picture":"p"}])", ""},
        {R"([{"id":"1","picture":{"data":{"url":5}}}])", ""},
        {R"({"first":{"id":"1","picture":{"data":{"url":"http://new/a.png"}}}})",
         "http://new/a.png"},
    };
    for (const Case& c : cases) {
        // The second friend has an empty id on purpose. A message with no readable id must not be
        // matched to that friend, so this picture has to stay the same in every case.
        sdk->facebookRankList = {{"1", "A", 1, "http://old/a.png"},
                                 {"", "B", 2, "http://old/b.png"}};
        ASSERT_NO_THROW(eng::NativeInbox::Deliver("OnMessageFacebookGetUserInfo", c.payload))
            << c.payload;
        EXPECT_EQ(sdk->facebookRankList[0].imageSource, c.picture) << c.payload;
        EXPECT_EQ(sdk->facebookRankList[1].imageSource, "http://old/b.png") << c.payload;
    }
}

// Random and broken payloads: valid messages cut, bytes flipped, members swapped for other
// types, and deep nesting. Nothing may throw, crash or trip a sanitizer.
TEST_F(FriendsRankingTest, TenThousandRandomPayloadsEndQuietly) {
    // The seed is fixed, so a payload that fails comes up again on the next run.
    std::mt19937 rng(1234);
    const std::string seeds[] = {kFourFriends, Info("2", "http://127.0.0.1:9/p.png"),
                                 R"({"a":{"data":[{"user":{"id":"1","name":"x"},"score":1}]}})"};
    const char* pieces[] = {
        "[",         "]",           "{",       "}",       ",",    ":",        "\"",
        "1",         "-",           "e9",      "null",    "true", "\"data\"", "\"user\"",
        "\"score\"", "\"picture\"", "\"url\"", "\\u0000", "\xc3", "\x80",     " "};
    auto draw = [&](size_t n) { return static_cast<size_t>(rng() % n); };
    // The five kinds of damage take turns, which gives 2000 payloads of each.
    for (int i = 0; i < 10000; ++i) {
        std::string p = seeds[draw(3)];
        switch (i % 5) {
            case 0:
                // The length may be anything from 0 to the full size, so both the empty and the
                // untouched text can occur.
                p = p.substr(0, draw(p.size() + 1));
                break;
            case 1:
                for (int k = 0; k < 4; ++k) p[draw(p.size())] = static_cast<char>(rng() & 0xff);
                break;
            case 2:
                // The pieces include lone bytes that are not valid UTF-8 and an escaped null
                // character, and may land at either end as well as inside.
                for (int k = 0; k < 6; ++k)
                    p.insert(draw(p.size() + 1), pieces[draw(std::size(pieces))]);
                break;
            case 3: {
                // Swap a value for one of another type, keeping the text valid JSON.
                const char* values[] = {
                    "1", "\"s\"", "null", "[]", "{}", "-1e308", "18446744073709551615", "[[[]]]"};
                // A key that is present has its first value swapped about half the time, so one
                // payload can carry several wrong types. The choices include numbers too large for
                // an int.
                for (const char* key : {"\"data\":", "\"user\":", "\"id\":", "\"score\":",
                                        "\"picture\":", "\"url\":"})
                    if (auto at = p.find(key); at != std::string::npos && draw(2)) {
                        size_t from = at + std::string(key).size();
                        size_t to = p.find_first_of(",}", from);
                        p.replace(from, (to == std::string::npos ? p.size() : to) - from,
                                  values[draw(8)]);
                    }
                break;
            }
            default: {
                // Now and then far deeper than any message: a reader that recursed would overflow
                // its stack.
                size_t depth = i % 500 == 4 ? 100000 : 1 + draw(200);
                // The ordinary depths of 1 to 200 fall on both sides of the 64 level limit. About
                // half the payloads close only half of their brackets, so both balanced and broken
                // nesting are tried.
                p = std::string(depth, '[') + (draw(2) ? p : "") +
                    std::string(draw(2) ? depth : depth / 2, ']');
                break;
            }
        }
        // The handlers are called directly, and both get the same text. The second one searches
        // whatever list the first has left, which may be empty or full of blank entries.
        ASSERT_NO_THROW(sdk->OnMessageFacebookGetScore(p));
        ASSERT_NO_THROW(sdk->OnMessageFacebookGetUserInfo(p));
    }
    // Still working afterwards.
    sdk->OnMessageFacebookGetScore(kFourFriends);
    EXPECT_EQ(sdk->facebookRankList.size(), 4u);
}

TEST_F(FriendsRankingTest, TheMainPanelOpensTheDialogsInFront) {
    for (const char* entry : {"Btn_Google", "Btn_Facebook"}) {
        // Whatever the panel manager brought to the front meanwhile.
        Find("MainMenuPanel")->transform()->SetAsLastSibling();
        eng::FindButton(entry)->Press();
        const std::string dialog =
            std::string(entry) == "Btn_Google" ? "GoogleDialog" : "FacebookDialog";
        EXPECT_TRUE(Find(dialog)->activeSelf()) << entry;
        // The last sibling is drawn in front. The dialog must be second to last and the ranking
        // layer last, so both have to move past the main panel that was just put in front.
        int n = canvas->childCount();
        EXPECT_EQ(Find(dialog)->transform()->GetSiblingIndex(), n - 2) << entry;
        EXPECT_EQ(Layer()->transform()->GetSiblingIndex(), n - 1)
            << "the ranking opens over the dialog";
    }
    // Two dialogs were opened, but only the Facebook one asks for scores.
    EXPECT_EQ(Sent("facebookGetScore"), 1);
}

TEST_F(FriendsRankingTest, DialogButtonsForwardToTheBridge) {
    GameObject* fb = Find("FacebookDialog");
    GameObject* g = Find("GoogleDialog");
    // Every opening of the Facebook dialog asks for the scores again.
    fb->SetActive(true);
    fb->SetActive(false);
    fb->SetActive(true);
    EXPECT_EQ(Sent("facebookGetScore"), 2);
    g->SetActive(true);
    struct Case {
        const char* button;
        const char* method;
    };
    // An empty method means that the button sends nothing, as with Btn_FacebookShare.
    const Case cases[] = {{"Btn_FacebookLike", "facebookLike"},
                          {"Btn_FacebookShare", ""},
                          {"Btn_GoogleLike", "googleLike"},
                          {"Btn_GoogleShare", "googleShare"},
                          {"Btn_GoogleRank", "googleLB"}};
    for (const Case& c : cases) {
        sent.clear();
        eng::Button* b = eng::FindButton(c.button);
        ASSERT_TRUE(b) << c.button;
        b->Press();
        if (*c.method) {
            // The log was cleared before the press, so a size of 1 also rules out any further call
            // besides the expected one.
            ASSERT_EQ(sent.size(), 1u) << c.button;
            EXPECT_EQ(Sent(c.method), 1) << c.button;
        } else {
            EXPECT_TRUE(sent.empty()) << c.button;
        }
    }
    // The rank button opens the layer inside the game; the buttons below then close the ranking
    // and both dialogs.
    eng::FindButton("Btn_FacebookRank")->Press();
    EXPECT_TRUE(Layer()->activeSelf());
    for (const char* close : {"Btn_RankClose", "Btn_FacebookClose", "Btn_GoogleClose"})
        eng::FindButton(close)->Press();
    EXPECT_FALSE(Layer()->activeSelf());
    EXPECT_FALSE(fb->activeSelf());
    EXPECT_FALSE(g->activeSelf());
}

// Pictures come from a server the test starts on a local port.
class RankPictureTest : public FriendsRankingTest {
protected:
    // "/gone.png" gets no route, and the failure test relies on that for its 404. The slow answer
    // takes 300 ms, long enough for a test to close the ranking before it arrives.
    void SetUp() override {
        FriendsRankingTest::SetUp();
        server.Route("/bob.png", test_http::Answer(200, test_http::Png(4, 4)));
        test_http::Response slow = test_http::Answer(200, test_http::Png(4, 4));
        slow.delayMs = 300;
        server.Route("/slow.png", slow);
    }
    /// Runs frames until `done` holds (each frame as the game runs it).
    bool FramesUntil(const std::function<bool()>& done, int maxFrames = 5000) {
        // The condition is tested before each frame and once more at the end. The short sleep
        // gives the download real time to progress; with the default limit the wait lasts at least
        // 10 seconds before it gives up.
        for (int i = 0; i < maxFrames && !done(); ++i) {
            Frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return done();
    }
    // The row is a child index and must exist. It equals the place in the ranking in these tests,
    // where the list is short enough to need no reused rows.
    eng::Image* Head(int row) {
        eng::Transform* content = Find("FacebookRankLayer/RankViewport/RankContent")->transform();
        return content->GetChild(row)
            ->gameObject()
            ->GetComponent<FacebookRankItem>()
            ->headImage.get();
    }
    // A member of the fixture, so it is still there while TearDown runs and is destroyed after it.
    test_http::Server server;
};

TEST_F(RankPictureTest, APictureReplacesTheTemplatesAndAFailureLeavesIt) {
    eng::NativeInbox::Deliver("OnMessageFacebookGetScore", kFourFriends);
    // Id 2 is Bob, who ranks first and so is row 0. Id 3 is Cid, row 1, whose picture fails. The
    // other two have no picture address at all.
    eng::NativeInbox::Deliver("OnMessageFacebookGetUserInfo", Info("2", server.Url("/bob.png")));
    eng::NativeInbox::Deliver("OnMessageFacebookGetUserInfo", Info("3", server.Url("/gone.png")));
    eng::Log::Warning("");
    OpenRanking();
    // Nothing waits for the network: the rows are there at once, with the template's picture.
    EXPECT_EQ(Head(0)->sprite.name, "icon_user");
    ASSERT_TRUE(FramesUntil([&] { return Head(0)->sprite.texture != nullptr; }));
    EXPECT_EQ(Head(0)->sprite.texture->width, 4);
    // The sprite covers the whole 4 by 4 picture and has its pivot in the centre.
    EXPECT_EQ(Head(0)->sprite.rect, eng::Vec4(0, 0, 4, 4));
    EXPECT_EQ(Head(0)->sprite.pivot, eng::Vec2(0.5f, 0.5f));
    ASSERT_TRUE(FramesUntil([&] { return eng::Log::last().find("404") != std::string::npos; }));
    // Searching from position 0 only, rfind returns 0 just when the text starts with "error :".
    EXPECT_EQ(eng::Log::last().rfind("error :", 0), 0u) << eng::Log::last();
    for (int row : {1, 2, 3}) {
        EXPECT_EQ(Head(row)->sprite.name, "icon_user") << row;
        EXPECT_FALSE(Head(row)->sprite.texture) << row;
    }
}

TEST_F(RankPictureTest, ARowClosedBeforeItsPictureArrivesIsLeftAlone) {
    eng::NativeInbox::Deliver("OnMessageFacebookGetScore",
                              R"([{"data":[{"user":{"id":"1","name":"A"},"score":1}]}])");
    eng::NativeInbox::Deliver("OnMessageFacebookGetUserInfo", Info("1", server.Url("/slow.png")));
    OpenRanking();
    // The slow answer is still on its way here, so the row that asked for it goes before its
    // picture comes.
    Layer()->SetActive(false);
    // Reopened meanwhile: the old row is destroyed, the new one asks again.
    Layer()->SetActive(true);
    Frames(1);
    ASSERT_TRUE(FramesUntil([&] { return Head(0)->sprite.texture != nullptr; }));
    // Long enough for the first request's answer too, had it been sent before it was dropped.
    std::this_thread::sleep_for(std::chrono::milliseconds(350));
    Frames(2);
    EXPECT_EQ(Find("FacebookRankLayer/RankViewport/RankContent")->transform()->childCount(), 1);
}

TEST_F(FriendsRankingTest, TheDesktopSideAnswersFromAFriendsFile) {
    std::string err;
    // The file holds the score message as "scores" and a list of user info messages as "users", in
    // the same form the inbox takes. Bob and Dee have no entry there.
    ASSERT_TRUE(UseDesktopFriends(std::string(R"({"scores":)") + kFourFriends + R"(,"users":[)" +
                                      Info("1", "http://h/ann.png") + "," +
                                      Info("3", "http://h/cid.png") + "]}",
                                  &err))
        << err;
    InstallNativeSide(true, AdTimings{});
    // Opening the dialog sends the score request. The frames after it give the answers time to
    // arrive, first the scores and then the pictures asked for because of them.
    Find("FacebookDialog")->SetActive(true);
    Frames(3);
    ASSERT_EQ(sdk->facebookRankList.size(), 4u);
    // The ranking was never opened, so the list is in message order: Ann, Bob, Cid. Bob's picture
    // stays empty because the file has none for him.
    EXPECT_EQ(sdk->facebookRankList[0].imageSource, "http://h/ann.png");
    EXPECT_EQ(sdk->facebookRankList[1].imageSource, "");
    EXPECT_EQ(sdk->facebookRankList[2].imageSource, "http://h/cid.png");

    // Refused in turn: empty text, a root that is not an object, a missing "scores", and a "users"
    // that is not a list.
    const char* bad[] = {"", "[]", R"({"users":[]})", R"({"scores":[],"users":{}})"};
    for (const char* text : bad) EXPECT_FALSE(UseDesktopFriends(text, &err)) << text;
    // Without friends the requests go unanswered.
    InstallNativeSide(false);
    InstallNativeSide(true, AdTimings{});
    // Emptied first, so that any answer to the request would show up as an entry.
    sdk->facebookRankList.clear();
    GameSDKManager::FacebookGetFriendsScore();
    Frames(3);
    EXPECT_TRUE(sdk->facebookRankList.empty());
}

}  // namespace
