/*
 * Keeps the process-wide state through which a run is started, fed, observed and ended. Modes and
 * native handlers are registered by name in maps, and starting a mode or delivering a message
 * looks the name up and calls what it finds. Outgoing requests and analytics go to optional
 * callbacks and are dropped when none is set. Reset clears the quit request and the reported line,
 * while registrations and callbacks stay for the next run.
 */
#include "platform/services/automation.h"

#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/utf8.h"

namespace eng {

namespace {
bool g_quit = false;
// Built on first use, like the maps below, so that code running before main can already reach it.
std::string& Reported() {
    static std::string line;
    return line;
}
int g_status = 0;
std::map<std::string, std::function<void()>>& Bots() {
    static std::map<std::string, std::function<void()>> m;
    return m;
}
std::map<std::string, std::function<void()>>& Plays() {
    static std::map<std::string, std::function<void()>> m;
    return m;
}
std::vector<std::string> Keys(const std::map<std::string, std::function<void()>>& m) {
    std::vector<std::string> out;
    for (auto& [k, v] : m) out.push_back(k);
    return out;
}
bool Run(std::map<std::string, std::function<void()>>& m, const std::string& k) {
    auto it = m.find(k);
    if (it == m.end()) return false;
    // Called through a copy, so a start function may register its own mode again without
    // destroying itself while it runs.
    auto fn = it->second;
    fn();
    return true;
}
std::map<std::string, std::function<void(const std::string&)>>& Handlers() {
    static std::map<std::string, std::function<void(const std::string&)>> m;
    return m;
}
}  // namespace

bool AppControl::headless = true;
std::string AppControl::native = "none";
std::function<std::string()> AppControl::summary;
float Autoplay::skill = 0.5f;
int Autoplay::maxShots = 300;
void AppControl::RequestQuit(int status) {
    // The first request decides the status: a quit with 2 followed by one with 0 still ends with
    // 2.
    if (!g_quit) g_status = status;
    g_quit = true;
}
bool AppControl::quitRequested() {
    return g_quit;
}
int AppControl::quitStatus() {
    return g_status;
}
void AppControl::Reset() {
    g_quit = false;
    g_status = 0;
    Reported().clear();
}

void Autoplay::Register(const std::string& mode, std::function<void()> start) {
    Bots()[mode] = std::move(start);
}
bool Autoplay::Has(const std::string& mode) {
    return Bots().count(mode) > 0;
}
std::vector<std::string> Autoplay::Modes() {
    return Keys(Bots());
}
bool Autoplay::Start(const std::string& mode) {
    return Run(Bots(), mode);
}

void Autoplay::Report(const std::string& line) {
    if (!Reported().empty()) return;
    // An empty line becomes "{}", because an empty string here means that nothing has been
    // reported yet.
    Reported() = line.empty() ? "{}" : line;
    std::printf("%s\n", Reported().c_str());
    std::fflush(stdout);
}

const std::string& Autoplay::reported() {
    return Reported();
}

void PlayModes::Register(const std::string& mode, std::function<void()> start) {
    Plays()[mode] = std::move(start);
}
bool PlayModes::Has(const std::string& mode) {
    return Plays().count(mode) > 0;
}
std::vector<std::string> PlayModes::Modes() {
    return Keys(Plays());
}
bool PlayModes::Start(const std::string& mode) {
    return Run(Plays(), mode);
}

std::function<void(const std::string&)> NativeOutbox::log;
std::function<void(const std::string&, const std::string&)> NativeOutbox::side;
void NativeOutbox::Send(const std::string& method, const std::string& line) {
    // Logged before it is answered, so whatever the answer sets off is logged after its request.
    if (log) log(line);
    if (side) side(method, line);
}

void NativeInbox::Register(const std::string& h, std::function<void(const std::string&)> fn) {
    Handlers()[h] = std::move(fn);
}
void NativeInbox::Unregister(const std::string& h) {
    Handlers().erase(h);
}
std::function<void(const std::string&, const std::string&)> NativeInbox::recorder;

bool NativeInbox::Deliver(const std::string& h, const std::string& payload) {
    // The recorder sees the raw bytes, before the lookup and the clean-up, and so also messages
    // that find no handler.
    if (recorder) recorder(h, payload);
    auto it = Handlers().find(h);
    if (it == Handlers().end()) {
        Log::Warning("native message for unknown handler \"" + h + "\" ignored");
        return false;
    }
    auto fn = it->second;  // the handler may unregister itself
    // The native side may send any bytes; the game only ever holds valid UTF-8.
    fn(SanitizeUtf8(payload));
    return true;
}

std::function<void(const std::string&)> Analytics::sink;
void Analytics::Event(const std::string& name,
                      const std::vector<std::pair<std::string, std::string>>& fields) {
    if (!sink) return;
    nlohmann::ordered_json j;
    j["event"] = name;
    // The ordered type keeps fields as given. A repeated key overwrites the earlier value in
    // place, and that includes a field called "event".
    for (auto& [k, v] : fields) j[k] = v;
    // One compact line; bytes that are not valid UTF-8 are replaced, where the default would
    // throw.
    sink(j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

}  // namespace eng
