#include "versus/cs_match_core.h"

namespace swish {
eng::Handle<CSMatchCore> CSMatchCore::share;
}
