#pragma once
// Tells the player on screen, once per run, that the profile cannot be written
// (a read-only file or folder): the game plays, but nothing it changes is kept.
#include "platform/core/object.h"

namespace swish {

class ProfileNotice : public eng::Component {
public:
    void Start() override;
    /// Whether the notice was shown in this run.
    static bool shown;
};

}  // namespace swish
