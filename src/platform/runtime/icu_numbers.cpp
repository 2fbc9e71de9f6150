/*
 * Resolves ICU's number formatting functions at run time into one table of pointers. IcuNumbers
 * runs Load once; Load opens the library and has Bind fill each slot by its exported name. The
 * result is either a complete table or null, so callers test one pointer rather than each
 * function.
 */
#include "platform/runtime/icu_numbers.h"

#include <dlfcn.h>
#include <unicode/uvernum.h>

#include <cstring>
#include <string>

#include "platform/runtime/log.h"

// ICU renames its C functions by version (unumf_close is unumf_close_72): quoting the
// renamed macro gives the name the library exports.
#define RULER_ICU_SYMBOL(function) RULER_ICU_QUOTE(function)
// The # operator takes its argument unexpanded, so the renaming macro has to be expanded on the
// way through RULER_ICU_SYMBOL first.
#define RULER_ICU_QUOTE(function) #function

namespace ruler::platform {
namespace {

// The same library the build was linked against: the major version is in the name.
constexpr const char* kLibrary = "libicui18n.so." U_ICU_VERSION_SHORT;

template <class Function>
bool Bind(void* library, const char* name, Function& function, std::string& missing) {
    void* symbol = dlsym(library, name);
    if (!symbol) {
        missing = name;
        return false;
    }
    static_assert(sizeof(Function) == sizeof(symbol));
    // Copies the bits because C++ does not guarantee a cast from an object pointer to a function
    // pointer.
    std::memcpy(&function, &symbol, sizeof function);
    return true;
}

const IcuNumberApi* Load() {
    // RTLD_NOW makes unresolved symbols fail here, not at a later call.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        Log::Debug(std::string("Numbers are not formatted: ") + (why ? why : kLibrary));
        return nullptr;
    }
    auto* api = new IcuNumberApi{};
    std::string missing;
    // The chain stops at the first failure, so missing holds the first name not found.
    const bool bound = Bind(library, RULER_ICU_SYMBOL(unumf_openForSkeletonAndLocale), api->openForSkeletonAndLocale, missing) &&
                       Bind(library, RULER_ICU_SYMBOL(unumf_openResult), api->openResult, missing) &&
                       Bind(library, RULER_ICU_SYMBOL(unumf_formatDouble), api->formatDouble, missing) &&
                       Bind(library, RULER_ICU_SYMBOL(unumf_resultAsValue), api->resultAsValue, missing) &&
                       Bind(library, RULER_ICU_SYMBOL(ufmtval_getString), api->getString, missing) &&
                       Bind(library, RULER_ICU_SYMBOL(unumf_close), api->close, missing) &&
                       Bind(library, RULER_ICU_SYMBOL(unumf_closeResult), api->closeResult, missing);
    if (bound) return api;
    Log::Debug("Numbers are not formatted: " + std::string(kLibrary) + " has no " + missing);
    delete api;
    return nullptr;
}

}  // namespace

const IcuNumberApi* IcuNumbers() {
    // A null result is kept too: a failed load is not retried.
    static const IcuNumberApi* const api = Load();
    return api;
}

}  // namespace ruler::platform
