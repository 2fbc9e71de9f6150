#pragma once
// Writes state for the dump without tying callers to the JSON library. Inside an array the
// names are ignored. Floats are written as the shortest text that reads back to the same
// 32-bit value (1.05, not 1.0499999523); doubles likewise.
#include <string_view>

namespace ruler::platform {

class StateWriter {
public:
    virtual ~StateWriter() = default;
    virtual void Field(std::string_view name, bool value) = 0;
    virtual void Field(std::string_view name, int value) = 0;
    virtual void Field(std::string_view name, long long value) = 0;
    virtual void Field(std::string_view name, float value) = 0;
    virtual void Field(std::string_view name, double value) = 0;
    virtual void Field(std::string_view name, std::string_view value) = 0;
    void Field(std::string_view name, const char* value) { Field(name, std::string_view(value)); }
    virtual void Null(std::string_view name) = 0;
    virtual void BeginObject(std::string_view name) = 0;
    virtual void EndObject() = 0;
    virtual void BeginArray(std::string_view name) = 0;
    virtual void EndArray() = 0;
};

}  // namespace ruler::platform
