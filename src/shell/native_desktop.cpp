#include "shell/native_desktop.h"

#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/services/automation.h"
#include "shell/ad_manager.h"

namespace swish {

namespace {

struct Pending {
    unsigned generation;  // answers meant for an engine that has since been reset are dropped
    std::function<void()> act;
};

struct DesktopSide {
    bool installed = false;
    int hook = -1;
    AdTimings t;
    std::vector<Pending> queue;
    eng::Handle<AdOverlay> video;
};

DesktopSide& Side() {
    static DesktopSide s;
    return s;
}

void Later(std::function<void()> act) {
    Side().queue.push_back({eng::Engine::Get().generation(), std::move(act)});
}

void Answer(const std::string& handler, const std::string& payload) {
    Later([handler, payload] { eng::NativeInbox::Deliver(handler, payload); });
}

// Runs at the start of each frame: what was asked last frame is answered now.
void DeliverAnswers() {
    auto due = std::move(Side().queue);
    Side().queue.clear();
    unsigned g = eng::Engine::Get().generation();
    for (auto& p : due)
        if (p.generation == g) p.act();
}

bool VideoPlaying() {
    return static_cast<bool>(Side().video);
}

void PlayVideo(int type, int reward) {
    if (VideoPlaying()) {
        eng::Log::Info("native side: a video is already playing; the request is ignored");
        return;
    }
    if (type == 1) {
        // The reward center's video is the ad network's, played by the game itself.
        Answer("OnMessageVideoReward", std::to_string(reward));
        return;
    }
    if (type != 2) {
        eng::Log::Info("native side: no video of type " + std::to_string(type));
        return;
    }
    AdOverlay* o = AdOverlay::Open("NativeVideo", "Video", Side().t.videoSeconds, false);
    Side().video = o;
    auto played = std::make_shared<bool>(false);
    o->_onPlayed = [reward, played] {
        *played = true;
        Answer("OnMessageVideoRelive", std::to_string(reward));
    };
    // A video that went without reaching its end is answered too: the game stops waiting.
    o->_onClosed = [played] {
        Side().video.reset();
        if (!*played) Answer("OnMessageVideoRelive", "0");
    };
}

void OnRequest(const std::string& method, const std::string& line) {
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    const nlohmann::json* args = nullptr;
    if (!j.is_discarded() && j.is_object() && j.contains("args") && j["args"].is_array())
        args = &j["args"];
    auto intArg = [&](size_t i, int* out) {
        if (!args || args->size() <= i || !(*args)[i].is_number_integer()) return false;
        long long v = (*args)[i].get<long long>();
        if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            return false;
        *out = static_cast<int>(v);
        return true;
    };
    if (method == "checkHasVideo") {
        Answer("OnMessageCheckVideo", VideoPlaying() ? "false" : "true");
    } else if (method == "showVideo") {
        int type = 0, reward = 0;
        if (!intArg(0, &type) || !intArg(1, &reward)) {
            eng::Log::Warning("native side: showVideo needs two whole numbers: " + line);
            return;
        }
        PlayVideo(type, reward);
    } else if (method == "exitGame") {
        Later([] { eng::AppControl::RequestQuit(0); });
    }
}

}  // namespace

void InstallNativeSide(bool desktop) {
    InstallNativeSide(desktop, LoadAdConfig().timings);
}

void InstallNativeSide(bool desktop, const AdTimings& timings) {
    DesktopSide& s = Side();
    s.queue.clear();
    if (AdOverlay* v = s.video.get()) v->Close();
    s.video.reset();
    s.t = timings;
    if (!desktop) {
        eng::NativeOutbox::side = nullptr;
        if (s.hook >= 0) eng::Engine::Get().RemoveHook(s.hook);
        s.hook = -1;
        s.installed = false;
        return;
    }
    eng::NativeOutbox::side = OnRequest;
    if (s.hook < 0) s.hook = eng::Engine::Get().AddHook(eng::FramePhase::Input, DeliverAnswers);
    s.installed = true;
}

bool NativeSideInstalled() {
    return Side().installed;
}

}  // namespace swish
