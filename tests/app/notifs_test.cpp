// The reminder schedule: three reminders at 20:30 local time one, four and eleven days after
// each launch or language change, replacing the pending ones; the stored ids; and the two
// start-order faults (channel not registered yet, locale tables not loaded yet).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/notices/notifs.h"
#include "app/notices/notifs_controller.h"
#include "locale/locales_api.h"
#include "locale/locales_custom.h"
#include "platform/world/bridge.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/log.h"
#include "platform/world/notify.h"
#include "platform/world/prefs.h"
#include "platform/runtime/scene.h"

using namespace ruler;
using app::Notifs;
using app::NotifsController;
using locale::LocalesAPI;
using platform::LocalDateTime;
using platform::Notify;
using platform::NotificationState;
using platform::Prefs;

namespace {

namespace fs = std::filesystem;

// A failed ASSERT leaves only this helper, so the calling test records the failure and carries on
// with the clock it had.
void SetClock(const std::string& iso) {
    std::string error;
    ASSERT_TRUE(platform::WallClock::Jump(iso, error)) << error;
}

// Text that does not parse gives 0 without failing the test. The result is used only for the
// difference between two local times.
double Epoch(const std::string& iso) {
    std::string error;
    return platform::WallClock::ParseLocalIso8601(iso, error).value_or(0);
}

// Switches the time zone of the whole process for one scope. Create it before anything that
// computes local times, since tzset is what makes the C library take up the changed TZ.
class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* zone) {
        // The value is copied because the pointer from getenv may no longer hold it after setenv.
        if (const char* old = std::getenv("TZ")) saved_ = old;
        setenv("TZ", zone, 1);
        tzset();
    }
    ~ScopedTimeZone() {
        // A TZ that was not set before is removed rather than set to empty, because the C library
        // treats the two differently.
        if (saved_) setenv("TZ", saved_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }

private:
    std::optional<std::string> saved_;
};

// What a test compares of a notification: title and local fire time. The id is left out because it
// changes with each rescheduling.
struct Reminder {
    std::string title, fireTime;
    friend bool operator==(const Reminder&, const Reminder&) = default;
};
// Lets a failed comparison print readable reminders instead of raw bytes.
std::ostream& operator<<(std::ostream& o, const Reminder& r) { return o << r.fireTime << " " << r.title; }

// The numeric order matters: the start-order test sorts and permutes these values and prints them
// as digits in its trace.
enum class Part { Locales, Notifs, Controller };

// Simulates repeated launches on one device. Each test has its own data folder, which outlives the
// launches inside that test, while the static state is cleared at every launch.
class ReminderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the six X's in place, so it needs a writable string, and the finished
        // path is read back from it.
        std::string templ = (fs::path(::testing::TempDir()) / "reminders_XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        platform::Bridge::ResetForTests();
        platform::Bridge::SetRecordOnly(true);
        platform::Log::Clear();
    }
    void TearDown() override {
        // The scene goes before the static state its components use, and the store is closed
        // before its folder is deleted.
        scene_.reset();
        ResetProcess();
        Prefs::Close();
        fs::remove_all(dir_);
    }
    // Forgets what a process keeps in memory but leaves Prefs alone. The stored ids therefore
    // survive into the next launch, which needs them to cancel the old reminders.
    static void ResetProcess() {
        Notify::ResetForTests();
        Notifs::ResetForTests();
        NotifsController::ResetForTests();
        LocalesAPI::ResetForTests();
    }

    // A start of the app at `iso` with these parts, created in this order (the scene's
    // order by default): a fresh process on the same data folder.
    void LaunchAt(const std::string& iso, std::vector<Part> order = {Part::Locales, Part::Notifs, Part::Controller}) {
        scene_.reset();
        ResetProcess();
        Prefs::Close();
        Prefs::Open(dir_);
        // The clock must be set before the hooks run, because the fire times are counted from the
        // launch day.
        SetClock(iso);
        scene_ = std::make_unique<platform::Scene>(100, 100);
        {
            platform::Scene::BuildScope build(*scene_);
            platform::Node* root = scene_->Root();
            for (Part p : order) {
                if (p == Part::Locales) root->CreateChild("Locales")->AddComponent<locale::LocalesCustom>()->TEST_firstRunLocale = 0;
                if (p == Part::Notifs) root->CreateChild("Notifs")->AddComponent<Notifs>();
                if (p == Part::Controller) root->CreateChild("NotifsController")->AddComponent<NotifsController>();
            }
        }
        scene_->StartPending();
    }

    // Keeps the order of Notify::All, and the comparisons with Expected depend on that order as
    // well as on the contents.
    static std::vector<Reminder> With(NotificationState state) {
        std::vector<Reminder> out;
        for (const auto& n : Notify::All())
            if (n.state == state) out.push_back({n.title, n.fireTime.ToIso8601()});
        return out;
    }
    static std::vector<int> PendingIds() {
        std::vector<int> out;
        for (const auto& n : Notify::All())
            if (n.state == NotificationState::Pending) out.push_back(n.id);
        return out;
    }
    // A missing key reads as -1, so an id that was never stored shows up as a mismatch with
    // PendingIds.
    static std::vector<int> StoredIds() {
        return {Prefs::GetInt("notif0", -1), Prefs::GetInt("notif1", -1), Prefs::GetInt("notif2", -1)};
    }
    // Titles are looked up in the language current at the call, so call this after the launch or
    // language change under test. The title keys count from notif1, whereas the stored id keys
    // count from notif0.
    static std::vector<Reminder> Expected(const std::vector<std::string>& times) {
        std::vector<Reminder> out;
        for (std::size_t i = 0; i < times.size(); ++i)
            out.push_back({LocalesAPI::GetValueFromKey("notif" + std::to_string(i + 1)), times[i]});
        return out;
    }

    fs::path dir_;
    std::unique_ptr<platform::Scene> scene_;
};

TEST_F(ReminderTest, ThreeRemindersAtHalfPastEightOnDaysOneFourAndElevenAfterTheLaunch) {
    // Days count from the calendar date, not from 24-hour spans. A launch at 08:00 still skips
    // that evening and waits 36.5 hours, while one at 23:59:59 waits 20.5 hours and one second.
    // The other rows cross a month and a year end: 25 December plus eleven days is 5 January.
    struct Case {
        const char* launch;
        std::vector<std::string> fireTimes;
        double hoursToFirst;
    } cases[] = {
        {"2027-03-10T21:00:00", {"2027-03-11T20:30:00", "2027-03-14T20:30:00", "2027-03-21T20:30:00"}, 23.5},
        {"2027-03-10T08:00:00", {"2027-03-11T20:30:00", "2027-03-14T20:30:00", "2027-03-21T20:30:00"}, 36.5},
        {"2027-01-31T12:00:00", {"2027-02-01T20:30:00", "2027-02-04T20:30:00", "2027-02-11T20:30:00"}, 32.5},
        {"2027-12-25T23:59:59", {"2027-12-26T20:30:00", "2027-12-29T20:30:00", "2028-01-05T20:30:00"}, 20.5 + 1 / 3600.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.launch);
        // Without the old store, each case is a first launch with no ids left from the previous
        // one.
        fs::remove(dir_ / "prefs.sqlite3");
        LaunchAt(c.launch);
        EXPECT_EQ(With(NotificationState::Pending), Expected(c.fireTimes));
        // Expected uses the same title lookup, so a placeholder on both sides would compare equal.
        // This rules that out.
        EXPECT_NE(With(NotificationState::Pending)[0].title, "*null*");
        EXPECT_EQ(StoredIds(), PendingIds());
        EXPECT_NEAR((Epoch(c.fireTimes[0]) - Epoch(c.launch)) / 3600, c.hoursToFirst, 1e-9);
        // The match is exact to the tick, so it relies on the clock standing still since the
        // launch.
        EXPECT_EQ(Prefs::GetString("notifResheduleLastTime"), std::to_string(LocalDateTime::Now().Ticks()));
    }
}

TEST_F(ReminderTest, EachLaunchReplacesThePendingRemindersWithNewIds) {
    LaunchAt("2027-03-10T09:00:00");
    const std::vector<int> first = StoredIds();
    LaunchAt("2027-03-10T18:00:00");
    // Both launches fall on 10 March, so the old and new reminders have equal titles and times.
    // Only the ids can show that they were replaced.
    const std::vector<Reminder> times =
        Expected({"2027-03-11T20:30:00", "2027-03-14T20:30:00", "2027-03-21T20:30:00"});
    EXPECT_EQ(With(NotificationState::Cancelled), times);
    EXPECT_EQ(With(NotificationState::Pending), times);
    const std::vector<int> second = StoredIds();
    EXPECT_EQ(second, PendingIds());
    for (int id : first) EXPECT_EQ(std::count(second.begin(), second.end(), id), 0) << id;
}

// Daily use before 20:30 never sees a reminder; when the user stops, the three come with
// growing gaps.
TEST_F(ReminderTest, DailyUseBeforeTheReminderTimeNeverSeesOne) {
    for (const char* day : {"2027-03-10", "2027-03-11", "2027-03-12"}) {
        LaunchAt(std::string(day) + "T08:00:00");
        // One second before the reminder time. The 08:00 launch has already moved the reminder due
        // this evening to tomorrow.
        SetClock(std::string(day) + "T20:29:59");
        Notify::DeliverDue();
        EXPECT_TRUE(With(NotificationState::Shown).empty()) << day;
    }
    std::vector<std::string> shownAt;
    // The last launch was on 12 March, so one, four and eleven days later are the 13th, 16th and
    // 23rd. Shown reminders accumulate, hence the counts 1, 2 and 3.
    for (const char* t : {"2027-03-13T20:30:00", "2027-03-16T20:30:00", "2027-03-23T20:30:00"}) {
        SetClock(t);
        Notify::DeliverDue();
        shownAt.push_back(std::to_string(With(NotificationState::Shown).size()));
    }
    EXPECT_EQ(shownAt, (std::vector<std::string>{"1", "2", "3"}));
}

TEST_F(ReminderTest, ALanguageChangeRetitlesThemCountingFromTheDayOfTheChange) {
    LaunchAt("2027-03-10T21:00:00");
    const std::string englishTitle = LocalesAPI::GetValueFromKey("notif1");
    SetClock("2027-03-12T10:00:00");
    LocalesAPI::SetNextLocale();
    // Changing the locale does not reschedule by itself, so the test makes this call explicitly.
    NotifsController::ResheduleNotifs();
    const auto pending = With(NotificationState::Pending);
    EXPECT_EQ(pending, Expected({"2027-03-13T20:30:00", "2027-03-16T20:30:00", "2027-03-23T20:30:00"}));
    EXPECT_NE(pending[0].title, englishTitle);
    // The reminder for 11 March was already due, but nothing delivered it, so it is still pending
    // and is cancelled with the other two.
    EXPECT_EQ(With(NotificationState::Cancelled).size(), 3u);
}

// On the day the clocks go forward, midnight plus 20 h 30 min on the wall clock is still
// 20:30 (in elapsed time it would be 21:30).
TEST_F(ReminderTest, TheReminderTimeHoldsOnADaylightSavingDay) {
    ScopedTimeZone berlin("Europe/Berlin");
    LaunchAt("2027-03-27T21:00:00");
    EXPECT_EQ(With(NotificationState::Pending),
              Expected({"2027-03-28T20:30:00", "2027-03-31T20:30:00", "2027-04-07T20:30:00"}));
    // Exactly the due moment: a reminder placed an hour late, at 21:30, would not be shown yet.
    SetClock("2027-03-28T20:30:00");
    Notify::DeliverDue();
    EXPECT_EQ(With(NotificationState::Shown), Expected({"2027-03-28T20:30:00"}));
}

// With no channel, nothing can be cancelled or sent: the stored ids must still name the
// pending reminders, or the next start could never cancel them and duplicates would pile up.
TEST_F(ReminderTest, AReschedulingBeforeTheChannelExistsKeepsTheStoredIds) {
    LaunchAt("2027-03-10T21:00:00");
    const std::vector<int> ids = StoredIds();
    // Puts Notifs back to its state before start-up while the scene and the stored ids stay as
    // they are.
    Notifs::ResetForTests();
    NotifsController::ResheduleNotifs();
    EXPECT_EQ(StoredIds(), ids);
    EXPECT_EQ(PendingIds(), ids);
    EXPECT_EQ(Notifs::SendNotification("x", "", LocalDateTime::Now()), -1);

    // A normal launch must find the three old reminders through the kept ids. Had the ids been
    // overwritten with -1, the old ones would stay pending beside the new ones, six in all.
    LaunchAt("2027-03-11T09:00:00");
    EXPECT_EQ(With(NotificationState::Pending).size(), 3u);
    EXPECT_EQ(With(NotificationState::Cancelled).size(), 3u);
}

// Start hooks run in no fixed order: whichever order the three parts start in, the launch
// ends with the three reminders scheduled, titled, and their ids stored.
TEST_F(ReminderTest, EveryStartOrderSchedulesTheThreeReminders) {
    std::vector<Part> order = {Part::Controller, Part::Locales, Part::Notifs};
    // next_permutation visits all six orders only when it starts from the sorted one. It returns
    // false after the last, which ends the loop.
    std::sort(order.begin(), order.end());
    do {
        SCOPED_TRACE(::testing::Message() << "order " << static_cast<int>(order[0]) << static_cast<int>(order[1])
                                          << static_cast<int>(order[2]));
        fs::remove(dir_ / "prefs.sqlite3");
        LaunchAt("2027-03-10T21:00:00", order);
        EXPECT_TRUE(Notifs::isInitiated);
        EXPECT_EQ(With(NotificationState::Pending),
                  Expected({"2027-03-11T20:30:00", "2027-03-14T20:30:00", "2027-03-21T20:30:00"}));
        EXPECT_EQ(StoredIds(), PendingIds());
    } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(ReminderTest, TitlesWaitForTheLocaleTablesWhenTheControllerStartsFirst) {
    // The hardest order for titles: the controller and the channel are ready before any locale
    // table is loaded.
    LaunchAt("2027-03-10T21:00:00", {Part::Controller, Part::Notifs, Part::Locales});
    const auto pending = With(NotificationState::Pending);
    ASSERT_EQ(pending.size(), 3u);
    EXPECT_EQ(pending, Expected({"2027-03-11T20:30:00", "2027-03-14T20:30:00", "2027-03-21T20:30:00"}));
    EXPECT_NE(pending[0].title, "*null*");
    // Later locale loads (language changes) do not reschedule on their own.
    LocalesAPI::SetNextLocale();
    // The titles must still be those of the first language, so the wait for the tables has to end
    // after one load.
    EXPECT_EQ(With(NotificationState::Pending), pending);
}

}  // namespace
