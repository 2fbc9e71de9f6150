#pragma once
// Registries that the script runner and the dump use to reach the app: public operations
// callable by name ("MainController.SetMode"), static state by class, and dump sections.
// Classes fill them through their ScriptSurface declaration (platform/harness/script_surface.h).
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ruler::platform {

class Component;
class StateWriter;

// A script argument, and an operation's result: JSON numbers, booleans and strings.
using CallArg = std::variant<double, bool, std::string>;
using CallValue = CallArg;

// Raised by argument conversion; the runner turns it into one message and exit status 2.
class CallError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CallArgs {
public:
    explicit CallArgs(std::vector<CallArg> args) : args_(std::move(args)) {}
    std::size_t Size() const { return args_.size(); }
    // Each throws CallError when the argument is missing or of another JSON type.
    int Int(std::size_t i) const;
    float Float(std::size_t i) const;
    double Double(std::size_t i) const;
    bool Bool(std::size_t i) const;
    std::string String(std::size_t i) const;
    void ExpectCount(std::size_t n) const;

private:
    const CallArg& At(std::size_t i) const;
    std::vector<CallArg> args_;
};

class Calls {
public:
    // One signature of an operation: the instance is null for an operation of a static class.
    struct Overload {
        std::vector<std::string> params;  // parameter type names, as --list-calls prints them
        std::string result;               // result type name; empty when nothing is returned
        std::function<std::optional<CallValue>(Component*, const CallArgs&)> op;
    };
    struct Entry {
        std::string className;  // empty for static operations
        std::vector<Overload> overloads;  // distinct parameter counts
        // Runs the overload the argument count selects; throws CallError on a mismatch.
        std::optional<CallValue> Invoke(Component* instance, const CallArgs& args) const;
    };

    // Adds a signature of `name` ("Class.Operation"); an empty className marks a static one.
    static void Register(const std::string& name, const std::string& className, Overload overload);
    static const Entry* Find(const std::string& name);
    // One line per signature, sorted by name: "Class.Op(int, string) -> bool", a tab, and
    // "static" or the instance class.
    static std::vector<std::string> List();
};

// Values returned by the operations a run called, in call order, for stdout and the dump.
class CallResults {
public:
    struct Result {
        long long frame;
        std::string operation;
        CallValue value;
    };
    static void Add(Result result);
    static const std::vector<Result>& All();
    static std::string ValueText(const CallValue& value);  // as JSON writes it
    static void Clear();
};

// Static state written under "statics" in the dump, by class name, in name order.
class StaticState {
public:
    static void Register(const std::string& className, std::function<void(StateWriter&)> write);
    static void WriteAll(StateWriter& w);
};

// Top-level dump sections owned by subsystems ("toasts", "ads", ...): each writes the value
// of its key (an array or object) with BeginArray/BeginObject named by the key.
class DumpSections {
public:
    static void Register(const std::string& key, std::function<void(StateWriter&)> write);
    static bool Write(const std::string& key, StateWriter& w);  // false when none is registered
};

}  // namespace ruler::platform
