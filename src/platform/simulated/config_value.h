#pragma once
// A remote configuration value, readable as any of the types a key may hold.
#include <string>
#include <utility>
#include <variant>

namespace ruler::platform::services {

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

}  // namespace ruler::platform::services
