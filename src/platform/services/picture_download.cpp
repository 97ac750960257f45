#include "platform/services/picture_download.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/fetch.h>
#else
#include <curl/curl.h>
#endif

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Only the formats profile pictures come in, read from memory; stb_image's
// helpers that go unused are not our warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
// Makes stb_image itself refuse a picture with a longer side than this.
#define STBI_MAX_DIMENSIONS 16384
#include <stb_image.h>
#pragma GCC diagnostic pop

#include "platform/core/library.h"

namespace eng {

namespace {
// Bytes of decoded pictures alive now, against kPictureBudgetBytes.
std::atomic<size_t> g_heldBytes{0};

// Takes `bytes` from the budget; false (nothing taken) when they do not fit.
bool Reserve(size_t bytes) {
    size_t held = g_heldBytes.load();
    do {
        if (held + bytes > kPictureBudgetBytes) return false;
    } while (!g_heldBytes.compare_exchange_weak(held, held + bytes));
    return true;
}
void Release(size_t bytes) {
    g_heldBytes -= bytes;
}
}  // namespace

struct PictureRequest::Job {
    ~Job() {
        // Decoded but never taken (abandoned, or taken by nobody).
        if (reserved) Release(reserved);
    }
    size_t reserved = 0;  // budget held by `rgba`
    std::string url;
    DownloadLimits limits;
    std::atomic<bool> done{false};
    std::atomic<bool> abandoned{false};
    // Written by the worker before `done` is set, read by the main thread after.
    std::string error;
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
};

namespace {

using Job = PictureRequest::Job;

#ifndef __EMSCRIPTEN__
// Upper limit on threads, and so on transfers running at once.
constexpr size_t kWorkers = 4;

// The worker threads and their queue; made on the first request, ended at exit.

// libcurl is opened on the first download, not at exec: it brings some thirty
// libraries with it, whose loading every start (headless ones too) paid before
// main, for a feature most runs never use.
struct CurlApi {
    decltype(&curl_global_init) globalInit = nullptr;
    decltype(&curl_global_cleanup) globalCleanup = nullptr;
    decltype(&curl_easy_init) easyInit = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    decltype(&curl_easy_perform) easyPerform = nullptr;
    decltype(&curl_easy_cleanup) easyCleanup = nullptr;
    decltype(&curl_easy_strerror) easyStrerror = nullptr;
    // Kept for the life of the process: transfers may run until exit.
    RuntimeLibrary lib{{"libcurl.so.4", "libcurl-gnutls.so.4", "libcurl.so"},
                       "libcurl",
                       "picture downloads need libcurl, which is not installed"};

    CurlApi() {
        lib.Get(globalInit, "curl_global_init");
        lib.Get(globalCleanup, "curl_global_cleanup");
        lib.Get(easyInit, "curl_easy_init");
        lib.Get(easySetopt, "curl_easy_setopt");
        lib.Get(easyPerform, "curl_easy_perform");
        lib.Get(easyCleanup, "curl_easy_cleanup");
        lib.Get(easyStrerror, "curl_easy_strerror");
    }
    bool ok() const { return lib.ok(); }
};

// The static is built once even if several threads arrive together, and shared by all workers.
const CurlApi& Curl() {
    static const CurlApi api;
    return api;
}

class Downloader {
public:
    static Downloader& Get() {
        static Downloader d;
        return d;
    }

    void Post(std::shared_ptr<Job> job) {
        std::lock_guard<std::mutex> lock(m_);
        queue_.push_back(std::move(job));
        // Adds a thread only when waiting and running jobs outnumber the threads. With one job
        // running and a second just queued, 1 < 1 + 1 starts another; an idle worker is reused
        // instead.
        if (threads_.size() < kWorkers && threads_.size() < queue_.size() + busy_)
            threads_.emplace_back([this] { Work(); });
        cv_.notify_one();
    }

    bool stopping() const { return stop_.load(); }

private:
    Downloader() {
        // Calling Curl() here also finishes its static before this object's, so it is destroyed
        // later and the destructor can still use it. The global set-up runs before any worker
        // exists.
        if (Curl().ok()) Curl().globalInit(CURL_GLOBAL_DEFAULT);
    }
    ~Downloader() {
        {
            std::lock_guard<std::mutex> lock(m_);
            // Set under the lock, so a worker about to sleep cannot miss it. Jobs still queued are
            // dropped and are not marked done.
            stop_ = true;
            queue_.clear();
        }
        cv_.notify_all();
        // Transfers in flight see `stop_` in their progress callback and end at once.
        for (auto& t : threads_) t.join();
        // Comes after the joins because no transfer may be running when libcurl is shut down.
        if (Curl().ok()) Curl().globalCleanup();
    }

    void Work() {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock<std::mutex> lock(m_);
                cv_.wait(lock, [this] { return stop_ || !queue_.empty(); });
                if (stop_) return;
                job = std::move(queue_.front());
                queue_.pop_front();
                ++busy_;
            }
            // Runs without the lock, so other workers and Post are not held up by a slow transfer.
            // The local pointer keeps the job alive even if its request is gone.
            if (!job->abandoned) Run(*job);
            job->done = true;
            std::lock_guard<std::mutex> lock(m_);
            --busy_;
        }
    }

    static void Run(Job& job);

    std::mutex m_;
    std::condition_variable cv_;
    std::deque<std::shared_ptr<Job>> queue_;
    std::vector<std::thread> threads_;
    // Jobs being worked on; guarded by `m_`, like the queue and the thread list.
    size_t busy_ = 0;
    std::atomic<bool> stop_{false};
};

struct Transfer {
    Job* job;
    std::vector<unsigned char> body;
    bool tooLarge = false;
};

size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    size_t n = size * count;
    // Counts what really arrives, so the limit also holds when the server states no length. With a
    // limit of 1000 and 900 received, a block of 200 is refused; exactly 1000 would pass.
    if (t->body.size() + n > t->job->limits.maxBytes) {
        t->tooLarge = true;
        return 0;  // aborts the transfer
    }
    t->body.insert(t->body.end(), data, data + n);
    return n;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    return t->job->abandoned || Downloader::Get().stopping() ? 1 : 0;
}

#endif

bool HasWebScheme(const std::string& url) {
    std::string head;
    for (char c : url.substr(0, 8))
        head += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return head.rfind("http://", 0) == 0 || head.rfind("https://", 0) == 0;
}

// The decoded picture as it will be shown: cropped to its centred square when it is to
// be round, scaled down (each output pixel the mean of the source pixels it covers) so
// that no side exceeds `shownSize`, and cut to the circle with a soft edge.
void ShapeForShowing(const unsigned char* px, int w, int h, const DownloadLimits& limits,
                     std::vector<unsigned char>* out, int* outW, int* outH) {
    int x0 = 0, y0 = 0, cw = w, ch = h;
    if (limits.round) {
        cw = ch = std::min(w, h);
        x0 = (w - cw) / 2;
        y0 = (h - ch) / 2;
    }
    int nw = cw, nh = ch;
    if (limits.shownSize > 0 && std::max(cw, ch) > limits.shownSize) {
        const double k = static_cast<double>(limits.shownSize) / std::max(cw, ch);
        nw = std::max(1, static_cast<int>(std::lround(cw * k)));
        nh = std::max(1, static_cast<int>(std::lround(ch * k)));
    }
    out->assign(static_cast<size_t>(nw) * static_cast<size_t>(nh) * 4, 0);
    for (int y = 0; y < nh; ++y) {
        const int sy0 = y0 + y * ch / nh, sy1 = std::max(sy0 + 1, y0 + (y + 1) * ch / nh);
        for (int x = 0; x < nw; ++x) {
            const int sx0 = x0 + x * cw / nw, sx1 = std::max(sx0 + 1, x0 + (x + 1) * cw / nw);
            unsigned sum[4] = {0, 0, 0, 0};
            for (int sy = sy0; sy < sy1; ++sy)
                for (int sx = sx0; sx < sx1; ++sx)
                    for (int c = 0; c < 4; ++c)
                        sum[c] += px[(static_cast<size_t>(sy) * w + sx) * 4 + c];
            const unsigned n = static_cast<unsigned>((sy1 - sy0) * (sx1 - sx0));
            unsigned char* o = out->data() + (static_cast<size_t>(y) * nw + x) * 4;
            for (int c = 0; c < 4; ++c) o[c] = static_cast<unsigned char>(sum[c] / n);
            if (limits.round) {
                // Distance from the centre in pixels against the radius, a pixel of soft edge.
                const double dx = x + 0.5 - nw / 2.0, dy = y + 0.5 - nh / 2.0;
                const double edge = nw / 2.0 - std::sqrt(dx * dx + dy * dy);
                const double a = std::clamp(edge + 0.5, 0.0, 1.0);
                o[3] = static_cast<unsigned char>(std::lround(o[3] * a));
            }
        }
    }
    *outW = nw;
    *outH = nh;
}

void Decode(Job& job, const std::vector<unsigned char>& body) {
    if (body.empty()) {
        job.error = "empty answer";
        return;
    }
    if (body.size() > static_cast<size_t>(INT32_MAX)) {
        job.error = "answer too large to decode";
        return;
    }
    int len = static_cast<int>(body.size());
    int w = 0, h = 0, comp = 0;
    // The size is read from the header first, so a small file that claims a huge
    // picture is refused before anything is allocated for it.
    if (!stbi_info_from_memory(body.data(), len, &w, &h, &comp)) {
        job.error = std::string("not a picture (") + stbi_failure_reason() + ")";
        return;
    }
    if (w <= 0 || h <= 0 || w > job.limits.maxWidth || h > job.limits.maxHeight) {
        job.error = "picture of " + std::to_string(w) + "x" + std::to_string(h) +
                    " pixels is over the limit of " + std::to_string(job.limits.maxWidth) + "x" +
                    std::to_string(job.limits.maxHeight);
        return;
    }
    unsigned char* px = stbi_load_from_memory(body.data(), len, &w, &h, &comp, 4);
    if (!px) {
        job.error = std::string("cannot decode the picture (") + stbi_failure_reason() + ")";
        return;
    }
    std::vector<unsigned char> rgba;
    ShapeForShowing(px, w, h, job.limits, &rgba, &w, &h);
    stbi_image_free(px);
    if (!Reserve(rgba.size())) {
        job.error = "the pictures held already fill their budget of " +
                    std::to_string(kPictureBudgetBytes >> 20) + " MB";
        return;
    }
    job.reserved = rgba.size();
    job.width = w;
    job.height = h;
    job.rgba = std::move(rgba);
}

#ifndef __EMSCRIPTEN__
void Downloader::Run(Job& job) {
    const CurlApi& api = Curl();
    if (!api.ok()) {
        job.error = api.lib.missing();
        return;
    }
    CURL* c = api.easyInit();
    if (!c) {
        job.error = "cannot start a transfer";
        return;
    }
    Transfer t{&job, {}, false};
    char errbuf[CURL_ERROR_SIZE] = {0};
    api.easySetopt(c, CURLOPT_URL, job.url.c_str());
    api.easySetopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    api.easySetopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    api.easySetopt(c, CURLOPT_FOLLOWLOCATION, 1L);
    api.easySetopt(c, CURLOPT_MAXREDIRS, static_cast<long>(job.limits.maxRedirects));
    api.easySetopt(c, CURLOPT_TIMEOUT_MS, static_cast<long>(job.limits.timeoutSeconds * 1000.f));
    api.easySetopt(c, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(job.limits.connectSeconds * 1000.f));
    api.easySetopt(c, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(job.limits.maxBytes));
    api.easySetopt(c, CURLOPT_FAILONERROR, 1L);
    api.easySetopt(c, CURLOPT_NOSIGNAL, 1L);  // worker threads: no SIGALRM for name look-ups
    api.easySetopt(c, CURLOPT_ERRORBUFFER, errbuf);
    api.easySetopt(c, CURLOPT_USERAGENT, "swish");
    api.easySetopt(c, CURLOPT_WRITEFUNCTION, OnBody);
    api.easySetopt(c, CURLOPT_WRITEDATA, &t);
    api.easySetopt(c, CURLOPT_NOPROGRESS, 0L);
    api.easySetopt(c, CURLOPT_XFERINFOFUNCTION, OnProgress);
    api.easySetopt(c, CURLOPT_XFERINFODATA, &t);
    CURLcode rc = api.easyPerform(c);
    api.easyCleanup(c);
    if (rc == CURLE_OK) {
        Decode(job, t.body);
    } else if (t.tooLarge || rc == CURLE_FILESIZE_EXCEEDED) {
        job.error = "picture larger than " + std::to_string(job.limits.maxBytes) + " bytes";
    } else {
        job.error = errbuf[0] ? std::string(errbuf) : std::string(api.easyStrerror(rc));
    }
}

#else
// The browser's fetch, without threads: the answer arrives between frames on the
// main thread, which decodes it there. The caps are the desktop's: the scheme
// (redirects included, which the browser follows and reports), the time, the bytes
// received (checked as they stream in) and the pixels.
class Downloader {
public:
    static Downloader& Get() {
        static Downloader d;
        return d;
    }
    void Post(std::shared_ptr<Job> job) {
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod, "GET");
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY;
        attr.timeoutMSecs = static_cast<unsigned long>(job->limits.timeoutSeconds * 1000.f);
        attr.onsuccess = OnDone;
        attr.onerror = OnDone;
        attr.onprogress = OnProgress;
        // The job lives until its fetch ends, whoever else lets go of it.
        attr.userData = new std::shared_ptr<Job>(std::move(job));
        emscripten_fetch(&attr, (*static_cast<std::shared_ptr<Job>*>(attr.userData))->url.c_str());
    }

private:
    // Ends the fetch's hold on its job; the fetch's own callbacks then find nothing.
    static void Finish(emscripten_fetch_t* f, const std::string& error) {
        auto* holder = static_cast<std::shared_ptr<Job>*>(f->userData);
        if (!holder) return;
        f->userData = nullptr;
        Job& job = **holder;
        if (job.error.empty()) job.error = error;
        job.done = true;
        delete holder;
    }
    static void OnProgress(emscripten_fetch_t* f) {
        auto* holder = static_cast<std::shared_ptr<Job>*>(f->userData);
        if (!holder) return;
        Job& job = **holder;
        const auto cap = static_cast<unsigned long long>(job.limits.maxBytes);
        if (job.abandoned) {
            Finish(f, "abandoned");
        } else if (f->totalBytes > cap || f->dataOffset + f->numBytes > cap) {
            Finish(f, "picture larger than " + std::to_string(job.limits.maxBytes) + " bytes");
        } else {
            return;
        }
        emscripten_fetch_close(f);
    }
    static void OnDone(emscripten_fetch_t* f) {
        auto* holder = static_cast<std::shared_ptr<Job>*>(f->userData);
        if (holder) {
            Job& job = **holder;
            const auto cap = static_cast<unsigned long long>(job.limits.maxBytes);
            if (job.abandoned) {
                Finish(f, "abandoned");
            } else if (f->numBytes > cap) {
                Finish(f, "picture larger than " + std::to_string(job.limits.maxBytes) + " bytes");
            } else if (f->status == 200) {
                std::vector<unsigned char> body(f->data, f->data + f->numBytes);
                Decode(job, body);
                Finish(f, "");
            } else if (f->status == 0) {
                Finish(f, "no answer (network error or time limit)");
            } else {
                Finish(f, "the server answered " + std::to_string(f->status));
            }
        }
        emscripten_fetch_close(f);
    }
};
#endif

}  // namespace

std::shared_ptr<PictureRequest> PictureRequest::Get(const std::string& url,
                                                    const DownloadLimits& limits) {
    auto job = std::make_shared<Job>();
    job->url = url;
    job->limits = limits;
    std::shared_ptr<PictureRequest> req(new PictureRequest(job));
    if (!HasWebScheme(url)) {
        job->error =
            url.empty() ? "no picture address" : "only http and https pictures are fetched: " + url;
        job->done = true;
        return req;
    }
    Downloader::Get().Post(job);
    return req;
}

PictureRequest::~PictureRequest() {
    job_->abandoned = true;
}

const std::string& PictureRequest::url() const {
    return job_->url;
}

bool PictureRequest::isDone() const {
    return job_->done.load();
}

std::string PictureRequest::error() const {
    return isDone() ? job_->error : std::string();
}

std::shared_ptr<Texture> PictureRequest::TakeTexture() {
    if (!isDone() || !job_->error.empty() || job_->rgba.empty()) return nullptr;
    // The texture carries the budget it holds and gives it back when it is freed.
    const size_t bytes = std::exchange(job_->reserved, 0);
    std::shared_ptr<Texture> tex(new Texture, [bytes](Texture* t) {
        Release(bytes);
        delete t;
    });
    tex->width = job_->width;
    tex->height = job_->height;
    tex->rgba = std::move(job_->rgba);
    job_->rgba.clear();
    return tex;
}

size_t PictureRequest::HeldBytes() {
    return g_heldBytes.load();
}

}  // namespace eng
