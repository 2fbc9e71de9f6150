#pragma once
// Keeps three reminders scheduled: one, four and eleven days after the last start (or
// language change), each at 20:30 local time, titled in the current language. Every
// rescheduling cancels the three pending ones first, so daily use before 20:30 never sees
// one. The ids of the pending reminders live in the preferences ("notif0".."notif2").
#include "platform/runtime/component.h"

namespace ruler::app {

class NotifsController : public platform::Component {
public:
    const char* ClassName() const override { return "NotifsController"; }

    static constexpr int kReminderDays[3] = {1, 4, 11};

    // Cancels the pending reminders and schedules the three anew. Before the locale tables
    // have loaded it waits for them, so no reminder is ever titled with the placeholder.
    static void ResheduleNotifs();

    static void ResetForTests();

protected:
    // Registers the channel first: start hooks run in no fixed order, and a rescheduling
    // without the channel would leave this run with no reminders at all.
    void Start() override;

private:
    static inline bool isWaitingForLocale = false;
};

}  // namespace ruler::app
