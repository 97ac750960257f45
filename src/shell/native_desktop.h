#pragma once
// A native side of our own for desktop runs: it answers the bridge's requests
// as a phone's native code would, so that video offers and relives work
// without a phone. Answers arrive on the frame after the request, through the
// native inbox, like messages from a real native side.

namespace swish {

struct AdTimings;

/// Installs the desktop native side (true) or none (false: requests go nowhere). The stand-in
/// video plays for the time in assets/ads.json.
void InstallNativeSide(bool desktop);
/// The same with the stand-in video's timings given.
void InstallNativeSide(bool desktop, const AdTimings& timings);
/// True while the desktop side is installed.
bool NativeSideInstalled();

}  // namespace swish
