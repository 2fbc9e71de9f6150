#pragma once
// Component state for the dump from the fields a class declares in its script surface, in
// declaration order; what Component::DumpState writes unless a class writes its own.
#include <functional>
#include <string>

namespace ruler::platform {

class Component;
class StateWriter;

class ComponentFields {
public:
    static void Add(const std::string& className, std::function<void(const Component&, StateWriter&)> write);
    static void Write(const std::string& className, const Component& c, StateWriter& w);
};

}  // namespace ruler::platform
