/*
 * Shows the intro before a set and the result after a tournament match. CSRoundPanel waits and
 * then tells the controller to play. CSGameOverLayer reads the set scores from the controller,
 * fills in its pictures and texts and records the sets in CSMatchCore; after a pause it advances
 * the bracket and returns to the menu scene. Recording has to come before advancing, because
 * DoGroup picks the winners from the recorded scores.
 */
#include "versus/cs_match_screens.h"

#include "platform/core/time.h"
#include "services/scene_flow.h"
#include "versus/championships_controller.h"
#include "versus/cs_match_core.h"

namespace swish {

// ---- the set intro ----------------------------------------------------------------------

void CSRoundPanel::OnEnable() {
    if (_roundText && _controller)
        _roundText->text = "Round " + std::to_string(_controller->Round());
    eng::StartCoroutine(this, Timer());
}

eng::Routine CSRoundPanel::Timer() {
    // WaitForSeconds counts scaled time, so multiplying by the scale cancels it: at a scale of 1.5
    // it waits 3 scaled seconds, which pass in 2 real ones.
    co_await eng::WaitForSeconds(2.f * eng::Time::timeScale);
    if (_controller) _controller->Play();
}

// ---- the game-over layer -----------------------------------------------------------------

namespace {
void Show(const eng::Handle<eng::Image>& img, const eng::Sprite& sprite) {
    if (!img) return;
    img->sprite = sprite;
    // The pictures swapped in may differ in size, so the image takes the size of the new one
    // instead of stretching it.
    img->SetNativeSize();
}
}  // namespace

void CSGameOverLayer::OnEnable() {
    ChampionshipsController* c = _controller.get();
    if (!c) return;
    bool win = c->IsPlayerWin();
    Show(_resultTag, win ? _victorySprite : _defeatSprite);
    if (_resultText) _resultText->text = win ? "VICTORY!" : "DEFEAT";
    CSOverInfo& winner = win ? _player : _competitor;
    if (winner._winTag) winner._winTag->gameObject()->SetActive(true);
    if (winner._winRect) winner._winRect->gameObject()->SetActive(true);
    if (winner._particle) winner._particle->Play();

    int playerSets = 0, competitorSets = 0;
    for (size_t k = 0; k < 3 && k < c->_scoreSets.size(); ++k) {
        const ScoreSet& s = c->_scoreSets[k];
        // A missing bar only skips the texts and colour; the set still counts below.
        ScoreBar* bar = k < _scoreBars.size() ? &_scoreBars[k] : nullptr;
        if (bar && bar->playerScoreText)
            bar->playerScoreText->text = std::to_string(s._playerScore);
        if (bar && bar->competitorScoreText)
            bar->competitorScoreText->text = std::to_string(s._competitorScore);
        if (s._playerScore == s._competitorScore) continue;  // a set not played counts for nobody
        bool mine = s._playerScore > s._competitorScore;
        CSOverInfo& side = mine ? _player : _competitor;
        // Cup k belongs to set k, so a player who wins the first and third sets gets cups 0 and 2.
        if (k < side._cupImage.size() && side._cupImage[k]) side._cupImage[k]->sprite = _cupSprite;
        // The other side's points of that set turn white.
        if (bar) {
            const eng::Handle<eng::Text>& loser =
                mine ? bar->competitorScoreText : bar->playerScoreText;
            if (loser) loser->color = eng::Color::White();
        }
        // Sets of 11:8, 7:11 and 11:5 leave playerSets at 2 and competitorSets at 1, and the text
        // below reads "1 : 2".
        ++(mine ? playerSets : competitorSets);
    }
    auto sets = [this](int n) {
        // A count without a picture gives an empty sprite instead of reading past the vector.
        return n >= 0 && static_cast<size_t>(n) < _scoreSprites.size()
                   ? _scoreSprites[static_cast<size_t>(n)]
                   : eng::Sprite{};
    };
    Show(_playerWin, sets(playerSets));
    Show(_competitorWin, sets(competitorSets));
    // Read as on the screen: the competitor on the left, the player on the right.
    if (_setsText)
        _setsText->text = std::to_string(competitorSets) + " : " + std::to_string(playerSets);

    CSMatchCore* core = CSMatchCore::Live();
    if (core && _competitorNameText && core->Competitor())
        _competitorNameText->text = core->Competitor()->name;
    // Once the bracket has moved on, MyselfGroup is the next stage's pairing, and recording again
    // would write this match's score there.
    if (core && !recorded_) core->RecordMatch(playerSets, competitorSets);
    eng::StartCoroutine(this, ReturnMenu());
}

eng::Routine CSGameOverLayer::ReturnMenu() {
    co_await eng::WaitForSeconds(3.f * eng::Time::timeScale);
    if (!recorded_) {
        // Set before DoGroup so that showing the layer again cannot push the tournament on a
        // second stage.
        recorded_ = true;
        if (CSMatchCore* core = CSMatchCore::Live()) core->DoGroup();
    }
    if (GameSceneManager::share) GameSceneManager::share->GotoMainMenuScene(MenuType::CSMath);
}

}  // namespace swish
