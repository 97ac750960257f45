/*
 * Turns bridge calls into one line of JSON and hands it to the native outbox together with the
 * method name. The named requests only fix the method string and the order of the arguments, which
 * are sent without names, so a receiver has to read them by position.
 */
#include "shell/game_sdk_manager.h"

#include <nlohmann/json.hpp>

#include "platform/services/automation.h"

namespace swish {

eng::Handle<GameSDKManager> GameSDKManager::share;

std::string GameSDKManager::RequestJson(const std::string& method, const BridgeArgs& args) {
    nlohmann::json a = nlohmann::json::array();
    // Visiting keeps the JSON type of an argument: showVideo with 2 and 5 gives "args":[2,5],
    // while a text stays quoted.
    for (const auto& v : args) std::visit([&](const auto& x) { a.push_back(x); }, v);
    nlohmann::ordered_json out;
    out["method"] = method;
    out["args"] = a;
    return out.dump();
}

void GameSDKManager::CallAndroid(const std::string& method, const BridgeArgs& args) {
    eng::NativeOutbox::Send(method, RequestJson(method, args));
}

void GameSDKManager::googleUploadLB(int data, int index) {
    CallAndroid("googleUploadLB", {data, index});
}

void GameSDKManager::CheckHasVideo() {
    CallAndroid("checkHasVideo", {});
}

void GameSDKManager::ShowVideo(int type, int reward) {
    CallAndroid("showVideo", {type, reward});
}

void GameSDKManager::UmengOnEventValue(const std::string& id, const std::string& key,
                                       const std::string& value, int du) {
    CallAndroid("umengOnEventValue", {id, key, value, du});
}

void GameSDKManager::UmengStartLv(const std::string& level) {
    CallAndroid("umengStartLv", {level});
}

void GameSDKManager::UmengFinishLv(const std::string& level) {
    CallAndroid("umengFinishLv", {level});
}

}  // namespace swish
