#pragma once
// The store's file shared with other running copies of the app that each keep a copy of the
// file of their own (the browser's tabs: each page holds the data folder in its memory and
// writes it whole to the browser's storage). A write turn gives one copy at a time the store:
// beginning one waits for the other copies' turns to end and takes their writes into this copy
// first; ending one tells the others to take this copy's writes. A refused write of the
// storage under a turn is kept, with its cause, for the message the user gets.
// On the desktop the file is the one copy and SQLite's file locks order the writers: turns do
// nothing and no write is refused this way.
namespace ruler::platform {

// Why the storage under the store did not keep a write, in the terms the user is told.
enum class StoreRefusal {
    None,
    NoRoom,      // the storage is full (its quota reached)
    NotStored,   // it failed otherwise, or is gone (its data cleared while the app runs)
};

class StoreSharing {
public:
    // Turns nest: only the outermost one waits, takes the others' writes in and tells them.
    static void BeginWriteTurn();
    static void EndWriteTurn();

    // The cause of the last refused write since the outermost turn began; None when all were
    // kept.
    static StoreRefusal LastRefusal();
    // Called by the storage's sync when it refuses a write.
    static void NoteRefusal(StoreRefusal refusal);

    // How many times another copy's writes came into this one outside a turn of its own; a
    // page showing stored data reads it again when this moves.
    static int ChangesFromElsewhere();
};

// A write turn for a scope.
class StoreWriteTurn {
public:
    StoreWriteTurn() { StoreSharing::BeginWriteTurn(); }
    ~StoreWriteTurn() { StoreSharing::EndWriteTurn(); }
    StoreWriteTurn(const StoreWriteTurn&) = delete;
    StoreWriteTurn& operator=(const StoreWriteTurn&) = delete;
};

}  // namespace ruler::platform
