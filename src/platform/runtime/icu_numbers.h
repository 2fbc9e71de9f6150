#pragma once
// ICU's number formatting functions, which live in its i18n library. A desktop process loads
// that library when the first number is formatted rather than at start: nothing before the
// first number needs it, and loading it costs about a megabyte of resident memory (its
// relocations and symbol tables). The browser build links it in.
#include <unicode/uformattedvalue.h>
#include <unicode/unumberformatter.h>

namespace ruler::platform {

struct IcuNumberApi {
    decltype(&unumf_openForSkeletonAndLocale) openForSkeletonAndLocale;
    decltype(&unumf_openResult) openResult;
    decltype(&unumf_formatDouble) formatDouble;
    decltype(&unumf_resultAsValue) resultAsValue;
    decltype(&ufmtval_getString) getString;
    decltype(&unumf_close) close;
    decltype(&unumf_closeResult) closeResult;
};

// The functions, loaded at the first call (thread-safe) and kept for the process's life; null
// when the library or one of its functions cannot be found (said once in the log).
const IcuNumberApi* IcuNumbers();

}  // namespace ruler::platform
