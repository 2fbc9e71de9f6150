/*
 * Collects log lines into one shared string and shows it on a label. A line logged on the main
 * thread is applied at once, after the waiting ones, while a line from another thread stays in a
 * mutex-guarded queue until Drain runs. The text is static, so it outlives the component that
 * displays it.
 */
#include "ui/screen_log.h"

#include <mutex>
#include <thread>
#include <vector>

#include "platform/runtime/log.h"
#include "platform/harness/script_surface.h"

namespace ruler::ui {

std::string ScreenLog::log;

namespace {
std::mutex queueMutex;
std::vector<std::string> queued;
std::thread::id mainThread = std::this_thread::get_id();

// With canWriteLog off the line is dropped, yet the label is still set to the text gathered so
// far.
void Apply(const std::string& m) {
    if (ScreenLog::canWriteLog) {
        platform::Log::Debug(m);
        ScreenLog::log += "\n> " + m;
    }
    if (ScreenLog* current = ScreenLog::Current()) {
        if (auto* label = current->text.get()) label->SetText(ScreenLog::log);
    }
}
}  // namespace

ScreenLog::~ScreenLog() {
    // Another instance that dies must not unregister the current one.
    if (inst_ == this) inst_ = nullptr;
}

void ScreenLog::Awake() {
    if (!inst_) inst_ = this;
    mainThread = std::this_thread::get_id();
}

void ScreenLog::Log(const std::string& m) {
    if (std::this_thread::get_id() == mainThread) {
        Drain();  // keep the order of lines queued earlier from other threads
        Apply(m);
        return;
    }
    std::lock_guard lock(queueMutex);
    queued.push_back(m);
}

void ScreenLog::Log(const std::string& tag, const std::string& m) { Log("[" + tag + "] " + m); }

void ScreenLog::Drain() {
    std::vector<std::string> lines;
    {
        // The swap empties the queue under the lock and the lines are applied after its release,
        // so other threads can go on queueing meanwhile.
        std::lock_guard lock(queueMutex);
        lines.swap(queued);
    }
    for (const auto& m : lines) Apply(m);
}

void ScreenLog::ButtonShowHidePress() {
    if (auto* view = logView.get()) view->SetActive(!view->ActiveSelf());
}

// The calling thread becomes the main one, and inst_ stays registered.
void ScreenLog::ResetForTests() {
    std::lock_guard lock(queueMutex);
    queued.clear();
    log.clear();
    canWriteLog = false;
    mainThread = std::this_thread::get_id();
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kScreenLogSurface = platform::ScriptSurface("ScreenLog")
    .Op("Log", static_cast<void (*)(const std::string&)>(&ScreenLog::Log))
    .Op("Log", static_cast<void (*)(const std::string&, const std::string&)>(&ScreenLog::Log))
    .Op("ButtonShowHidePress", &ScreenLog::ButtonShowHidePress);
}  // namespace

}  // namespace ruler::ui
