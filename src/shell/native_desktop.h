#pragma once
// A native side of our own for desktop runs: it answers the bridge's requests
// as a phone's native code would, so that video offers and relives work
// without a phone. Answers arrive on the frame after the request, through the
// native inbox, like messages from a real native side.

#include <cstddef>
#include <string>

namespace swish {

struct AdTimings;

/// Installs the desktop native side (true) or none (false: requests go nowhere). The stand-in
/// video plays for the time in assets/ads.json.
void InstallNativeSide(bool desktop);
/// The same with the stand-in video's timings given.
void InstallNativeSide(bool desktop, const AdTimings& timings);
/// True while the desktop side is installed.
bool NativeSideInstalled();

/// Friends for the desktop side's answers to "facebookGetScore" and "facebookGetUserInfo", from
/// JSON text: {"scores": <a friends-score payload>, "users": [<a user-info payload>, ...]}. Each
/// payload is sent as it stands. Without friends (and after InstallNativeSide(false)) those
/// requests get no answer. False, with `error` set, for text of another shape.
bool UseDesktopFriends(const std::string& jsonText, std::string* error);
/// The largest friends file read.
constexpr std::size_t kMaxFriendsFileBytes = 16u << 20;
/// The same from a file (--friends FILE): a regular file of at most kMaxFriendsFileBytes.
bool LoadDesktopFriends(const std::string& path, std::string* error);

}  // namespace swish
