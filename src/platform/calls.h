#pragma once
// Registries that the script runner and the dump use to reach the app: public operations
// callable by name ("MainController.SetMode"), static state by class, and dump sections.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace ruler::platform {

class Component;
class StateWriter;

// A script argument: JSON numbers, booleans and strings.
using CallArg = std::variant<double, bool, std::string>;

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
    using InstanceOp = std::function<void(Component&, const CallArgs&)>;
    using StaticOp = std::function<void(const CallArgs&)>;

    // An operation on instances of `className` (the component's ClassName()).
    static void Register(const std::string& name, const std::string& className, InstanceOp op);
    // An operation of a static class.
    static void RegisterStatic(const std::string& name, StaticOp op);

    struct Entry {
        std::string className;  // empty for static operations
        InstanceOp instanceOp;
        StaticOp staticOp;
    };
    static const Entry* Find(const std::string& name);
    // Every registered name, sorted, with "static" or the instance class after a tab.
    static std::vector<std::string> List();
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
