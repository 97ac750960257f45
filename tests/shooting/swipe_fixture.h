#pragma once
// The practice scene "S2" as the program builds it, driven by injected
// pointer events: the real player's shooter, camera rig and sound players in
// the real venue. Every result below comes from real contacts.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "scenes/practice.h"
#include "scenes/registry.h"
#include "shooting/main_camera_core.h"
#include "shooting/player_shooter.h"
#include "support/engine_fixture.h"
#include "support/pointer.h"

using namespace test_pointer;

class PracticeScene : public EngineTest {
protected:
    /// One shooter event, stamped with the unscaled time of its frame.
    struct Note {
        std::string what;  // "shoot", "CLEAR", "NORMAL", "HOOP", "MISS"
        double at;
    };

    swish::ShootTest* shooter = nullptr;
    swish::MainCameraCore* camera = nullptr;
    swish::PracticeController* practice = nullptr;
    eng::SilentAudio* audio = nullptr;
    std::vector<Note> notes;

    void SetUp() override {
        EngineTest::SetUp();
        auto silent = std::make_unique<eng::SilentAudio>();
        audio = silent.get();
        eng::AudioBackend::Install(std::move(silent));
        eng::Screen::width = 540;
        eng::Screen::height = 960;
        swish::RegisterGame();
        ASSERT_TRUE(eng::SceneManager::LoadScene("S2"));
        eng::Engine::Get().Frame(0.f);  // builds the scene
        Frame();                        // starts it: the controller creates the shooter
        shooter = swish::ShootTest::instance.get();
        camera = swish::MainCameraCore::share.get();
        practice = dynamic_cast<swish::PracticeController*>(swish::GameController::share.get());
        ASSERT_TRUE(shooter && camera && practice);
        conns_.push_back(
            swish::ShootBase::EventShoot.Subscribe([this](swish::ShootBase*) { Add("shoot"); }));
        conns_.push_back(
            swish::ShootBase::EventOnGoal.Subscribe([this](swish::GoalType t, swish::ShootBase*) {
                Add(t == swish::GoalType::CLEAR    ? "CLEAR"
                    : t == swish::GoalType::NORMAL ? "NORMAL"
                                                   : "HOOP");
            }));
        conns_.push_back(
            swish::ShootBase::EventOnFail.Subscribe([this](swish::ShootBase*) { Add("MISS"); }));
        ASSERT_TRUE(WaitReady());
    }
    void TearDown() override {
        conns_.clear();
        EngineTest::TearDown();
        eng::AudioBackend::Install(nullptr);
    }

    /// Runs frames until the ball rests at the spot and the camera is ready.
    bool WaitReady(int maxFrames = 300) {
        for (int i = 0; i < maxFrames; ++i) {
            if (shooter->_ballIsReady && shooter->_cameraIsReady) return true;
            Frame();
        }
        return shooter->_ballIsReady && shooter->_cameraIsReady;
    }

    /// Runs frames until a shot is resolved (or `seconds` pass); its result, or "".
    std::string Resolve(float seconds = 6.f) {
        size_t seen = notes.size();
        for (int i = 0; i < static_cast<int>(seconds * 60.f); ++i) {
            Frame();
            for (size_t k = seen; k < notes.size(); ++k)
                if (notes[k].what != "shoot") return notes[k].what;
        }
        return "";
    }
    /// Waits for the ball, swipes, and runs the shot to its result.
    std::string Throw(float v, float dx = 0.f) {
        if (!WaitReady()) return "not ready";
        SwipeUp(v, dx);
        return Resolve();
    }
    int Count(const std::string& what) const {
        int n = 0;
        for (auto& e : notes) n += e.what == what;
        return n;
    }
    /// The clip names played so far that start with `prefix`.
    std::vector<std::string> Played(const std::string& prefix) const {
        std::vector<std::string> out;
        for (auto& p : audio->played)
            if (p.rfind(prefix, 0) == 0) out.push_back(p);
        return out;
    }

private:
    void Add(const std::string& what) { notes.push_back({what, eng::Time::unscaledTime}); }
    std::vector<eng::Connection> conns_;
};
