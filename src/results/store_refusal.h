#pragma once
// Why a save or a deletion stored nothing, and the toast that tells the user so.
#include "platform/world/prefs.h"

namespace ruler::results {

enum class StoreRefusal {
    Unwritable,  // the store cannot be written this run (read-only, removed, not opened)
    Busy,        // another program held the store past the wait
    Full,        // the disk is full
    WriteError,  // the write failed otherwise
    NoId,        // the result counter can give no further id
};

// The refusal behind the store's last failed write.
StoreRefusal RefusalOf(platform::PrefsFailure failure);

// Locale keys of the toasts.
const char* SaveRefusedKey(StoreRefusal refusal);
const char* DeleteRefusedKey(StoreRefusal refusal);

}  // namespace ruler::results
