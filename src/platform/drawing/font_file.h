#pragma once
// A font file mapped into memory once, read-only, so every size of a face opens from the same
// bytes instead of opening and parsing the file again. Only the pages a font reads are loaded.
#include <cstddef>
#include <memory>
#include <string>

namespace ruler::platform {

class FontFile {
public:
    // Null when the file cannot be opened or mapped (the caller then opens it by path).
    static std::unique_ptr<FontFile> Map(const std::string& path);
    ~FontFile();
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    const void* Data() const { return data_; }
    std::size_t Size() const { return size_; }

private:
    FontFile(void* data, std::size_t size) : data_(data), size_(size) {}
    void* data_;
    std::size_t size_;
};

}  // namespace ruler::platform
