#pragma once
// Our stand-in for a phone's cloud services: a dependency check, a services core started
// with an environment name, an analytics service that records named events, and a remote
// configuration service (defaults, fetch, activate, typed values).
//
// Every operation answers later, through a Task. Work falls due on Time's clock (the virtual
// clock headless, the measured frame times in a window) and runs when the frame loop pumps
// the platform at the start of a frame, on the main thread. Nothing ever blocks waiting for
// a service, and a headless script replays exactly.
//
// How the remote side behaves comes from `--remote-config FILE`: the values the server holds,
// how long a fetch takes, faults, a fetch that never answers, an unusable platform.
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace ruler::platform::services {

namespace detail {
// Runs `work` on the main thread at the first pump at or after now + `delaySeconds`.
void Schedule(double delaySeconds, std::function<void()> work);
}  // namespace detail

// The result of an operation that only completes.
struct Done {};

// An asynchronous result: completes once, with a value or a fault. Copies share one state.
template <class T>
class Task {
public:
    using Continuation = std::function<void(const Task&)>;

    Task() : state_(std::make_shared<State>()) {}

    bool IsCompleted() const { return state_->completed; }
    bool IsFaulted() const { return state_->faulted; }
    const std::string& Error() const { return state_->error; }
    // The value; a default value for a fault.
    const T& Result() const { return state_->result; }

    // Runs `then` after the task completed, whatever its outcome. ContinueWith promises no
    // particular thread, ContinueWithOnMainThread the main thread; here every task completes
    // on the main thread, so both run there. A continuation added to a finished task runs
    // at the next pump, never inside the call that adds it.
    void ContinueWith(Continuation then) const { Then(std::move(then)); }
    void ContinueWithOnMainThread(Continuation then) const { Then(std::move(then)); }

    // The producer's side; the first of the two calls wins.
    void Complete(T result) const {
        if (state_->completed) return;
        state_->result = std::move(result);
        Finish();
    }
    void Fault(std::string error) const {
        if (state_->completed) return;
        state_->faulted = true;
        state_->error = std::move(error);
        Finish();
    }

private:
    struct State {
        bool completed = false;
        bool faulted = false;
        std::string error;
        T result{};
        std::vector<Continuation> continuations;
    };

    void Then(Continuation then) const {
        if (!state_->completed) {
            state_->continuations.push_back(std::move(then));
            return;
        }
        detail::Schedule(0, [self = *this, then = std::move(then)] { then(self); });
    }
    void Finish() const {
        state_->completed = true;
        std::vector<Continuation> list = std::move(state_->continuations);
        state_->continuations.clear();
        for (const Continuation& c : list) c(*this);
    }

    std::shared_ptr<State> state_;
};

// A value as the remote configuration service holds it: readable as a string, as a double
// and as a bool whatever it was stored as.
class ConfigValue {
public:
    using Stored = std::variant<std::monostate, bool, long long, double, std::string>;
    // Where the value came from: none (a key nobody defined), the defaults, or the server.
    enum class Source { Static, Default, Remote };

    ConfigValue() = default;
    ConfigValue(Stored value, Source source) : value_(std::move(value)), source_(source) {}

    // Strings as they are; numbers as the shortest text that reads back; "true" or "false";
    // "" for a key nobody defined.
    std::string StringValue() const;
    // Numbers as they are; a string that is wholly a number as that number, any other
    // string as NaN (not a number); true 1, false 0; 0 for a key nobody defined.
    double DoubleValue() const;
    // Booleans as they are; numbers other than 0; the strings "true", "1", "yes" and "on"
    // in any case; false otherwise.
    bool BooleanValue() const;

    Source GetSource() const { return source_; }
    const Stored& Raw() const { return value_; }

private:
    Stored value_;
    Source source_ = Source::Static;
};

// The remote side's behaviour, from `--remote-config FILE`.
struct RemoteBehaviour {
    std::map<std::string, ConfigValue::Stored, std::less<>> values;  // what the server holds
    double fetchDelay = 0.5;             // seconds until a fetch answers
    bool fetchFault = false;             // the fetch answers with a fault
    bool activateFault = false;          // the activation answers with a fault
    bool neverCompletes = false;         // the fetch never answers
    bool dependencyUnavailable = false;  // the dependency check reports the platform unusable
    bool noRemoteConfig = false;         // there is no remote configuration instance (tests)
};

// Reads the file's JSON text on top of `behaviour`: {"values": {"key": number|bool|string},
// "fetchDelay": seconds, "fetchFault", "activateFault", "neverCompletes",
// "dependencyUnavailable": bools}. "" on success, else one line saying what is wrong (and
// `behaviour` is left as it was). A pure function of its input.
std::string ParseRemoteBehaviour(std::string_view jsonText, RemoteBehaviour& behaviour);

enum class DependencyStatus { Available, UnavailableMissing, UnavailableDisabled, UnavailableOther };

// The platform's default application object: proof that the dependency check passed.
struct AppObject {
    std::string name = "default";
};

struct CoreOptions {
    std::string environmentName;
};

class ServicesPlatform {
public:
    ServicesPlatform() = delete;

    // Starts over with `behaviour`: pending work, the application object, the core, the
    // analytics record and the remote configuration's state are dropped.
    static void Reset(RemoteBehaviour behaviour = {});
    // For the app's edge: reads `remoteConfigPath` (none: the defaults), starts over with it
    // and pumps the platform at the start of every frame. "" or one line naming the problem.
    static std::string Start(const std::string& remoteConfigPath);

    // Runs all work due by Time's clock, including work that falls due meanwhile. Main thread.
    // A continuation that throws is logged to the debug log; the rest still runs.
    static void Pump();
    static double Now();
    static std::size_t PendingCount();
    static const RemoteBehaviour& Behaviour();

    // Whether the platform can be used on this device; answers at the next pump.
    static Task<DependencyStatus> CheckDependencies();
    // Null until a dependency check has found the platform available.
    static std::shared_ptr<const AppObject> DefaultApp();

    // A delay on the platform's clock.
    static Task<Done> Delay(int milliseconds);
};

// The services core. Initialising needs an environment name; it answers at the next pump.
class ServicesCore {
public:
    ServicesCore() = delete;
    enum class State { NotStarted, Initializing, Initialized, Failed };
    static Task<Done> Initialize(const CoreOptions& options);
    static State GetState();
    static const std::string& Environment();
};

// Analytics: named events without parameters. Each is recorded for this run (the dump) and
// appended as one JSON line {"name", "time"} to analytics.jsonl in the data directory.
class Analytics {
public:
    Analytics() = delete;
    struct Event {
        std::string name;
        double time = 0;  // seconds on the platform's clock, to the microsecond
    };
    static void LogEvent(std::string_view name);
    static std::vector<Event> Events();
};

// One line of analytics.jsonl (kept with the JSON code).
std::string AnalyticsLine(const Analytics::Event& event);

class RemoteConfigService : public std::enable_shared_from_this<RemoteConfigService> {
public:
    using Table = std::map<std::string, ConfigValue::Stored, std::less<>>;

    // The instance; null when the platform has none (RemoteBehaviour::noRemoteConfig).
    static std::shared_ptr<RemoteConfigService> Instance();

    // Loads the defaults layer, under the server's values.
    Task<Done> SetDefaults(Table defaults);
    // Asks the server for its values. With a cache expiration of zero it always goes to the
    // server; otherwise values fetched less than that many seconds ago answer at once.
    Task<Done> Fetch(double cacheExpirationSeconds);
    // Makes the last fetched values the active ones: true when newly fetched values were
    // activated, false when there was nothing new.
    Task<bool> Activate();
    // The active value of `key`, else its default, else a static empty value.
    ConfigValue Value(std::string_view key) const;

    struct PassKey {};
    explicit RemoteConfigService(PassKey) {}

private:
    Table defaults_;
    Table fetched_;
    Table active_;
    bool hasFetched_ = false;       // a fetch delivered values not yet activated
    bool everFetched_ = false;
    double lastFetchTime_ = 0;
};

}  // namespace ruler::platform::services
