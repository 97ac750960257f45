// Pictures painted ahead on workers: whoever asks first gets the very picture the
// painting function makes, whether a worker finished it, was still at it, or had
// not begun.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/render/procedural.h"

using namespace eng::render;

namespace {

bool Same(const Picture& a, const Picture& b) {
    return a.width == b.width && a.height == b.height && a.rgba == b.rgba && a.repeat == b.repeat;
}

template <class F>
bool WaitFor(F done) {
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

}  // namespace

TEST(PaintAhead, AnIconIsTheSamePictureWhenReadyAndWhenPaintedOnTheSpot) {
    const int kSize = 48;
    auto done = PaintIconsAhead(kSize, 2);
    ASSERT_TRUE(WaitFor([&] { return done->finished() == static_cast<int>(IconNames().size()); }));
    auto none = PaintIconsAhead(kSize, 0);  // no workers: every picture is painted when asked
    for (const char* n : {"icon_coin", "icon_settings", "icon_trophy"}) {
        Picture direct = SpritePicture(n, kSize);
        ASSERT_FALSE(direct.Empty()) << n;
        EXPECT_TRUE(Same(done->Take(n), direct)) << n << ", painted by a worker";
        EXPECT_TRUE(Same(none->Take(n), direct)) << n << ", painted when asked";
        // Handed over once; after that the list has nothing for it.
        EXPECT_FALSE(done->Has(n));
        EXPECT_TRUE(done->Take(n).Empty());
    }
    EXPECT_TRUE(done->Take("icon_no_such_icon").Empty());
    EXPECT_FALSE(none->Has("ballpic_nothing"));
}

TEST(PaintAhead, AskingWhileAWorkerPaintsPaintsAnotherCopyAndDoesNotWait) {
    std::atomic<int> calls{0};
    std::atomic<bool> release{false};
    auto paint = [&] {
        // The worker's call holds until released; the asker's returns at once.
        if (calls++ == 0)
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        Picture p;
        p.width = p.height = 1;
        p.rgba = {1, 2, 3, 4};
        return p;
    };
    PaintAhead ahead({{"slow", paint}}, 1);
    ASSERT_TRUE(WaitFor([&] { return calls.load() == 1; }));
    Picture p = ahead.Take("slow");
    EXPECT_EQ(calls.load(), 2);
    EXPECT_EQ(p.rgba, (std::vector<uint8_t>{1, 2, 3, 4}));
    release = true;  // the worker's copy, when done, is dropped
    EXPECT_TRUE(ahead.Take("slow").Empty());
}
