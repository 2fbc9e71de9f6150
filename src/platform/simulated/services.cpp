/*
 * Runs the simulated services from one shared state and a queue of delayed work. A call that
 * returns a Task usually queues a closure through detail::Schedule, and Pump, which Start hooks to
 * the start of a frame, later runs it to complete or fault the task. Server values move in two
 * stages: Fetch copies them into `fetched_`, Activate copies those into `active_`, and Value looks
 * there before the defaults. Reset throws away the queue and the state built up so far, so tasks
 * waiting on queued work are not completed by it.
 */
#include "platform/simulated/analytics.h"
#include "platform/simulated/config_value.h"
#include "platform/simulated/remote_behaviour.h"
#include "platform/simulated/remote_config_service.h"
#include "platform/simulated/services_core.h"
#include "platform/simulated/services_platform.h"
#include "platform/simulated/services_task.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <filesystem>
#include <fstream>

#include "platform/runtime/frame_hooks.h"
#include "platform/runtime/frame_wake.h"
#include "platform/world/input_file.h"
#include "platform/runtime/log.h"
#include "platform/runtime/shortest_number.h"
#include "platform/world/prefs.h"
#include "platform/world/private_files.h"
#include "platform/runtime/time.h"
#include "platform/runtime/std_gaps.h"

namespace ruler::platform::services {
namespace {

// One queued step. Pump orders steps by `due`, then by `seq`, so steps due at the same moment run
// in the order they were scheduled.
struct Work {
    double due = 0;
    unsigned long long seq = 0;
    std::function<void()> run;
};

// Everything the platform keeps; main thread only.
struct PlatformState {
    RemoteBehaviour behaviour;
    std::vector<Work> pending;  // unordered; the pump picks the earliest due
    unsigned long long seq = 0;
    std::shared_ptr<const AppObject> app;
    ServicesCore::State coreState = ServicesCore::State::NotStarted;
    std::string coreEnvironment;
    std::vector<Analytics::Event> events;
    std::shared_ptr<RemoteConfigService> remoteConfig;
    // Reset leaves this alone, so starting again does not add a second frame hook that would pump
    // twice.
    bool hooked = false;
};

// Built on first use, so it is ready however early the first call comes.
PlatformState& S() {
    static PlatformState state;
    return state;
}

// Same tolerance as routines: frame times summed in floats land a hair either side.
constexpr double kDueSlack = 1e-9;

// Success is told by `error` staying empty, not by the text, because an empty file is read
// successfully too. The caller must pass in an empty `error`.
std::string ReadWholeFile(const std::string& path, std::string& error) {
    std::string why;
    std::optional<std::string> text = ReadInputFile(path, why);
    if (!text) {
        error = "cannot read --remote-config file " + path + ": " + why;
        return {};
    }
    return std::move(*text);
}

}  // namespace

void detail::Schedule(double delaySeconds, std::function<void()> work) {
    PlatformState& s = S();
    // A negative delay counts as zero. Even zero-delay work is only queued here, so a caller has
    // its task in hand before the work runs.
    s.pending.push_back({ServicesPlatform::Now() + std::max(0.0, delaySeconds), ++s.seq, std::move(work)});
}

// ---- ConfigValue -------------------------------------------------------------------------

std::string ConfigValue::StringValue() const {
    struct Visit {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(bool b) const { return b ? "true" : "false"; }
        std::string operator()(long long i) const { return std::to_string(i); }
        std::string operator()(double d) const { return FormatDouble(d); }
        std::string operator()(const std::string& t) const { return t; }
    };
    return std::visit(Visit{}, value_);
}

double ConfigValue::DoubleValue() const {
    struct Visit {
        double operator()(std::monostate) const { return 0; }
        double operator()(bool b) const { return b ? 1 : 0; }
        // Integers beyond 2^53 in size may be rounded, as a double cannot hold them all.
        double operator()(long long i) const { return static_cast<double>(i); }
        double operator()(double d) const { return d; }
        double operator()(const std::string& t) const {
            // Blanks around the number are allowed, anything else makes it not a number. Read
            // the same way whatever the process's locale says about decimal points.
            const std::size_t begin = t.find_first_not_of(" \t"), end = t.find_last_not_of(" \t");
            // An empty or blank string is NaN, unlike an undefined key, which reads as 0.
            if (begin == std::string::npos) return std::nan("");
            double d = 0;
            const char* last = t.data() + end + 1;
            const auto [ptr, ec] = gaps::from_chars(t.data() + begin, last, d);
            // Parsing must also reach the last non-blank character: " 2.5 " gives 2.5, while
            // "2.5x" stops at the x and gives NaN.
            return ec == std::errc() && ptr == last ? d : std::nan("");
        }
    };
    return std::visit(Visit{}, value_);
}

bool ConfigValue::BooleanValue() const {
    struct Visit {
        bool operator()(std::monostate) const { return false; }
        bool operator()(bool b) const { return b; }
        bool operator()(long long i) const { return i != 0; }
        // NaN compares unequal to 0, so without the second test it would read as true.
        bool operator()(double d) const { return d != 0 && !std::isnan(d); }
        bool operator()(const std::string& t) const {
            std::string lower = t;
            // The cast to unsigned char is required: std::tolower is undefined for the negative
            // values that bytes above 127 take where char is signed. Blanks are not trimmed here,
            // so " true" is false.
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return lower == "true" || lower == "1" || lower == "yes" || lower == "on";
        }
    };
    return std::visit(Visit{}, value_);
}

// ---- ServicesPlatform --------------------------------------------------------------------

void ServicesPlatform::Reset(RemoteBehaviour behaviour) {
    PlatformState& s = S();
    // Pending work may hold the last references to the objects it serves; drop it first.
    std::vector<Work> dropped = std::move(s.pending);
    s.pending.clear();
    dropped.clear();
    s.behaviour = std::move(behaviour);
    s.app.reset();
    s.coreState = ServicesCore::State::NotStarted;
    s.coreEnvironment.clear();
    s.events.clear();
    s.remoteConfig.reset();
}

// Returns "" on success. The file is read and checked before Reset, so a bad file leaves the
// running state as it was; an empty path starts with the default behaviour.
std::string ServicesPlatform::Start(const std::string& remoteConfigPath) {
    RemoteBehaviour behaviour;
    if (!remoteConfigPath.empty()) {
        std::string error;
        const std::string text = ReadWholeFile(remoteConfigPath, error);
        if (!error.empty()) return error;
        if (std::string problem = ParseRemoteBehaviour(text, behaviour); !problem.empty())
            return "--remote-config " + remoteConfigPath + ": " + problem;
    }
    Reset(std::move(behaviour));
    if (!S().hooked) {
        S().hooked = true;
        FrameHooks::AddFrameStart([] { Pump(); });
    }
    return {};
}

// The time limit is taken once, so the loop does not chase a moving clock. Work queued by a
// running step still joins this pump if its due time is within that limit.
void ServicesPlatform::Pump() {
    PlatformState& s = S();
    // With the slack, work due at 0.5 runs when the clock reads 0.4999999995 instead of waiting
    // another frame.
    const double now = Now() + kDueSlack;
    for (;;) {
        // The earliest due piece of work, first come first served among equals. Lists here
        // hold a handful of entries, so a scan beats keeping a heap.
        auto next = s.pending.end();
        for (auto it = s.pending.begin(); it != s.pending.end(); ++it)
            if (it->due <= now && (next == s.pending.end() || std::pair(it->due, it->seq) < std::pair(next->due, next->seq)))
                next = it;
        if (next == s.pending.end()) {
            // Nothing is due any more, so a frame is requested for each remaining step; otherwise
            // an idle program might not pump in time.
            for (const auto& p : s.pending) FrameWake::RequestIn(p.due - Now());  // a delayed step
            return;
        }
        // The step leaves the queue before it runs: it may schedule more work, which can
        // reallocate `pending` and invalidate `next`.
        std::function<void()> run = std::move(next->run);
        s.pending.erase(next);
        // A throwing step is logged and dropped, so the steps behind it still run.
        try {
            run();
        } catch (const std::exception& e) {
            Log::Debug(std::string("services: a continuation failed: ") + e.what());
        } catch (...) {
            Log::Debug("services: a continuation failed");
        }
    }
}

double ServicesPlatform::Now() { return Time::RealtimeSinceStartup(); }

std::size_t ServicesPlatform::PendingCount() { return S().pending.size(); }

const RemoteBehaviour& ServicesPlatform::Behaviour() { return S().behaviour; }

Task<DependencyStatus> ServicesPlatform::CheckDependencies() {
    Task<DependencyStatus> task;
    detail::Schedule(0, [task] {
        if (S().behaviour.dependencyUnavailable) {
            task.Complete(DependencyStatus::UnavailableMissing);
            return;
        }
        // Later checks keep the same app object. Until a check has succeeded, DefaultApp returns
        // null.
        if (!S().app) S().app = std::make_shared<const AppObject>();
        task.Complete(DependencyStatus::Available);
    });
    return task;
}

std::shared_ptr<const AppObject> ServicesPlatform::DefaultApp() { return S().app; }

Task<Done> ServicesPlatform::Delay(int milliseconds) {
    Task<Done> task;
    // Dividing by 1000.0 keeps fractions: 250 ms becomes 0.25 s, where integer division would give
    // 0.
    detail::Schedule(std::max(0, milliseconds) / 1000.0, [task] { task.Complete({}); });
    return task;
}

// ---- ServicesCore ------------------------------------------------------------------------

Task<Done> ServicesCore::Initialize(const CoreOptions& options) {
    Task<Done> task;
    PlatformState& s = S();
    // Once initialised, the core keeps its first environment; a later call succeeds without
    // looking at its options. After a failure, a new call tries again.
    if (s.coreState == State::Initialized) {
        detail::Schedule(0, [task] { task.Complete({}); });
        return task;
    }
    s.coreState = State::Initializing;
    s.coreEnvironment = options.environmentName;
    // The name is captured by value because `options` may be gone when the pump runs this.
    detail::Schedule(0, [task, environment = options.environmentName] {
        if (environment.empty()) {
            S().coreState = State::Failed;
            task.Fault("the services core needs an environment name");
            return;
        }
        S().coreState = State::Initialized;
        task.Complete({});
    });
    return task;
}

ServicesCore::State ServicesCore::GetState() { return S().coreState; }

const std::string& ServicesCore::Environment() { return S().coreEnvironment; }

// ---- Analytics ---------------------------------------------------------------------------

void Analytics::LogEvent(std::string_view name) {
    // Rounds to whole microseconds: 1.23456789 becomes 1.234568.
    Event event{std::string(name), std::round(ServicesPlatform::Now() * 1e6) / 1e6};
    // Fire and forget: a data directory that cannot be written loses the file line only.
    const std::filesystem::path dir = Prefs::DataDir();
    if (!dir.empty()) {
        if (!AppendToPrivateFile(dir / "analytics.jsonl", AnalyticsLine(event) + "\n"))
            Log::Debug("analytics: cannot append to " + (dir / "analytics.jsonl").string());
    }
    S().events.push_back(std::move(event));
}

std::vector<Analytics::Event> Analytics::Events() { return S().events; }

// ---- RemoteConfigService -----------------------------------------------------------------

std::shared_ptr<RemoteConfigService> RemoteConfigService::Instance() {
    PlatformState& s = S();
    // Created on first request and then shared until Reset, which lets go of this reference.
    if (!s.remoteConfig && !s.behaviour.noRemoteConfig)
        s.remoteConfig = std::make_shared<RemoteConfigService>(PassKey{});
    return s.remoteConfig;
}

Task<Done> RemoteConfigService::SetDefaults(Table defaults) {
    Task<Done> task;
    defaults_ = std::move(defaults);
    detail::Schedule(0, [task] { task.Complete({}); });
    return task;
}

Task<Done> RemoteConfigService::Fetch(double cacheExpirationSeconds) {
    Task<Done> task;
    const RemoteBehaviour& b = S().behaviour;
    // With an expiration of 60 and a fetch at 10 s, a call at 40 s is answered from the cache, but
    // one at 70 s goes to the server because the comparison is strict.
    if (cacheExpirationSeconds > 0 && everFetched_ && ServicesPlatform::Now() - lastFetchTime_ < cacheExpirationSeconds) {
        detail::Schedule(0, [task] { task.Complete({}); });
        return task;
    }
    // Nothing is queued, so the task stays open for good. A fresh cache has already answered
    // above.
    if (b.neverCompletes) return task;
    // Held weakly: the answer goes nowhere once nobody keeps the service.
    detail::Schedule(b.fetchDelay, [task, weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self) return;
        // The behaviour is read again when the answer falls due: the delay is the one from the
        // call, the fault and the values are those of now. A fault leaves earlier fetched values
        // and the cache time unchanged.
        const RemoteBehaviour& now = S().behaviour;
        if (now.fetchFault) {
            task.Fault("the server did not answer");
            return;
        }
        self->fetched_ = now.values;
        // An empty server table counts as nothing new, so a following Activate keeps the values
        // already active.
        self->hasFetched_ = !self->fetched_.empty();
        self->everFetched_ = true;
        self->lastFetchTime_ = ServicesPlatform::Now();
        task.Complete({});
    });
    return task;
}

Task<bool> RemoteConfigService::Activate() {
    Task<bool> task;
    detail::Schedule(0, [task, weak = weak_from_this()] {
        const auto self = weak.lock();
        if (!self) return;
        if (S().behaviour.activateFault) {
            task.Fault("activation failed");
            return;
        }
        const bool activated = self->hasFetched_;
        if (activated) self->active_ = self->fetched_;
        // Clearing the flag makes a second Activate without a new fetch report false.
        self->hasFetched_ = false;
        task.Complete(activated);
    });
    return task;
}

ConfigValue RemoteConfigService::Value(std::string_view key) const {
    // An active value wins even when it is false, 0 or empty; only a missing key falls through to
    // the defaults.
    if (auto it = active_.find(key); it != active_.end()) return {it->second, ConfigValue::Source::Remote};
    if (auto it = defaults_.find(key); it != defaults_.end()) return {it->second, ConfigValue::Source::Default};
    return {};
}

}  // namespace ruler::platform::services
