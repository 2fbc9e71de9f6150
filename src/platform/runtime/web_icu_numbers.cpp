#include "platform/runtime/icu_numbers.h"

namespace ruler::platform {

// The browser build links ICU statically: the functions are simply there.
const IcuNumberApi* IcuNumbers() {
    static const IcuNumberApi api{&unumf_openForSkeletonAndLocale, &unumf_openResult, &unumf_formatDouble,
                                  &unumf_resultAsValue,           &ufmtval_getString, &unumf_close,
                                  &unumf_closeResult};
    return &api;
}

}  // namespace ruler::platform
