#pragma once
// Time stamps of the program's start-up, for finding what makes it slow and for
// the start-up benchmark: with SWISH_STARTUP_TRACE set in the environment, each
// mark prints one line on standard error,
//   [swish] start-up: <what> at <ms since main> ms (clock <steady clock ms>, cpu <ms>, rss <MB>)
// where the clock is the system's monotonic clock, comparable across processes, cpu the
// processor time of all the process's threads since exec and rss its resident memory.
namespace eng::startup {

/// Prints the mark when tracing is on; costs a branch when it is off.
void Mark(const char* what);
/// Whether marks are kept (tracing is on, or the page's timeline takes them): marks that
/// cost work to find are looked for only then.
bool Tracing();

}  // namespace eng::startup
