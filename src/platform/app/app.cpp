#include "platform/app/app.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "platform/app/frontend.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/page.h"
#endif
#if __has_include("platform/audio_sdl/mixer_audio.h")
#include "platform/audio_sdl/mixer_audio.h"
#endif
#include "platform/app/options.h"
#include "platform/app/recording.h"
#include "platform/app/startup_trace.h"
#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/core/files.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/time.h"
#include "platform/input/input.h"
#include "platform/input/window_frame.h"
#include "platform/physics/cloth.h"
#include "platform/scene/render_data.h"
#include "platform/services/automation.h"
#include "platform/store/store.h"
#include "platform/ui/ui_dump.h"
#include "platform/ui/widgets.h"

namespace eng {

namespace {

constexpr float kHeadlessFrame = 1.f / 60.f;
namespace fs = std::filesystem;

// The signal that asked the run to end (SIGINT, SIGTERM), 0 while none did. The
// main loop reads it between frames, so the run ends with the profile closed.
volatile std::sig_atomic_t gEndSignal = 0;
// True until the profile is about to open. Until then nothing has been written and the
// run may wait on what it reads: a signal ends the process at once. From then on the
// signal is noted, and the run ends at the next step of start-up or frame with the
// profile closed.
volatile std::sig_atomic_t gStarting = 1;

extern "C" void OnEndSignal(int sig) {
    if (gStarting) {
        const char* msg = sig == SIGINT ? "swish: ended by SIGINT\n" : "swish: ended by SIGTERM\n";
        ssize_t ignored = ::write(STDERR_FILENO, msg, std::strlen(msg));
        (void)ignored;
        ::_exit(128 + sig);
    }
    gEndSignal = sig;
}

// Installed before any library starts: SDL then leaves both signals to us
// instead of turning them into a quit event that only a windowed loop reads.
void CatchEndSignals() {
    struct sigaction sa {};
    sa.sa_handler = OnEndSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
}

// Whether a name in `path` is longer than any file system allows.
bool HasOverlongName(const fs::path& path) {
    for (const auto& part : path)
        if (part.native().size() > 255) return true;
    return false;
}

// Why a file cannot be written at `path` (empty when it can): a folder in the way,
// a missing or read-only folder, or a file that may not be replaced.
std::string OutputProblem(const std::string& path) {
    std::error_code ec;
    fs::path p(path);
    if (HasOverlongName(p)) return "a name in it is longer than 255 bytes";
    if (fs::is_directory(p, ec)) return "it is a folder";
    fs::path dir = p.has_parent_path() ? p.parent_path() : fs::path(".");
    if (!fs::is_directory(dir, ec)) return "the folder " + dir.string() + " does not exist";
    if (fs::exists(p, ec)) {
        if (::access(p.c_str(), W_OK) != 0) return "the file may not be written";
    } else if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        return "the folder " + dir.string() + " may not be written";
    }
    return {};
}

// Why the profile cannot live at `path` (empty when it may): bad names are refused
// at once; anything else the store answers itself (read-only, damaged).
std::string ProfileProblem(const std::string& path) {
    std::error_code ec;
    if (HasOverlongName(path)) return "a name in it is longer than 255 bytes";
    if (path.size() >= 4096) return "it is too long";
    if (fs::is_directory(path, ec)) return "it is a folder";
    // SQLite would wait on a FIFO for ever and cannot keep a profile in a device.
    if (std::string why = NotARegularFile(path); !why.empty()) return why;
    return {};
}

// The largest script or recording read: hours of play at 60 frames a second.
constexpr std::size_t kMaxScriptBytes = 64u << 20;

// A file the run writes or reads, named as the command line or the script names it.
struct NamedPath {
    std::string what;  // "--record", "script s.txt:4 screenshot", "the profile"
    std::string path;
    // Written while the run goes (a log, the recording), rather than replaced whole at
    // one moment (a screenshot, a dump): two snapshots may share a file, the later wins.
    bool stream = true;
};

// Two of the run's files that are one: an output over an input (the profile and its
// journals included) or over another output that is written as the run goes. The
// message says which; empty when none.
std::string FileClash(const std::vector<NamedPath>& outputs, const std::vector<NamedPath>& inputs) {
    std::vector<std::pair<const NamedPath*, FileIdentity>> seen;
    for (const NamedPath& in : inputs) seen.emplace_back(&in, IdentityOf(in.path));
    const size_t nInputs = seen.size();
    for (const NamedPath& out : outputs) {
        FileIdentity id = IdentityOf(out.path);
        for (size_t i = 0; i < seen.size(); ++i) {
            if (!(seen[i].second == id)) continue;
            const NamedPath& other = *seen[i].first;
            if (i >= nInputs && !out.stream && !other.stream) continue;
            if (i < nInputs)
                return out.what + " " + out.path + " would overwrite " + other.what + " " +
                       other.path;
            return out.what + " " + out.path + " and " + other.what + " " + other.path +
                   " are the same file";
        }
        seen.emplace_back(&out, std::move(id));
    }
    return {};
}

// The profile's own files: the database and the journals SQLite keeps next to it, under
// the name given and under the name it resolves to (SQLite follows a link to its target).
void AddProfileFiles(const std::string& profile, std::vector<NamedPath>* files) {
    std::error_code ec;
    std::string resolved = fs::weakly_canonical(fs::absolute(profile, ec), ec).string();
    for (const std::string& base : {profile, resolved}) {
        if (base.empty()) continue;
        files->push_back({"the profile", base});
        for (const char* suffix : {"-wal", "-shm", "-journal"})
            files->push_back({"the profile's journal", base + suffix});
    }
}

// Reads and parses a script or recording; prints the one-line reason and returns false
// when it cannot be used.
bool LoadScript(const char* flag, const std::string& path, std::string* text,
                std::vector<ScriptCommand>* out) {
    if (std::string why = ReadRegularFile(path, kMaxScriptBytes, text); !why.empty()) {
        std::fprintf(stderr, "swish: %s: cannot read %s: %s\n", flag, path.c_str(), why.c_str());
        return false;
    }
    std::string err;
    auto parsed = ParseScript(*text, path, &err);
    if (!parsed) {
        std::fprintf(stderr, "swish: %s\n", err.c_str());
        return false;
    }
    *out = std::move(*parsed);
    return true;
}

bool WriteFile(const std::string& path, const std::string& text, std::string* error) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        *error = "cannot write " + path;
        return false;
    }
    out << text;
    return static_cast<bool>(out);
}

/// Appends one line per record to a log file, flushed at once so that a killed
/// run still leaves what it did.
class LineLog {
public:
    bool Open(const std::string& path) {
        f_ = std::fopen(path.c_str(), "w");
        return f_ != nullptr;
    }
    void Write(const std::string& line) {
        if (!f_) return;
        std::fputs(line.c_str(), f_);
        std::fputc('\n', f_);
        std::fflush(f_);
    }
    ~LineLog() {
        if (f_) std::fclose(f_);
    }

private:
    std::FILE* f_ = nullptr;
};

/// Writes the run's input as a script that replays it: every pointer event, back
/// key, window size change and native message, stamped with the frame that
/// first saw it.
class Recorder {
public:
    bool Open(const std::string& path) { return log_.Open(path); }
    void Header(const std::string& line) { log_.Write(line); }
    void Line(double time, const std::string& rest) {
        char t[40];
        // Round-trip precision: the replay must compare equal to the frame's time.
        std::snprintf(t, sizeof t, "%.17g", time);
        log_.Write(std::string(t) + " " + rest);
    }
    static std::string Xy(Vec2 p) {
        char b[64];
        std::snprintf(b, sizeof b, "%.9g %.9g", static_cast<double>(p.x), static_cast<double>(p.y));
        return b;
    }

private:
    LineLog log_;
};

class App {
public:
    App(const AppOptions& o, const GameHooks& game) : opts_(o), game_(game) {}
    /// Checks, opens and starts; then runs the frames to the end and returns the exit
    /// status. In the browser the page's frames run the game instead: Run returns -1
    /// at once, and the last frame ends the program.
    int Run();

private:
    /// One frame; false once the run is over.
    bool Step();
    /// Ends the run after its last frame; returns the exit status.
    int Finish();
    bool RunScriptUntil(double now);
    bool Shot(const std::string& path);
    void DumpUi(const std::string& path);

    // Copies: in the browser the run outlives the call that started it; a replay
    // takes its seed, size and scene from the recording.
    AppOptions opts_;
    GameHooks game_;
    std::unique_ptr<Frontend> front_;
    std::vector<ScriptCommand> script_;
    size_t next_ = 0;
    std::vector<std::string> pendingShots_;
    int failures_ = 0;
    LineLog bridgeLog_, analyticsLog_;
    std::unique_ptr<Recorder> recorder_;
    bool inFrame_ = false;
    double pendingFrameTime_ = 0;  // the time of the frame about to run
    // The frame loop's state.
    std::chrono::steady_clock::time_point last_, paceStart_;
    long long frames_ = 0;
    int recordedW_ = 0, recordedH_ = 0;
    bool running_ = true;
    std::string markedScene_;
    int inputSearchLeft_ = 0;  // frames left to look for markedScene_'s first one that takes input
    std::vector<StoreRow> replayRows_;  // --replay: the profile the recording started from
    bool replayHeadless_ = true;        // --replay: whether the recorded run had no window
};

bool App::Shot(const std::string& path) {
    std::string err;
    if (!front_) {
        Log::Error("screenshot " + path + ": no renderer is available in this run");
        ++failures_;
        return false;
    }
    if (!front_->Screenshot(path, &err)) {
        Log::Error("screenshot " + path + ": " + err);
        ++failures_;
        return false;
    }
    return true;
}

void App::DumpUi(const std::string& path) {
    std::string err;
    if (!WriteFile(path, DumpUiJson() + "\n", &err)) {
        Log::Error("dump-ui: " + err);
        ++failures_;
    }
}

// Why a finger could not press `s` now (empty when it could): it must be on screen,
// interactable, and the first thing a touch at its centre reaches, so a control under an
// ad, a dialog or a backdrop is not reached. `centre` gets the point a finger would touch.
std::string WhyNotPressable(Selectable* s, Vec2* centre) {
    if (!s->gameObject()->activeInHierarchy() || !s->enabled())
        return "the button is not on screen";
    if (!s->IsInteractable()) return "the button is not interactable";
    auto* rt = s->GetComponent<RectTransform>();
    if (!rt) return "the button has no place on the screen";
    Vec4 r = rt->CanvasRect();
    *centre = Vec2(r.x + r.z * 0.5f, r.y + r.w * 0.5f);
    if (SelectableAt(*centre) != s) return "something covers the button at its centre";
    return {};
}

// Whether a finger's tap would press some control of the screen as it is now.
bool TakesInput() {
    Vec2 centre;
    for (GameObject* go : AllGameObjects())
        if (Selectable* s = SelectableOf(go); s && WhyNotPressable(s, &centre).empty()) return true;
    return false;
}

// Presses the named control (a button, a switch, a toggle) as a finger would: at its
// centre, through the same hit test as a touch. A button is pressed at once; a switch or
// a toggle gets a finger's tap there (it flips in the frames that see the tap). Returns
// why it could not, or nothing when the control was pressed.
std::string ClickLikeAFinger(const std::string& name) {
    Selectable* found = nullptr;
    bool any = false;
    for (GameObject* go : AllGameObjects()) {
        if (go->name() != name) continue;
        Selectable* s = SelectableOf(go);
        if (!s) continue;
        any = true;
        if (go->activeInHierarchy() && s->enabled()) {
            found = s;
            break;
        }
    }
    if (!any) return "no button or switch of that name";
    if (!found) return "the button is not on screen";
    Vec2 centre;
    if (std::string why = WhyNotPressable(found, &centre); !why.empty()) return why;
    if (auto* b = dynamic_cast<Button*>(found))
        b->Press();
    else
        TapScreen(Canvas::CanvasToScreen(centre));
    return {};
}

// Runs the script commands that are due; false once the script asked to quit.
bool App::RunScriptUntil(double now) {
    while (next_ < script_.size() && script_[next_].time <= now + 1e-9) {
        const ScriptCommand& c = script_[next_++];
        if (c.verb == "down")
            Input::QueueScripted(Input::Kind::Down, {c.x, c.y});
        else if (c.verb == "move")
            Input::QueueScripted(Input::Kind::Move, {c.x, c.y});
        else if (c.verb == "up")
            Input::QueueScripted(Input::Kind::Up, {c.x, c.y});
        else if (c.verb == "key")
            Input::QueueScripted(Input::Kind::Back);
        else if (c.verb == "size")
            WindowFrame::Set(static_cast<int>(c.x), static_cast<int>(c.y));
        else if (c.verb == "click") {
            std::string why = ClickLikeAFinger(c.arg);
            if (!why.empty()) {
                // A script that cannot press what it means to press has not done what it says.
                Log::Error("script line " + std::to_string(c.line) + ": click " + c.arg + ": " +
                           why);
                ++failures_;
                return false;
            }
        } else if (c.verb == "bridge")
            NativeInbox::Deliver(c.arg, c.payload);
        else if (c.verb == "screenshot")
            pendingShots_.push_back(c.arg);
        else if (c.verb == "dump-ui")
            DumpUi(c.arg);
        else if (c.verb == "quit")
            return false;
    }
    return true;
}

int App::Run() {
    // Everything that can be refused is checked before anything is written.
    std::string scriptText;
    if (!opts_.replay.empty()) {
        if (!LoadScript("--replay", opts_.replay, &scriptText, &script_)) return 2;
        std::string why;
        std::optional<RecordedRun> run = ReadRecordedRun(scriptText, &why);
        if (!run) {
            std::fprintf(stderr, "swish: --replay %s: %s\n", opts_.replay.c_str(), why.c_str());
            return 2;
        }
        // A recording is someone else's: it plays and is looked at, it never writes a file.
        for (const ScriptCommand& c : script_)
            if (c.verb == "screenshot" || c.verb == "dump-ui") {
                std::fprintf(
                    stderr,
                    "swish: --replay %s:%d: a recording may not write files (%s %s); ask for "
                    "--screenshot or --dump-ui on the command line\n",
                    opts_.replay.c_str(), c.line, c.verb.c_str(), c.arg.c_str());
                return 2;
            }
        opts_.seed = run->seed;
        opts_.width = run->width;
        opts_.height = run->height;
        opts_.scene = run->scene;
        replayHeadless_ = run->headless;
        // The game enters as the recorded run did; the native side's answers are in the recording.
        if (game_.useReplayEntry) game_.useReplayEntry(run->entry);
        opts_.summary = true;
        replayRows_ = std::move(run->rows);
    } else if (!opts_.script.empty()) {
        if (!LoadScript("--script", opts_.script, &scriptText, &script_)) return 2;
    }
    std::vector<NamedPath> outputs;
    for (const ScriptCommand& c : script_) {
        if (c.verb != "screenshot" && c.verb != "dump-ui") continue;
        if (std::string why = OutputProblem(c.arg); !why.empty()) {
            std::fprintf(stderr, "swish: script %s:%d: cannot write %s: %s\n", opts_.script.c_str(),
                         c.line, c.arg.c_str(), why.c_str());
            return 2;
        }
        outputs.push_back(
            {"script " + opts_.script + ":" + std::to_string(c.line) + " " + c.verb, c.arg, false});
    }
    // Every output is checked, and the logs opened, before the profile is touched.
    const std::pair<const char*, const std::string*> options[] = {
        {"--screenshot", &opts_.screenshot},
        {"--dump-ui", &opts_.dumpUi},
        {"--bridge-log", &opts_.bridgeLog},
        {"--analytics-log", &opts_.analyticsLog},
        {"--record", &opts_.record}};
    for (auto& [flag, path] : options) {
        if (path->empty()) continue;
        if (std::string why = OutputProblem(*path); !why.empty()) {
            std::fprintf(stderr, "swish: %s: cannot write %s: %s\n", flag, path->c_str(),
                         why.c_str());
            return 2;
        }
        outputs.push_back({flag, *path, path != &opts_.screenshot && path != &opts_.dumpUi});
    }
    const std::string profilePath = opts_.profile.empty() ? DefaultProfilePath() : opts_.profile;
    // A replay never opens the player's profile; what it writes is still kept off it.
    if (std::string why = ProfileProblem(profilePath); !why.empty() && opts_.replay.empty()) {
        std::fprintf(stderr, "swish: --profile: cannot use %s: %s\n", profilePath.c_str(),
                     why.c_str());
        return 2;
    }
    std::vector<NamedPath> inputs;
    AddProfileFiles(profilePath, &inputs);
    if (!opts_.script.empty()) inputs.push_back({"--script", opts_.script});
    if (!opts_.replay.empty()) inputs.push_back({"--replay", opts_.replay});
    if (game_.inputs)
        for (auto& [flag, path] : game_.inputs()) inputs.push_back({flag, path});
    if (std::string clash = FileClash(outputs, inputs); !clash.empty()) {
        std::fprintf(stderr, "swish: %s\n", clash.c_str());
        return 2;
    }
    // A replay behaves as the recorded run did (ads that close by themselves without a
    // window), whether or not it is watched in one.
    AppControl::headless = opts_.replay.empty() ? opts_.headless : replayHeadless_;
    if (game_.install) {
        std::string err;
        if (!game_.install(opts_, &err)) {
            std::fprintf(stderr, "swish: %s\n", err.c_str());
            return 2;
        }
    }
    std::string startScene = opts_.scene.empty() ? game_.startScene : opts_.scene;
    if (!SceneManager::Exists(startScene)) {
        std::fprintf(stderr, "swish: unknown scene '%s'\n", startScene.c_str());
        return 2;
    }
    if (game_.check) {
        std::string err;
        if (!game_.check(&err)) {
            std::fprintf(stderr, "swish: %s\n", err.c_str());
            return 2;
        }
    }

    if (!opts_.record.empty()) {
        recorder_ = std::make_unique<Recorder>();
        if (!recorder_->Open(opts_.record)) {
            std::fprintf(stderr, "swish: cannot write %s\n", opts_.record.c_str());
            return 1;
        }
    }
    unsigned long long seed = opts_.seed ? *opts_.seed : std::random_device{}();
    Random::InitState(seed);
    // The logs open last of all that can be refused, and still before the profile.
    if (!opts_.bridgeLog.empty() && !bridgeLog_.Open(opts_.bridgeLog)) {
        std::fprintf(stderr, "swish: cannot write %s\n", opts_.bridgeLog.c_str());
        return 2;
    }
    if (!opts_.analyticsLog.empty() && !analyticsLog_.Open(opts_.analyticsLog)) {
        std::fprintf(stderr, "swish: cannot write %s\n", opts_.analyticsLog.c_str());
        return 2;
    }
    std::string notice;
#ifdef __EMSCRIPTEN__
    web::InstallPageServices();
#endif
    gStarting = 0;
    if (opts_.replay.empty())
        PlayerPrefs::Use(KeyValueStore::Open(profilePath, &notice));
    else
        PlayerPrefs::Use(KeyValueStore::InMemoryWith(replayRows_));
    startup::Mark("profile open");
    if (!notice.empty()) std::fprintf(stderr, "swish: %s\n", notice.c_str());
    if (!opts_.analyticsLog.empty())
        Analytics::sink = [this](const std::string& l) { analyticsLog_.Write(l); };
    if (!opts_.bridgeLog.empty())
        NativeOutbox::log = [this](const std::string& l) { bridgeLog_.Write(l); };

    // A landscape size is a window around the game's portrait screen.
    WindowFrame::Set(opts_.width, opts_.height);
    bool wantsPictures =
        !opts_.screenshot.empty() ||
        std::any_of(script_.begin(), script_.end(), [](auto& c) { return c.verb == "screenshot"; });
    // A signal since the profile opened: no window, no scene; the run ends closed.
    if ((!opts_.headless || wantsPictures) && !gEndSignal) {
        FrontendOptions fo;
        fo.width = opts_.width;
        fo.height = opts_.height;
        fo.hidden = opts_.headless;
        fo.samples = opts_.msaa;
        fo.title = game_.title;
        std::string err;
        front_ = MakeWindowFrontend(fo, &err);
        if (!front_ && !opts_.headless) {
            std::fprintf(stderr, "swish: cannot open a window: %s (use --headless)\n", err.c_str());
            return 1;
        }
        if (!front_) Log::Warning("no offscreen renderer (" + err + "); screenshots will fail");
        startup::Mark("window open");
    }
    // The net is only looked at: without anything to draw it, it does not move.
    Cloth::simulated = front_ != nullptr || opts_.cloth;
    SceneDrawing::enabled = front_ != nullptr;
#if __has_include("platform/audio_sdl/mixer_audio.h")
    // The device opens while the first frames are drawn; until then the game plays silently.
    if (!opts_.headless) AudioBackend::Install(OpenMixerAudioInBackground());
#endif

    if (recorder_) {
        // How to replay it: the same seed, size, entry and scene, the profile as it was
        // when the run started, then the input.
        RecordedRun run;
        run.seed = seed;
        run.width = opts_.width;
        run.height = opts_.height;
        if (game_.replayEntry) run.entry = game_.replayEntry();
        run.scene = opts_.scene;
        run.headless = opts_.headless;
        run.build = game_.build;
        run.rows = PlayerPrefs::Store().Rows();
        recorder_->Header(
            "# swish recording: seed " + std::to_string(seed) + ", size " +
            std::to_string(opts_.width) + "x" + std::to_string(opts_.height) + ", build " +
            game_.build +
            "; replay: swish --replay THIS_FILE (add --headless to play it without a window)");
        for (const std::string& line : RecordingLines(run)) recorder_->Header(line);
        Recorder* rec = recorder_.get();
        Input::recorder = [rec](const Input::PointerEvent& e) {
            const char* verb = e.kind == Input::Kind::Down   ? "down"
                               : e.kind == Input::Kind::Move ? "move"
                               : e.kind == Input::Kind::Up   ? "up"
                                                             : nullptr;
            rec->Line(Time::unscaledTime,
                      verb ? std::string(verb) + " " + Recorder::Xy(e.position) : "key back");
        };
        NativeInbox::recorder = [this, rec](const std::string& h, const std::string& payload) {
            // A message that arrives inside a frame is replayed before the next one.
            double at = inFrame_ ? Time::unscaledTime + kHeadlessFrame : pendingFrameTime_;
            rec->Line(at, "bridge " + h + (payload.empty() ? "" : " " + payload));
        };
    }
    // A replay takes only the recorded input: a bot of the recorded mode watches the game
    // (and reports as it did), but its own taps and swipes go nowhere.
    Input::scriptedOnly = !opts_.replay.empty();
    if (!gEndSignal) {
        SceneManager::LoadScene(startScene);
        // The first frame builds the scene.
        Engine::Get().Frame(0.f);
        startup::Mark("scene built");
        if (game_.start) game_.start();
    }

    last_ = std::chrono::steady_clock::now();
    paceStart_ = last_;
    recordedW_ = WindowFrame::width;
    recordedH_ = WindowFrame::height;
#ifdef __EMSCRIPTEN__
    if (!opts_.headless) {
        // The browser owns the frame loop: a blocking one would freeze the page.
        web::RunFrames([this] {
            if (Step()) return true;
            Finish();
            return false;
        });
        return -1;
    }
#endif
    while (Step()) {
    }
    return Finish();
}

bool App::Step() {
    if (!running_ || AppControl::quitRequested() || gEndSignal) return false;
    if (opts_.frames && frames_ >= *opts_.frames) return false;
    if (opts_.seconds && Time::unscaledTime >= *opts_.seconds - 1e-9) return false;
    if (front_ && !opts_.headless && !front_->PumpEvents()) return false;
    float dt = kHeadlessFrame;
    // Recorded and replayed window runs step fixed frames, as headless ones do.
    const bool fixedFrames = recorder_ || !opts_.replay.empty();
    if (!opts_.headless && !fixedFrames) {
        auto now = std::chrono::steady_clock::now();
        dt = std::chrono::duration<float>(now - last_).count();
        last_ = now;
    } else if (!opts_.headless) {
        // Fixed frames, kept to real time.
        auto due =
            paceStart_ +
            std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>((frames_ + 1) * static_cast<double>(kHeadlessFrame)));
        std::this_thread::sleep_until(due);
    }
    pendingFrameTime_ = Time::unscaledTime + dt;
    if (recorder_ && (WindowFrame::width != recordedW_ || WindowFrame::height != recordedH_)) {
        recordedW_ = WindowFrame::width;
        recordedH_ = WindowFrame::height;
        recorder_->Line(pendingFrameTime_,
                        "size " + std::to_string(recordedW_) + " " + std::to_string(recordedH_));
    }
    if (!RunScriptUntil(Time::unscaledTime + dt)) running_ = false;
    inFrame_ = true;
    Engine::Get().Frame(dt);
    inFrame_ = false;
#if __has_include("platform/audio_sdl/mixer_audio.h")
    ServiceMixerAudio();
#endif
    ++frames_;
    bool lastFrame = !running_ || AppControl::quitRequested() ||
                     (opts_.frames && frames_ >= *opts_.frames) ||
                     (opts_.seconds && Time::unscaledTime >= *opts_.seconds - 1e-9);
    bool shoot = !pendingShots_.empty() || (lastFrame && !opts_.screenshot.empty());
    if (front_ && (!opts_.headless || shoot)) front_->Present();
    for (auto& p : pendingShots_) Shot(p);
    pendingShots_.clear();
    // When each scene's first frame is done (on screen, with a window), and the end of
    // its first frame that shows a control a tap would press: a scene may draw a frame
    // or more before its controls are there.
    if (Scene* scene = SceneManager::GetActiveScene(); scene && scene->name() != markedScene_) {
        markedScene_ = scene->name();
        startup::Mark(("first frame of " + markedScene_).c_str());
        // Looked for in its first ten seconds of frames at most: a scene without any
        // control is not searched for ever.
        inputSearchLeft_ = startup::Tracing() ? 600 : 0;
    }
    if (inputSearchLeft_ > 0) {
        --inputSearchLeft_;
        if (TakesInput()) {
            inputSearchLeft_ = 0;
            startup::Mark(
                (markedScene_ + " takes input, frame " + std::to_string(frames_)).c_str());
        }
    }
    return true;
}

int App::Finish() {
    startup::Mark("last frame done");
    // A run ended by a signal stops at once: no final picture, dump or summary.
    const int endSignal = gEndSignal;
    if (!endSignal && !opts_.screenshot.empty()) Shot(opts_.screenshot);
    if (!endSignal && !opts_.dumpUi.empty()) DumpUi(opts_.dumpUi);
    if (recorder_) {
        // The replay ends in the same frame.
        recorder_->Line(Time::unscaledTime, "quit");
        Input::recorder = nullptr;
        NativeInbox::recorder = nullptr;
    }
    // A bot that reported has printed the run's summary already.
    if (opts_.summary && !endSignal && Autoplay::reported().empty()) {
        std::string line = AppControl::summary ? AppControl::summary() : std::string();
        std::printf("%s\n", line.empty() ? "{}" : line.c_str());
        std::fflush(stdout);
    }
    int status = AppControl::quitStatus();
    Engine::Get().Reset();
    // The sound goes before the window: a device still opening is waited for while
    // SDL's video is up, so the two never start and stop at once.
    AudioBackend::Install(nullptr);
    front_.reset();
    Analytics::sink = nullptr;
    NativeOutbox::log = nullptr;
    NativeOutbox::side = nullptr;
    // The profile is closed here, not at exit: whatever ends the run, it ends closed.
    PlayerPrefs::Use(nullptr);
    Input::scriptedOnly = false;
    if (status == 0 && failures_) status = 1;
    if (endSignal) {
        std::fprintf(stderr, "swish: ended by %s\n", endSignal == SIGINT ? "SIGINT" : "SIGTERM");
        status = 128 + endSignal;
    }
    return status;
}

}  // namespace

int RunApp(const AppOptions& options, const GameHooks& game) {
#ifdef __EMSCRIPTEN__
    // In the browser the game outlives this call: the page's frames run it.
    static std::unique_ptr<App> app;
    app = std::make_unique<App>(options, game);
    return app->Run();
#else
    App app(options, game);
    return app.Run();
#endif
}

int RunGuarded(const std::function<int()>& program) {
    CatchEndSignals();
    try {
        return program();
    } catch (const std::exception& e) {
        std::fprintf(stderr, "swish: stopped by an internal error: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "swish: stopped by an internal error\n");
    }
    PlayerPrefs::Use(nullptr);
    return 70;
}

}  // namespace eng
