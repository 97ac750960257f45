#pragma once
// The challenge ladder and the missions from the command line: --play challenge,
// --autoplay challenge (the bot plays on from the saved checkpoint until a level
// is failed) and --autoplay mission:N (the bot starts mission N from the mission
// list and plays it to its success or failure screen). Each bot prints one JSON
// line and ends the run.
namespace swish {

void RegisterChallengeAutoplay();

}  // namespace swish
