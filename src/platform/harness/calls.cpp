#include "platform/harness/calls.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <map>

#include <nlohmann/json.hpp>

#include "platform/runtime/state_writer.h"
#include "platform/runtime/std_gaps.h"

namespace ruler::platform {
namespace {
const char* TypeName(const CallArg& a) {
    if (std::holds_alternative<double>(a)) return "a number";
    if (std::holds_alternative<bool>(a)) return "a boolean";
    return "a string";
}

std::string NumberText(double d) {
    char buf[32];
    auto r = gaps::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

// Arguments are numbered from 1 in messages, as a script author counts them.
std::string ArgLabel(std::size_t i) { return "argument " + std::to_string(i + 1); }

// Registries are function-local statics so registration from static initialisers is safe.
std::map<std::string, Calls::Entry, std::less<>>& CallTable() {
    static std::map<std::string, Calls::Entry, std::less<>> table;
    return table;
}
std::vector<CallResults::Result>& ResultList() {
    static std::vector<CallResults::Result> list;
    return list;
}
std::map<std::string, std::function<void(StateWriter&)>, std::less<>>& StaticTable() {
    static std::map<std::string, std::function<void(StateWriter&)>, std::less<>> table;
    return table;
}
std::map<std::string, std::function<void(StateWriter&)>, std::less<>>& SectionTable() {
    static std::map<std::string, std::function<void(StateWriter&)>, std::less<>> table;
    return table;
}
}  // namespace

const CallArg& CallArgs::At(std::size_t i) const {
    if (i >= args_.size())
        throw CallError("missing " + ArgLabel(i) + " (" + std::to_string(args_.size()) + " given)");
    return args_[i];
}

double CallArgs::Double(std::size_t i) const {
    const CallArg& a = At(i);
    if (const double* d = std::get_if<double>(&a)) return *d;
    throw CallError(ArgLabel(i) + ": expected a number, got " + TypeName(a));
}

int CallArgs::Int(std::size_t i) const {
    const double d = Double(i);
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) || std::trunc(d) != d)
        throw CallError(ArgLabel(i) + ": expected an integer, got " + NumberText(d));
    return static_cast<int>(d);
}

float CallArgs::Float(std::size_t i) const {
    const double d = Double(i);
    if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max())
        throw CallError(ArgLabel(i) + ": number out of range");
    return static_cast<float>(d);
}

bool CallArgs::Bool(std::size_t i) const {
    const CallArg& a = At(i);
    if (const bool* b = std::get_if<bool>(&a)) return *b;
    throw CallError(ArgLabel(i) + ": expected a boolean, got " + TypeName(a));
}

std::string CallArgs::String(std::size_t i) const {
    const CallArg& a = At(i);
    if (const std::string* s = std::get_if<std::string>(&a)) return *s;
    throw CallError(ArgLabel(i) + ": expected a string, got " + TypeName(a));
}

void CallArgs::ExpectCount(std::size_t n) const {
    if (args_.size() != n)
        throw CallError("expected " + std::to_string(n) + (n == 1 ? " argument" : " arguments") + ", got " +
                        std::to_string(args_.size()));
}

void Calls::Register(const std::string& name, const std::string& className, Overload overload) {
    Entry& entry = CallTable()[name];
    entry.className = className;
    for (Overload& o : entry.overloads)
        if (o.params.size() == overload.params.size()) {
            o = std::move(overload);
            return;
        }
    entry.overloads.push_back(std::move(overload));
}

std::optional<CallValue> Calls::Entry::Invoke(Component* instance, const CallArgs& args) const {
    if (overloads.size() == 1) return overloads.front().op(instance, args);  // it reports a wrong count
    std::string counts;
    for (const Overload& o : overloads) {
        if (o.params.size() == args.Size()) return o.op(instance, args);
        counts += (counts.empty() ? "" : " or ") + std::to_string(o.params.size());
    }
    throw CallError("expected " + counts + " arguments, got " + std::to_string(args.Size()));
}

const Calls::Entry* Calls::Find(const std::string& name) {
    auto& table = CallTable();
    auto it = table.find(name);
    return it == table.end() ? nullptr : &it->second;
}

std::vector<std::string> Calls::List() {
    std::vector<std::string> lines;
    for (const auto& [name, entry] : CallTable())
        for (const Overload& o : entry.overloads) {
            std::string line = name + '(';
            for (std::size_t i = 0; i < o.params.size(); ++i) line += (i ? ", " : "") + o.params[i];
            line += ')';
            if (!o.result.empty()) line += " -> " + o.result;
            lines.push_back(line + '\t' + (entry.className.empty() ? std::string("static") : entry.className));
        }
    return lines;
}

void CallResults::Add(Result result) { ResultList().push_back(std::move(result)); }
const std::vector<CallResults::Result>& CallResults::All() { return ResultList(); }
void CallResults::Clear() { ResultList().clear(); }

std::string CallResults::ValueText(const CallValue& value) {
    if (const double* d = std::get_if<double>(&value)) return NumberText(*d);
    if (const bool* b = std::get_if<bool>(&value)) return *b ? "true" : "false";
    return nlohmann::json(std::get<std::string>(value)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void StaticState::Register(const std::string& className, std::function<void(StateWriter&)> write) {
    StaticTable()[className] = std::move(write);
}

void StaticState::WriteAll(StateWriter& w) {
    for (const auto& [name, write] : StaticTable()) {
        w.BeginObject(name);
        if (write) write(w);
        w.EndObject();
    }
}

void DumpSections::Register(const std::string& key, std::function<void(StateWriter&)> write) {
    SectionTable()[key] = std::move(write);
}

bool DumpSections::Write(const std::string& key, StateWriter& w) {
    auto& table = SectionTable();
    auto it = table.find(key);
    if (it == table.end() || !it->second) return false;
    it->second(w);
    return true;
}

}  // namespace ruler::platform
