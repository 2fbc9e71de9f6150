// The store shared between the browser's tabs (and an installed app) of one site. Each page
// holds the data folder in its own memory; web/store.js gives one page at a time the store
// (a lock of the browser's, across tabs), reads what another page stored into this page's
// copy before its writes, and tells the other pages when a turn has stored something, so they
// read it in too. The waits return to the browser (Asyncify), as the window loop's sleeps do.
#include <emscripten.h>

#include "platform/runtime/frame_wake.h"
#include "platform/world/store_sharing.h"

namespace ruler::platform {
namespace {

int turnDepth = 0;
StoreRefusal lastRefusal = StoreRefusal::None;
int changesFromElsewhere = 0;

EM_ASYNC_JS(void, ruler_web_begin_write_turn, (), {
    if (typeof RulerStore === "object") await RulerStore.beginWriteTurn();
});

EM_JS(void, ruler_web_end_write_turn, (), {
    if (typeof RulerStore === "object") RulerStore.endWriteTurn();
});

}  // namespace

void StoreSharing::BeginWriteTurn() {
    if (turnDepth++ > 0) return;
    lastRefusal = StoreRefusal::None;
    ruler_web_begin_write_turn();
}

void StoreSharing::EndWriteTurn() {
    if (turnDepth == 0 || --turnDepth > 0) return;
    ruler_web_end_write_turn();
}

StoreRefusal StoreSharing::LastRefusal() { return lastRefusal; }
void StoreSharing::NoteRefusal(StoreRefusal refusal) { lastRefusal = refusal; }
int StoreSharing::ChangesFromElsewhere() { return changesFromElsewhere; }

}  // namespace ruler::platform

// The page read another page's writes into this copy (outside a turn of this page's).
extern "C" EMSCRIPTEN_KEEPALIVE void ruler_web_store_changed() {
    ++ruler::platform::changesFromElsewhere;
    ruler::platform::FrameWake::Notify();
}
