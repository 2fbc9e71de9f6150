#pragma once
// The dump: the app's whole observable state as one JSON object, the same bytes for the same
// script. Written at the end of a headless run (--dump) and by a script's dump step.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/state_writer.h"

namespace ruler::platform {

class Scene;

// A StateWriter that builds a JSON value: the top level is an object; inside arrays the names
// are ignored. Unbalanced End calls are ignored and anything left open is closed by ToText.
class JsonStateWriter : public StateWriter {
public:
    JsonStateWriter();
    ~JsonStateWriter() override;
    JsonStateWriter(const JsonStateWriter&) = delete;
    JsonStateWriter& operator=(const JsonStateWriter&) = delete;

    using StateWriter::Field;
    void Field(std::string_view name, bool value) override;
    void Field(std::string_view name, int value) override;
    void Field(std::string_view name, long long value) override;
    void Field(std::string_view name, float value) override;
    void Field(std::string_view name, double value) override;
    void Field(std::string_view name, std::string_view value) override;
    void Null(std::string_view name) override;
    void BeginObject(std::string_view name) override;
    void EndObject() override;
    void BeginArray(std::string_view name) override;
    void EndArray() override;

    // Whether nothing has been written at the top level.
    bool Empty() const;
    // Moves everything written at the top level of `other` into the value being written here
    // (its fields into the open object, or its top-level object as one array element).
    void Absorb(JsonStateWriter& other);
    // The top-level object as indented JSON text with a final newline. Arrays of plain values
    // and records inside arrays are kept on one line, so each node is one line of the dump.
    std::string ToText() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The dump of `scene` and the registries around it (see DumpSections and StaticState).
std::string DumpText(const Scene& scene);
// Writes the dump to `path`, creating its folders; false and `error` on failure.
bool WriteDump(const Scene& scene, const std::filesystem::path& path, std::string& error);

}  // namespace ruler::platform
