#pragma once
// The tournament bracket, carried on the shared-state object for the length of
// a tournament so that it survives the scene loads between its matches. The
// bracket itself (groups, rounds, results) comes with the tournament.
#include "platform/core/object.h"

namespace swish {

class CSMatchCore : public eng::Component {
public:
    static eng::Handle<CSMatchCore> share;
    CSMatchCore() { share = this; }
};

}  // namespace swish
