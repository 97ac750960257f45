#pragma once
// Downloading a picture from the network without ever stalling a frame. The
// transfer (libcurl) and the decoding (stb_image) run on a worker thread; the
// caller polls isDone() from the main thread, where TakeTexture() makes the
// texture. Safe by default: only http and https (redirects too), a time limit,
// a cap on the bytes received and one on the pixels decoded.
//
//   auto req = PictureRequest::Get(url);
//   WaitUntil done([req] { return req->isDone(); });
//   co_await done;
//   if (!req->error().empty()) ... else image->sprite = Sprite::Of(req->TakeTexture());
//
// Dropping the last reference abandons the request: the transfer is aborted
// and its result thrown away.
#include <cstddef>
#include <memory>
#include <string>

#include "platform/ui/widgets.h"

namespace eng {

struct DownloadLimits {
    /// Whole transfer, redirects included.
    float timeoutSeconds = 15.f;
    float connectSeconds = 8.f;
    /// Bytes of the answer's body.
    size_t maxBytes = 4u << 20;
    /// Width and height of the picture as its file says, each.
    int maxWidth = 2048, maxHeight = 2048;
    int maxRedirects = 5;
    /// The largest side the picture is shown at, in pixels: a larger one is scaled down
    /// right after decoding and its full-size pixels freed. 0 keeps the decoded size.
    int shownSize = 0;
    /// Cut to the circle inside its centred square (transparent outside): a face.
    bool round = false;
};

/// The pixels of every downloaded picture held at once (decoded and not yet freed) stay
/// within this many bytes; a picture past it fails with a reason, and its place keeps
/// whatever it showed. Set before the first request.
constexpr size_t kPictureBudgetBytes = 32u << 20;

class PictureRequest {
public:
    /// Starts the download on a worker thread and returns at once. A URL that is not
    /// http or https is refused without any transfer (the request is done, with an error).
    static std::shared_ptr<PictureRequest> Get(const std::string& url,
                                               const DownloadLimits& limits = {});

    ~PictureRequest();
    PictureRequest(const PictureRequest&) = delete;
    PictureRequest& operator=(const PictureRequest&) = delete;

    const std::string& url() const;
    /// True once the answer has arrived and been decoded, or the request has failed.
    bool isDone() const;
    /// Why the request failed; empty on success or while not done.
    std::string error() const;
    /// The decoded picture as a texture (main thread, once done); null after a failure.
    /// The pixels move into the texture: a second call returns null. Its bytes count
    /// against the budget until the texture is freed.
    std::shared_ptr<Texture> TakeTexture();
    /// Bytes of downloaded pictures held now (decoded, in textures or waiting to be taken).
    static size_t HeldBytes();

    struct Job;

private:
    explicit PictureRequest(std::shared_ptr<Job> job) : job_(std::move(job)) {}
    std::shared_ptr<Job> job_;
};

}  // namespace eng
