#pragma once
// Where the ads log goes besides the app's sink: a record of every line with the frame it was
// written in (for the dump), and a sink adapter for text that may only be written on the main
// thread (the on-screen log), since ADSAPI::Log is also called from the network's threads.
#include <functional>
#include <string>
#include <vector>

#include "ads/ads_types.h"
#include "ads/message_inbox.h"

namespace ruler::ads {

// Appends a line to the record (any thread). Main-thread lines carry the current frame;
// lines from the network's threads the frame whose events were being delivered.
void RecordAdsLog(const std::string& line);
// Every recorded line, oldest first (main thread).
std::vector<MessageInbox::Message> AdsLogLines();
void ClearAdsLog();

// A sink that writes through `write` on the main thread only: a line logged there is
// written at once (after any still waiting), a line from another thread waits for the next
// ADSAPI::UpdateTick. Replaces any earlier sink made by this function.
OnLogDelegate MainThreadLogSink(std::function<void(const std::string&)> write);
// Writes the waiting lines (ADSAPI::UpdateTick calls it first thing).
void DrainMainThreadLogs();

// Whether the caller runs on the thread that started the program.
bool OnMainThread();

}  // namespace ruler::ads
