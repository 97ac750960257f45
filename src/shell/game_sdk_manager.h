#pragma once
// The bridge to the device's native platform code. Every outgoing request is
// built with its method name and arguments and goes through CallAndroid, the
// single exit; what happens there is chosen by the program (nothing, or a
// native side of our own), and every request can be logged.
#include <string>
#include <variant>
#include <vector>

#include "platform/core/object.h"

namespace swish {

using BridgeArg = std::variant<int, float, bool, std::string>;
using BridgeArgs = std::vector<BridgeArg>;

class GameSDKManager : public eng::Component {
public:
    static eng::Handle<GameSDKManager> share;
    GameSDKManager() { share = this; }

    /// The single exit of every outgoing request.
    static void CallAndroid(const std::string& method, const BridgeArgs& args);
    /// {"method":...,"args":[...]} for one request.
    static std::string RequestJson(const std::string& method, const BridgeArgs& args);

    static void googleUploadLB(int data, int index);
    /// Asks whether a rewarded video is available; the answer sets `hasVideo`.
    static void CheckHasVideo();
    /// Plays a rewarded video: `type` 1 the reward center's video, 2 a relive of `reward` balls or
    /// seconds.
    static void ShowVideo(int type, int reward);
    /// Analytics: a custom event with a value (`du` is always 1).
    static void UmengOnEventValue(const std::string& id, const std::string& key,
                                  const std::string& value, int du);
    /// Analytics: a level ("arcade_0", "challenge_3", ...) started or finished.
    static void UmengStartLv(const std::string& level);
    static void UmengFinishLv(const std::string& level);

    /// A rewarded video is available (set only by the native side's answer).
    bool hasVideo = false;
    bool HasVideo() const { return hasVideo; }
    /// `hasVideo` of the bridge, false when there is none.
    static bool VideoAvailable() { return share && share->hasVideo; }
};

}  // namespace swish
