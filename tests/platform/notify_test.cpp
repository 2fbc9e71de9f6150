// The local notification service: wall-clock date arithmetic, the schedule kept beside the
// preferences across runs, delivery when the local clock reaches a fire time (also on a
// daylight-saving day), and the in-app fallback when the desktop has no notification server.
#include "platform/world/notify.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/world/bridge.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/log.h"
#include "platform/world/prefs.h"

namespace ruler::platform {
namespace {

namespace fs = std::filesystem;

LocalDateTime At(const char* iso) {
    const auto t = LocalDateTime::Parse(iso);
    EXPECT_TRUE(t) << iso;
    return t.value_or(LocalDateTime{});
}

void SetClock(const char* iso) {
    std::string error;
    ASSERT_TRUE(WallClock::Jump(iso, error)) << error;
}

bool Logged(const std::string& needle) {
    const auto lines = Log::Lines();
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return l.find(needle) != std::string::npos; });
}

std::vector<NotificationState> States() {
    std::vector<NotificationState> out;
    for (const auto& n : Notify::All()) out.push_back(n.state);
    return out;
}

const NotificationChannel kChannel{"reminders", "Default Channel", "Generic notifications", NotificationImportance::High};

TEST(LocalDateTime, CalendarArithmeticRollsOverMonthsYearsAndLeapDays) {
    struct Case {
        const char* from;
        long long days, minutes;
        const char* expected;
    } cases[] = {
        {"2027-03-10T21:00:00", 1, 0, "2027-03-11T21:00:00"},
        {"2027-01-31T12:00:00", 1, 0, "2027-02-01T12:00:00"},
        {"2027-02-28T00:00:00", 1, 0, "2027-03-01T00:00:00"},
        {"2028-02-28T00:00:00", 1, 0, "2028-02-29T00:00:00"},
        {"2027-12-25T00:00:00", 11, 0, "2028-01-05T00:00:00"},
        {"2027-03-10T23:50:00", 0, 20, "2027-03-11T00:10:00"},
        {"2027-03-01T00:10:00", 0, -20, "2027-02-28T23:50:00"},
        {"2027-03-10T00:00:00", 4, 20 * 60 + 30, "2027-03-14T20:30:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(At(c.from).AddDays(c.days).AddMinutes(c.minutes).ToIso8601(), c.expected) << c.from;
    EXPECT_EQ(At("2027-03-10T21:45:12").Date().ToIso8601(), "2027-03-10T00:00:00");
}

TEST(LocalDateTime, TicksCountFromTheFirstDayOfYearOne) {
    EXPECT_EQ(At("0001-01-01T00:00:00").Ticks(), 0);
    EXPECT_EQ(At("1970-01-01T00:00:00").Ticks(), 621355968000000000LL);
    LocalDateTime t = At("2027-03-10T21:00:00");
    t.ticks = 1234567;
    EXPECT_EQ(t.Ticks(), 639403092000000000LL + 1234567);
}

TEST(LocalDateTime, ParseRejectsMalformedAndImpossibleTimes) {
    for (const char* bad : {"2027-02-29T10:00:00", "2027-13-01T00:00:00", "2027-03-10T24:00:00", "2027-03-10 21:00:00",
                            "2027-03-10T21:00", "2027-03-10T21:00:00Z", "0000-01-01T00:00:00", ""})
        EXPECT_FALSE(LocalDateTime::Parse(bad)) << bad;
}

class NotifyTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string templ = (fs::path(::testing::TempDir()) / "notify_XXXXXX").string();
        ASSERT_NE(mkdtemp(templ.data()), nullptr);
        dir_ = templ;
        Notify::ResetForTests();
        Prefs::Open(dir_);
        Bridge::ResetForTests();
        Bridge::SetRecordOnly(true);
        Log::Clear();
        SetClock("2027-03-10T21:00:00");
    }
    void TearDown() override {
        Notify::ResetForTests();
        Prefs::Close();
        Bridge::SetRecordOnly(false);
        fs::remove_all(dir_);
    }
    // A new process: channels forgotten, the schedule reopened from the file.
    void Restart() {
        Notify::ResetForTests();
        Prefs::Close();
        Prefs::Open(dir_);
    }
    fs::path dir_;
};

TEST_F(NotifyTest, ScheduleOutlivesTheProcessAndOnlyPendingOnesCarryOver) {
    Notify::RegisterChannel(kChannel);
    const int first = Notify::Schedule("one", "", At("2027-03-11T20:30:00"), kChannel.id);
    const int second = Notify::Schedule("two", "body", At("2027-03-14T20:30:00"), kChannel.id);
    ASSERT_GE(first, 0);
    EXPECT_NE(first, second);
    Notify::Cancel(second);
    Notify::Cancel(-1);     // nothing to cancel
    Notify::Cancel(99999);  // unknown: nothing
    EXPECT_EQ(States(), (std::vector{NotificationState::Pending, NotificationState::Cancelled}));

    Restart();
    Notify::RegisterChannel(kChannel);
    const auto all = Notify::All();
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].id, first);
    EXPECT_EQ(all[0].title, "one");
    EXPECT_EQ(all[0].fireTime.ToIso8601(), "2027-03-11T20:30:00");
    EXPECT_EQ(all[0].channel, kChannel.id);
    // Ids are never handed out twice, even once the rows that held them are gone.
    EXPECT_GT(Notify::Schedule("three", "", At("2027-03-21T20:30:00"), kChannel.id), second);
}

// A batch's changes reach the file together when it ends: another process sees none of them
// before and all of them after, and they outlive the process.
TEST_F(NotifyTest, ABatchWritesItsChangesTogether) {
    Notify::RegisterChannel(kChannel);
    const int old = Notify::Schedule("old", "", At("2027-03-11T20:30:00"), kChannel.id);
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open_v2((dir_ / "prefs.sqlite3").c_str(), &other, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
    const auto pendingSeen = [&] {
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(other, "SELECT group_concat(title) FROM notifications WHERE state = 0", -1, &stmt, nullptr);
        sqlite3_step(stmt);
        const auto* text = sqlite3_column_text(stmt, 0);
        std::string titles = text ? reinterpret_cast<const char*>(text) : "";
        sqlite3_finalize(stmt);
        return titles;
    };
    {
        Notify::Batch together;
        Notify::Cancel(old);
        Notify::Schedule("new1", "", At("2027-03-12T20:30:00"), kChannel.id);
        Notify::Schedule("new2", "", At("2027-03-13T20:30:00"), kChannel.id);
        EXPECT_EQ(pendingSeen(), "old");
        EXPECT_EQ(States(), (std::vector{NotificationState::Cancelled, NotificationState::Pending,
                                         NotificationState::Pending}));
    }
    EXPECT_EQ(pendingSeen(), "new1,new2");
    sqlite3_close(other);
    Restart();
    Notify::RegisterChannel(kChannel);
    EXPECT_EQ(States(), (std::vector{NotificationState::Pending, NotificationState::Pending}));
}

TEST_F(NotifyTest, ShowsWhenTheLocalClockReachesTheFireTime) {
    Notify::RegisterChannel(kChannel);
    const int id = Notify::Schedule("soon", "", At("2027-03-10T21:00:05"), kChannel.id);
    SetClock("2027-03-10T21:00:04");
    Notify::DeliverDue();
    EXPECT_EQ(States(), std::vector{NotificationState::Pending});
    SetClock("2027-03-10T21:00:05");
    Notify::DeliverDue();
    EXPECT_EQ(States(), std::vector{NotificationState::Shown});
    EXPECT_TRUE(Logged("[Notify] shown: soon"));
    // Shown ones are the desktop's now: a cancel leaves them as they are, and nothing shows twice.
    Notify::Cancel(id);
    SetClock("2027-03-10T21:00:09");
    Notify::DeliverDue();
    EXPECT_EQ(States(), std::vector{NotificationState::Shown});
    const auto lines = Log::Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[Notify] shown: soon"), 1);
}

TEST_F(NotifyTest, WhatFellDueWhileClosedShowsOnceItsChannelIsRegistered) {
    EXPECT_EQ(Notify::Schedule("early", "", At("2027-03-11T20:30:00"), kChannel.id), -1);  // no channel yet
    Notify::RegisterChannel(kChannel);
    Notify::Schedule("missed", "", At("2027-03-11T20:30:00"), kChannel.id);
    Notify::Schedule("later", "", At("2027-03-14T20:30:00"), kChannel.id);

    Restart();
    SetClock("2027-03-12T09:00:00");
    Notify::DeliverDue();  // the channel is not registered in this process yet
    Notify::RegisterChannel(kChannel);
    EXPECT_EQ(States(), (std::vector{NotificationState::Shown, NotificationState::Pending}));
}

// 20:30 is a wall-clock time: on the day the clocks go forward it comes an hour sooner in
// real time, and the reminder shows at 20:30 all the same.
TEST_F(NotifyTest, FireTimeStaysOnTheWallClockAcrossDaylightSaving) {
    const char* oldTz = std::getenv("TZ");
    const std::string saved = oldTz ? oldTz : "";
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
    Notify::RegisterChannel(kChannel);
    SetClock("2027-03-27T21:00:00");
    Notify::Schedule("sunday", "", At("2027-03-27T00:00:00").AddDays(1).AddHours(20).AddMinutes(30), kChannel.id);
    std::string error;
    const double start = *WallClock::ParseLocalIso8601("2027-03-27T21:00:00", error);
    const double fire = *WallClock::ParseLocalIso8601("2027-03-28T20:30:00", error);
    EXPECT_DOUBLE_EQ(fire - start, 22.5 * 3600);
    SetClock("2027-03-28T20:29:59");
    Notify::DeliverDue();
    EXPECT_EQ(States(), std::vector{NotificationState::Pending});
    SetClock("2027-03-28T20:30:00");
    Notify::DeliverDue();
    EXPECT_EQ(States(), std::vector{NotificationState::Shown});
    if (oldTz) setenv("TZ", saved.c_str(), 1);
    else unsetenv("TZ");
    tzset();
}

TEST_F(NotifyTest, WithoutANotificationServerTheReminderShowsInTheApp) {
    Bridge::SetRecordOnly(false);
    struct Case {
        bool serverAnswers;
        std::vector<std::string> toasts;
    } cases[] = {{true, {}}, {false, {"Take a look: it is 20:30"}}};
    for (const Case& c : cases) {
        Bridge::ResetForTests();
        Log::Clear();
        std::vector<std::string> presented;
        Notify::SetDesktopPresenter([&, c](const NotificationChannel& channel, const std::string& title,
                                           const std::string&, std::string& error) {
            presented.push_back(channel.id + ": " + title);
            if (!c.serverAnswers) error = "no server";
            return c.serverAnswers;
        });
        Notify::RegisterChannel(kChannel);
        Notify::Schedule("Take a look", "it is 20:30", At("2027-03-10T21:00:00"), kChannel.id);
        Notify::DeliverDue();
        Notify::WaitForDesktop();
        EXPECT_EQ(presented, std::vector<std::string>{"reminders: Take a look"});
        std::vector<std::string> toasts;
        for (const auto& t : Bridge::Toasts()) toasts.push_back(t.text);
        EXPECT_EQ(toasts, c.toasts);
        EXPECT_EQ(Logged("[Notify] no notification server (no server); shown in the app: Take a look"), !c.serverAnswers);
        Notify::ResetForTests();
    }
}

TEST_F(NotifyTest, ATableOfAnotherShapeIsLeftAloneAndTheScheduleLastsTheRun) {
    Prefs::Close();
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((dir_ / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE notifications(what TEXT); INSERT INTO notifications VALUES('mine')",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    }
    Prefs::Open(dir_);
    Notify::RegisterChannel(kChannel);
    EXPECT_GE(Notify::Schedule("kept in memory", "", At("2027-03-11T20:30:00"), kChannel.id), 0);
    EXPECT_EQ(Notify::All().size(), 1u);
    EXPECT_TRUE(Logged("[Notify] cannot keep the schedule in"));

    Restart();
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((dir_ / "prefs.sqlite3").c_str(), &db), SQLITE_OK);
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT what FROM notifications", -1, &stmt, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "mine");
    sqlite3_finalize(stmt);
    sqlite3_close(db);
}

}  // namespace
}  // namespace ruler::platform
