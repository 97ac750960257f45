#pragma once
// A clean engine for each test: scenes, routines, time, input and the profile
// (an in-memory store) start afresh, and are torn down again afterwards.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/store/store.h"

class EngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng::Log::SetLevel(eng::Log::Level::Off);
        eng::Engine::Get().Reset();
        eng::Random::InitState(1);
        eng::PlayerPrefs::Use(eng::KeyValueStore::InMemory());
    }
    void TearDown() override { eng::Engine::Get().Reset(); }

    /// Runs frames of 1/60 s (or `dt`).
    static void Frames(int n, float dt = 1.f / 60.f) {
        for (int i = 0; i < n; ++i) eng::Engine::Get().Frame(dt);
    }
};
