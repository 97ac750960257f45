#pragma once
// The miss explainer: after the player misses, one short line over the court
// says what was off ("6 % short · 2° left") for two seconds; in practice the
// throw's arc and the arc that would have swished are drawn faintly beside
// each other. A player's setting, stored in the profile, for practice and for
// games apart (on in practice, off in games until the player says otherwise).
#include <vector>

#include "platform/core/object.h"
#include "shooting/shot_analysis.h"

namespace eng {
class Text;
}

namespace swish {

class MissTip : public eng::Component {
public:
    /// Profile keys of the setting, 1 = on.
    static constexpr const char* kPracticeKey = "Shot_Tips_Practice";
    static constexpr const char* kGamesKey = "Shot_Tips_Games";
    static bool Enabled(bool practice);

    eng::Handle<eng::Text> _tipText;
    /// Practice: also draw the arcs, and read the practice setting.
    bool _practice = false;
    float _showSeconds = 2.f;
    /// The last miss's analysis (for tools and tests).
    ThrowAnalysis last;

    void OnEnable() override;
    void Update() override;

private:
    void Show(const ThrowRecord& t);
    void DrawArcs(const ThrowRecord& t);
    void HideArcs();
    float left_ = 0.f;
    std::vector<eng::Handle<eng::GameObject>> dots_;
};

}  // namespace swish
