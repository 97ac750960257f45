#include "shell/game_sdk_manager.h"

#include <nlohmann/json.hpp>

#include "platform/services/automation.h"

namespace swish {

eng::Handle<GameSDKManager> GameSDKManager::share;

std::string GameSDKManager::RequestJson(const std::string& method, const BridgeArgs& args) {
    nlohmann::json a = nlohmann::json::array();
    for (const auto& v : args) std::visit([&](const auto& x) { a.push_back(x); }, v);
    nlohmann::ordered_json out;
    out["method"] = method;
    out["args"] = a;
    return out.dump();
}

void GameSDKManager::CallAndroid(const std::string& method, const BridgeArgs& args) {
    eng::NativeOutbox::Send(method, RequestJson(method, args));
}

void GameSDKManager::googleUploadLB(int data, int index) { CallAndroid("googleUploadLB", {data, index}); }

}  // namespace swish
