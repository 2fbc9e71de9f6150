// On the desktop the store's file is the one copy: SQLite's file locks order the writers of
// every process, and a failed write shows as SQLite's own error. Nothing to share.
#include "platform/world/store_sharing.h"

namespace ruler::platform {

void StoreSharing::BeginWriteTurn() {}
void StoreSharing::EndWriteTurn() {}
StoreRefusal StoreSharing::LastRefusal() { return StoreRefusal::None; }
void StoreSharing::NoteRefusal(StoreRefusal) {}
int StoreSharing::ChangesFromElsewhere() { return 0; }

}  // namespace ruler::platform
