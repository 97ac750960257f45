#include "platform/services/automation.h"
namespace swish {
void RegisterTournamentAutoplay() {}
}
