/*
 * Turns a failed write into a reason, and a reason into the locale key of its toast. RefusalOf
 * yields only Busy, Full or WriteError; the other two reasons have to come from the caller. Both
 * key functions ask StoreSharing first and use the reason passed in only when it reports no
 * refusal.
 */
#include "results/store_refusal.h"

#include "platform/world/store_sharing.h"

namespace ruler::results {

StoreRefusal RefusalOf(platform::PrefsFailure failure) {
    switch (failure) {
        case platform::PrefsFailure::Busy: return StoreRefusal::Busy;
        case platform::PrefsFailure::Full: return StoreRefusal::Full;
        // None counts as a write error too, so a call without a recorded failure still gets a
        // reason that has a toast.
        case platform::PrefsFailure::None:
        case platform::PrefsFailure::WriteError: break;
    }
    return StoreRefusal::WriteError;
}

const char* SaveRefusedKey(StoreRefusal refusal) {
    // The storage under the store (the browser's) says more than the store's own error.
    switch (platform::StoreSharing::LastRefusal()) {
        case platform::StoreRefusal::NoRoom: return "store.saveNoRoom";
        case platform::StoreRefusal::NotStored: return "store.saveNotStored";
        case platform::StoreRefusal::None: break;
    }
    switch (refusal) {
        case StoreRefusal::Unwritable: return "store.saveRefused";
        case StoreRefusal::Busy: return "store.saveBusy";
        case StoreRefusal::Full: return "store.saveFull";
        case StoreRefusal::NoId: return "store.saveNoId";
        case StoreRefusal::WriteError: break;
    }
    return "store.saveFailed";
}

const char* DeleteRefusedKey(StoreRefusal refusal) {
    // NoRoom and NotStored share one key here, and either outranks the argument: Full with NoRoom
    // gives store.deleteNotStored, not store.deleteFull.
    if (platform::StoreSharing::LastRefusal() != platform::StoreRefusal::None) return "store.deleteNotStored";
    switch (refusal) {
        case StoreRefusal::Unwritable: return "store.deleteRefused";
        case StoreRefusal::Busy: return "store.deleteBusy";
        case StoreRefusal::Full: return "store.deleteFull";
        case StoreRefusal::NoId:  // a deletion takes no id
        case StoreRefusal::WriteError: break;
    }
    return "store.deleteFailed";
}

}  // namespace ruler::results
