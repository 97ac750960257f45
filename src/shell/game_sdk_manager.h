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
};

}  // namespace swish
