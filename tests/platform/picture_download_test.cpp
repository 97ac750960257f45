// Picture downloads against a local HTTP server: a picture arrives as a
// texture; errors, caps, limits and refused schemes end with a reason and no
// texture.
#include "platform/services/picture_download.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <tuple>
#include <vector>

#include "support/http_server.h"

using eng::DownloadLimits;
using eng::PictureRequest;

namespace {

// Polls as the main thread does each frame; a generous bound keeps a broken worker from hanging the
// suite.
bool WaitDone(const PictureRequest& r, double seconds = 20.0) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!r.isDone() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return r.isDone();
}

class PictureDownloadTest : public ::testing::Test {
protected:
    void SetUp() override {
        small.timeoutSeconds = 0.6f;
        small.connectSeconds = 0.6f;
        small.maxBytes = 64 * 1024;
        small.maxWidth = small.maxHeight = 100;
        server.Route("/pic.png", test_http::Answer(200, test_http::Png(3, 2)));
        server.Route("/moved", test_http::Answer(302, "", {"Location: /pic.png"}));
        server.Route("/to-file", test_http::Answer(302, "", {"Location: file:///etc/hostname"}));
        server.Route("/big", test_http::Answer(200, std::string(small.maxBytes + 1, 'x')));
        test_http::Response stream;
        stream.streamBytes = small.maxBytes * 4;
        server.Route("/stream", stream);
        test_http::Response hang;
        hang.hang = true;
        server.Route("/hang", hang);
        server.Route("/text", test_http::Answer(200, "hello, not a picture"));
        server.Route("/wide.png", test_http::Answer(200, test_http::Png(200, 100)));
        // Few pixels in all, but too tall: each side has its cap.
        server.Route("/tall.png", test_http::Answer(200, test_http::Png(2, 150)));
    }
    test_http::Server server;
    DownloadLimits small;
};

TEST_F(PictureDownloadTest, APictureArrivesAsATextureOfItsPixels) {
    for (const char* path : {"/pic.png", "/moved"}) {
        auto r = PictureRequest::Get(server.Url(path), small);
        ASSERT_TRUE(WaitDone(*r)) << path;
        EXPECT_EQ(r->error(), "") << path;
        auto tex = r->TakeTexture();
        ASSERT_TRUE(tex) << path;
        EXPECT_EQ(tex->width, 3);
        EXPECT_EQ(tex->height, 2);
        ASSERT_EQ(tex->rgba.size(), 3u * 2u * 4u);
        // Top row first: the red corner pixel leads.
        EXPECT_EQ(tex->rgba[0], 255);
        EXPECT_EQ(tex->rgba[2], 0);
        EXPECT_EQ(tex->rgba[4], 0);
        EXPECT_EQ(tex->rgba[6], 255);
        EXPECT_FALSE(r->TakeTexture()) << "the pixels moved into the first texture";
    }
}

TEST_F(PictureDownloadTest, FailuresEndWithAReasonAndNoTexture) {
    struct Case {
        std::string url;
        const char* reasonHas;
    };
    const Case cases[] = {
        {server.Url("/missing.png"), "404"},
        {server.Url("/big"), "larger than"},
        {server.Url("/stream"), "larger than"},
        {server.Url("/hang"), "timed out"},
        {server.Url("/text"), "not a picture"},
        {server.Url("/wide.png"), "over the limit of 100x100"},
        {server.Url("/tall.png"), "over the limit of 100x100"},
        {server.Url("/to-file"), ""},
        {"file:///etc/hostname", "only http and https"},
        {"ftp://127.0.0.1:" + std::to_string(server.port()) + "/pic.png", "only http and https"},
        {"FILE:///etc/hostname", "only http and https"},
        {"", "no picture address"},
    };
    for (const Case& c : cases) {
        auto r = PictureRequest::Get(c.url, small);
        ASSERT_TRUE(WaitDone(*r)) << c.url;
        std::string err = r->error();
        EXPECT_FALSE(err.empty()) << c.url;
        EXPECT_NE(err.find(c.reasonHas), std::string::npos) << c.url << ": " << err;
        EXPECT_FALSE(r->TakeTexture()) << c.url;
    }
    // Refused schemes never reach the network.
    EXPECT_EQ(server.Hits("/pic.png"), 0);
}

TEST_F(PictureDownloadTest, AbandonedTransfersFreeTheirWorkers) {
    // Every worker waits on a server that never answers, with the default 15 s limit...
    std::vector<std::shared_ptr<PictureRequest>> stuck;
    for (int i = 0; i < 6; ++i)
        stuck.push_back(PictureRequest::Get(server.Url("/hang"), DownloadLimits{}));
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (server.Hits("/hang") < 4 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ASSERT_GE(server.Hits("/hang"), 4);
    // ...until their rows are gone: the transfers end and the next picture is served long before
    // that limit.
    stuck.clear();
    auto r = PictureRequest::Get(server.Url("/pic.png"), small);
    ASSERT_TRUE(WaitDone(*r, 12.0));
    EXPECT_EQ(r->error(), "");
}

}  // namespace

// A picture is kept at the size it is shown at: scaled down right after decoding (a face cut
// round), and all pictures held at once stay within one budget, given back as they are freed.
TEST_F(PictureDownloadTest, PicturesAreKeptAtTheirShownSizeWithinOneBudget) {
    server.Route("/photo.png", test_http::Answer(200, test_http::Png(200, 100)));
    DownloadLimits face;
    face.shownSize = 40;
    face.round = true;
    DownloadLimits banner;
    banner.shownSize = 50;
    for (auto [limits, w, h] : {std::tuple{face, 40, 40}, std::tuple{banner, 50, 25},
                                std::tuple{DownloadLimits{}, 200, 100}}) {
        auto r = PictureRequest::Get(server.Url("/photo.png"), limits);
        ASSERT_TRUE(WaitDone(*r));
        ASSERT_EQ(r->error(), "");
        auto tex = r->TakeTexture();
        ASSERT_TRUE(tex);
        EXPECT_EQ(tex->width, w);
        EXPECT_EQ(tex->height, h);
        ASSERT_EQ(tex->rgba.size(), static_cast<size_t>(w * h * 4));
        EXPECT_EQ(PictureRequest::HeldBytes(), tex->rgba.size());
        const auto alpha = [&](int x, int y) {
            return tex->rgba[(static_cast<size_t>(y) * w + x) * 4 + 3];
        };
        EXPECT_EQ(alpha(w / 2, h / 2), 255);
        EXPECT_EQ(alpha(0, 0), limits.round ? 0 : 255) << "a face is round";
        EXPECT_EQ(tex->rgba[(static_cast<size_t>(h / 2) * w + w / 2) * 4 + 2], 255)
            << "the picture's blue";
    }
    EXPECT_EQ(PictureRequest::HeldBytes(), 0u);

    // 2048 x 2048 pictures hold 16 MB each: the budget takes two.
    server.Route("/huge.png", test_http::Answer(200, test_http::Png(2048, 2048)));
    std::vector<std::shared_ptr<eng::Texture>> held;
    for (int i = 0; i < 3; ++i) {
        auto r = PictureRequest::Get(server.Url("/huge.png"));
        ASSERT_TRUE(WaitDone(*r));
        if (i < 2) {
            ASSERT_EQ(r->error(), "") << i;
            held.push_back(r->TakeTexture());
        } else {
            EXPECT_NE(r->error().find("budget of 32 MB"), std::string::npos) << r->error();
            EXPECT_FALSE(r->TakeTexture());
        }
    }
    held.pop_back();
    auto again = PictureRequest::Get(server.Url("/huge.png"));
    ASSERT_TRUE(WaitDone(*again));
    EXPECT_EQ(again->error(), "") << "a freed picture gives its share back";
    // Decoded but never taken: the share goes back with the request.
    again.reset();
    held.clear();
    EXPECT_EQ(PictureRequest::HeldBytes(), 0u);
}
