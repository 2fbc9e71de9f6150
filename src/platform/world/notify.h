#pragma once
// The local notification service: channels, notifications scheduled for a local wall-clock
// time, and cancellation by id. The schedule is a table in the preferences database
// (DATA_DIR/prefs.sqlite3, through a connection of its own; in memory while the store is),
// so reminders outlive the process. Due notifications are shown while the app runs: on the
// desktop through the notification server, or as a toast in the app when no server answers,
// and headless only recorded for the dump. Those that fell due while the app was not running
// are shown as soon as their channel is registered at the next start.
// Main thread only; the hand-off to the desktop's server runs on a worker of its own.
#include <compare>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ruler::platform {

class StateWriter;

// A date and time on the local wall clock (zone from TZ), with no zone of its own: 20:30
// stays 20:30 whatever daylight saving does between now and then.
struct LocalDateTime {
    int year = 1970, month = 1, day = 1;
    int hour = 0, minute = 0, second = 0;
    int ticks = 0;  // 100-nanosecond ticks within the second

    // The local time of a moment given as seconds since the Unix epoch.
    static LocalDateTime FromEpoch(double epochSeconds);
    // The wall clock's current local time (WallClock::Now()).
    static LocalDateTime Now();
    // "YYYY-MM-DDTHH:MM:SS"; nullopt when malformed or out of range.
    static std::optional<LocalDateTime> Parse(std::string_view iso);

    // The same day at 00:00.
    LocalDateTime Date() const;
    // Calendar arithmetic on the wall-clock fields (month and year ends roll over).
    LocalDateTime AddDays(long long days) const;
    LocalDateTime AddHours(long long hours) const { return AddMinutes(hours * 60); }
    LocalDateTime AddMinutes(long long minutes) const;

    // "YYYY-MM-DDTHH:MM:SS" (ticks dropped); sorts as the times do.
    std::string ToIso8601() const;
    // 100-nanosecond ticks since 0001-01-01T00:00:00 on the same clock.
    long long Ticks() const;

    friend auto operator<=>(const LocalDateTime&, const LocalDateTime&) = default;
};

// Importance levels of a channel, numbered as on the phone.
enum class NotificationImportance { None = 0, Min = 1, Low = 2, Default = 3, High = 4 };

struct NotificationChannel {
    std::string id;
    std::string name;
    std::string description;
    NotificationImportance importance = NotificationImportance::Default;
};

enum class NotificationState { Pending, Shown, Cancelled };

struct ScheduledNotification {
    int id = -1;
    std::string title;
    std::string text;
    LocalDateTime fireTime;
    std::string channel;
    NotificationState state = NotificationState::Pending;
};

class Notify {
public:
    // Registers (or updates) a channel for this process; notifications due on it may show
    // from now on.
    static void RegisterChannel(NotificationChannel channel);
    static std::optional<NotificationChannel> Channel(std::string_view id);

    // Schedules a notification on a registered channel; returns its id (never reused), or
    // -1 when the channel is unknown or the schedule cannot be written.
    static int Schedule(std::string_view title, std::string_view text, const LocalDateTime& fireTime,
                        std::string_view channelId);
    // Removes a pending notification from the schedule. One already shown belongs to the
    // desktop's server, which expires it: withdrawing it here would make a reminder that
    // fell due while the app was closed vanish the moment the next start reschedules.
    static void Cancel(int id);

    // Shows every pending notification on a registered channel whose fire time the local
    // clock has reached. Runs at the start of every frame; cheap when nothing is due.
    static void DeliverDue();

    // The whole schedule of this run in id order: pending ones, and those shown or cancelled
    // since the start (earlier runs' history is dropped when the schedule is opened).
    static std::vector<ScheduledNotification> All();
    // The dump's "notifications" section.
    static void WriteDump(StateWriter& w);

    // How a notification reaches the desktop; returns false with a reason when it could not
    // be shown. The default talks to the session's notification server through libnotify,
    // loaded at run time so a machine without it still runs.
    using DesktopPresenter = std::function<bool(const NotificationChannel& channel, const std::string& title,
                                                const std::string& text, std::string& error)>;
    static void SetDesktopPresenter(DesktopPresenter presenter);
    // Blocks until every notification handed to the desktop so far has been dealt with.
    static void WaitForDesktop();

    // Forgets the channels and closes the schedule (the next call reopens it).
    static void ResetForTests();

    // Changes to the schedule that belong together (a start's rescheduling: the old reminders
    // cancelled, the new ones scheduled) in one write of the store instead of one each. What
    // is scheduled inside is kept once the batch ends; a batch that could not begin leaves
    // each change to be written on its own, as outside one.
    class Batch {
    public:
        Batch();
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

    private:
        bool began_ = false;
    };
};

}  // namespace ruler::platform
