#pragma once
// Every sound of the game, synthesised once at first use: ball impacts, crowd
// cheers, interface blips, match signals and the two music loops. The sound
// players take their clips from here; each clip is named after its accessor
// (plus the index for variants, e.g. "cheers3"), so a log of played clips reads
// as the game's own vocabulary.
#include <vector>

#include "platform/audio/audio.h"

namespace swish {

class SoundBank {
public:
    /// The bank of this run, built on first call (well under a second).
    static const SoundBank& Get();
    /// Builds every clip. Deterministic: two banks hold the same samples.
    SoundBank();

    // Ball impacts, played on each ball's own source (one variant picked at random).
    /// A basketball bouncing on a hardwood floor (3 variants).
    const std::vector<eng::ClipRef>& ballImpactFloor() const { return ballImpactFloor_; }
    /// The swish of the net as the ball drops through (2 variants).
    const std::vector<eng::ClipRef>& ballImpactNet() const { return ballImpactNet_; }
    /// The metal clank of the rim (3 variants).
    const std::vector<eng::ClipRef>& ballImpactRing() const { return ballImpactRing_; }
    /// The thud of the backboard (2 variants).
    const std::vector<eng::ClipRef>& ballImpactHoop() const { return ballImpactHoop_; }

    /// Crowd cheers rising with the goal streak; index 3 is the loudest.
    const std::vector<eng::ClipRef>& cheers() const { return cheers_; }
    /// Opponent search: 0 the search starts, 1 an opponent is found, 2 the rolling tick.
    const std::vector<eng::ClipRef>& finding() const { return finding_; }
    /// Page-turn whooshes: 0 to the front, 1 to the back.
    const std::vector<eng::ClipRef>& jump() const { return jump_; }

    eng::ClipRef button() const { return button_; }          ///< interface click
    eng::ClipRef countDown() const { return countDown_; }    ///< one countdown step
    eng::ClipRef victory() const { return victory_; }        ///< short fanfare
    eng::ClipRef defeat() const { return defeat_; }          ///< sad descending phrase
    eng::ClipRef fightBegin() const { return fightBegin_; }  ///< gong that opens a match
    eng::ClipRef timeOut() const { return timeOut_; }        ///< end-of-time buzzer
    eng::ClipRef hoopBonus() const { return hoopBonus_; }    ///< sparkly chime of a bonus offer
    eng::ClipRef shootBall() const { return shootBall_; }    ///< throw whoosh
    eng::ClipRef miss() const { return miss_; }              ///< the player's shot missed
    eng::ClipRef comboFire() const { return comboFire_; }    ///< fire whoosh with a rising tone
    eng::ClipRef getCoin() const { return getCoin_; }        ///< coin ding
    eng::ClipRef rest() const { return rest_; }              ///< soft whistle between games
    eng::ClipRef slide() const { return slide_; }            ///< slide whistle
    eng::ClipRef timeAlert() const { return timeAlert_; }    ///< double beep of the last seconds

    /// Main music loop (menus and matches): upbeat, drums, bass and melody.
    eng::ClipRef bmgMain() const { return bmgMain_; }
    /// Music loop while an opponent is searched for: tenser.
    eng::ClipRef bmgSearching() const { return bmgSearching_; }

    /// Every clip of the bank, one-shots first, then the two music loops.
    std::vector<eng::ClipRef> All() const;

private:
    std::vector<eng::ClipRef> ballImpactFloor_, ballImpactNet_, ballImpactRing_, ballImpactHoop_;
    std::vector<eng::ClipRef> cheers_, finding_, jump_;
    eng::ClipRef button_, countDown_, victory_, defeat_, fightBegin_, timeOut_, hoopBonus_,
        shootBall_, miss_, comboFire_, getCoin_, rest_, slide_, timeAlert_;
    eng::ClipRef bmgMain_, bmgSearching_;
};

}  // namespace swish
