#include "platform/world/notify.h"

#include <sqlite3.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <mutex>

#include "platform/world/bridge.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/frame_hooks.h"
#include "platform/runtime/frame_wake.h"
#include "platform/runtime/log.h"
#include "platform/world/notify_system.h"
#include "platform/world/prefs.h"
#include "platform/world/settings.h"
#include "platform/world/sqlite_handles.h"
#include "platform/world/store_sharing.h"
#include "platform/runtime/state_writer.h"
#include "platform/runtime/std_gaps.h"

namespace ruler::platform {

// ---- Local date and time -------------------------------------------------------------

namespace {
constexpr long long kTicksPerSecond = 10'000'000;
constexpr long long kTicksPerDay = 86'400 * kTicksPerSecond;

std::chrono::sys_days DaysOf(const LocalDateTime& t) {
    namespace chr = std::chrono;
    return chr::sys_days(chr::year_month_day(chr::year(t.year), chr::month(static_cast<unsigned>(t.month)),
                                             chr::day(static_cast<unsigned>(t.day))));
}

long long FloorDiv(long long a, long long b) {
    const long long q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

bool ReadDigits(std::string_view text, std::size_t pos, std::size_t count, int& out) {
    if (pos + count > text.size()) return false;
    for (std::size_t i = pos; i < pos + count; ++i)
        if (text[i] < '0' || text[i] > '9') return false;
    return gaps::from_chars(text.data() + pos, text.data() + pos + count, out).ec == std::errc{};
}
}  // namespace

LocalDateTime LocalDateTime::FromEpoch(double epochSeconds) {
    // The same hair of slack as the wall clock's own formatting: a sum of float frame times
    // just under a whole second still reaches the second it is meant to.
    const double whole = std::floor(epochSeconds + 1e-6);
    const std::time_t t = static_cast<std::time_t>(whole);
    tzset();
    std::tm tm{};
    LocalDateTime out;
    if (!localtime_r(&t, &tm)) return out;
    out.year = tm.tm_year + 1900;
    out.month = tm.tm_mon + 1;
    out.day = tm.tm_mday;
    out.hour = tm.tm_hour;
    out.minute = tm.tm_min;
    out.second = std::min(tm.tm_sec, 59);  // a leap second reads as :59
    const long long ticks = std::llround((epochSeconds - whole) * static_cast<double>(kTicksPerSecond));
    out.ticks = static_cast<int>(std::clamp(ticks, 0LL, kTicksPerSecond - 1));
    return out;
}

LocalDateTime LocalDateTime::Now() { return FromEpoch(WallClock::Now()); }

std::optional<LocalDateTime> LocalDateTime::Parse(std::string_view iso) {
    LocalDateTime t;
    if (iso.size() != 19 || !ReadDigits(iso, 0, 4, t.year) || iso[4] != '-' || !ReadDigits(iso, 5, 2, t.month) ||
        iso[7] != '-' || !ReadDigits(iso, 8, 2, t.day) || iso[10] != 'T' || !ReadDigits(iso, 11, 2, t.hour) ||
        iso[13] != ':' || !ReadDigits(iso, 14, 2, t.minute) || iso[16] != ':' || !ReadDigits(iso, 17, 2, t.second))
        return std::nullopt;
    namespace chr = std::chrono;
    const chr::year_month_day ymd(chr::year(t.year), chr::month(static_cast<unsigned>(t.month)),
                                  chr::day(static_cast<unsigned>(t.day)));
    if (t.year < 1 || !ymd.ok() || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
    return t;
}

LocalDateTime LocalDateTime::Date() const {
    LocalDateTime d = *this;
    d.hour = d.minute = d.second = d.ticks = 0;
    return d;
}

LocalDateTime LocalDateTime::AddDays(long long days) const {
    const std::chrono::year_month_day ymd(DaysOf(*this) + std::chrono::days(days));
    LocalDateTime out = *this;
    out.year = static_cast<int>(ymd.year());
    out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
    out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
    return out;
}

LocalDateTime LocalDateTime::AddMinutes(long long minutes) const {
    const long long total = hour * 60LL + minute + minutes;
    const long long dayCarry = FloorDiv(total, 1440);
    const long long inDay = total - dayCarry * 1440;
    LocalDateTime out = AddDays(dayCarry);
    out.hour = static_cast<int>(inDay / 60);
    out.minute = static_cast<int>(inDay % 60);
    return out;
}

std::string LocalDateTime::ToIso8601() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute, second);
    return buf;
}

long long LocalDateTime::Ticks() const {
    namespace chr = std::chrono;
    const long long days = (DaysOf(*this) - chr::sys_days(chr::year(1) / chr::January / 1)).count();
    return days * kTicksPerDay + ((hour * 60LL + minute) * 60 + second) * kTicksPerSecond + ticks;
}

namespace {

// ---- The schedule ---------------------------------------------------------------------

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS notifications("
    "id INTEGER PRIMARY KEY AUTOINCREMENT, title TEXT NOT NULL, body TEXT NOT NULL, "
    "fire_time TEXT NOT NULL, channel TEXT NOT NULL, state INTEGER NOT NULL)";

// State codes as stored on disk; never renumber.
constexpr int kStoredPending = 0;
constexpr int kStoredShown = 1;
constexpr int kStoredCancelled = 2;

struct ServiceState {
    DbPtr db;
    bool isOpen = false;
    std::string openedFor;  // the file the schedule belongs with; empty for memory
    std::vector<NotificationChannel> channels;
    std::optional<LocalDateTime> nextDue;  // earliest pending fire time on a registered channel
    double nextDueEpoch = 0;               // the same moment on the wall clock, for waking at it
    long long lastCheckedSecond = LLONG_MIN;
    bool isHooked = false;
};
ServiceState& State() {
    static ServiceState s;
    return s;
}

const char* Text(sqlite3_stmt* stmt, int column) {
    const auto* text = sqlite3_column_text(stmt, column);
    return text ? reinterpret_cast<const char*>(text) : "";
}

StmtPtr Prepare(const char* sql) {
    sqlite3_stmt* raw = nullptr;
    if (sqlite3_prepare_v2(State().db.get(), sql, -1, &raw, nullptr) != SQLITE_OK) {
        Log::Debug(std::string("[Notify] schedule query failed: ") + sqlite3_errmsg(State().db.get()));
        return nullptr;
    }
    return StmtPtr(raw);
}

void Bind(sqlite3_stmt* stmt, int index, std::string_view text) {
    sqlite3_bind_text(stmt, index, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

bool ExecSql(sqlite3* db, const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr) == SQLITE_OK; }

// Opens the schedule next to the preferences file; anything that goes wrong leaves it in
// memory for this run (logged), never touching what is stored.
DbPtr Connect(const std::string& file, std::string& problem) {
    sqlite3* raw = nullptr;
    const int rc = OpenSqlite(file.empty() ? ":memory:" : file.c_str(), &raw,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    DbPtr db(raw);
    if (rc != SQLITE_OK) {
        problem = raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc);
        return nullptr;
    }
    sqlite3_busy_timeout(raw, 1000);
    if (!file.empty() && (!ExecSql(raw, "PRAGMA journal_mode=WAL") || !ExecSql(raw, "PRAGMA synchronous=NORMAL"))) {
        problem = sqlite3_errmsg(raw);
        return nullptr;
    }
    // A table of another shape under our name is someone else's: leave it be.
    if (!ExecSql(raw, kSchema) ||
        !ExecSql(raw, "SELECT id, title, body, fire_time, channel, state FROM notifications LIMIT 0")) {
        problem = sqlite3_errmsg(raw);
        return nullptr;
    }
    return db;
}

void RefreshNextDue();

bool EnsureOpen() {
    ServiceState& s = State();
    const std::string target =
        Prefs::IsOpen() && Prefs::IsPersistent() ? (Prefs::DataDir() / "prefs.sqlite3").string() : std::string();
    if (s.isOpen && s.openedFor == target) return s.db != nullptr;
    // The schedule lives in the store's file: opening may write it (its table, the history
    // dropped), which other copies of the store must not write over.
    StoreWriteTurn turn;
    s.db.reset();
    s.isOpen = true;
    s.openedFor = target;
    std::string problem;
    s.db = Connect(target, problem);
    if (!s.db && !target.empty()) {
        Log::Debug("[Notify] cannot keep the schedule in " + target + " (" + problem + "); it lasts this run only");
        s.db = Connect("", problem);
    }
    if (!s.db) {
        Log::Debug("[Notify] no schedule: " + problem);
        return false;
    }
    // What earlier runs showed or cancelled is history; only pending ones carry over.
    ExecSql(s.db.get(), "DELETE FROM notifications WHERE state != 0");
    if (!s.isHooked) {
        s.isHooked = true;
        FrameHooks::AddFrameStart([] { Notify::DeliverDue(); });
    }
    RefreshNextDue();
    return true;
}

const NotificationChannel* FindChannel(std::string_view id) {
    for (const NotificationChannel& c : State().channels)
        if (c.id == id) return &c;
    return nullptr;
}

void RefreshNextDue() {
    ServiceState& s = State();
    s.nextDue.reset();
    s.lastCheckedSecond = LLONG_MIN;  // look again at the next frame
    if (!s.db) return;
    StmtPtr stmt = Prepare("SELECT fire_time, channel FROM notifications WHERE state = 0");
    if (!stmt) return;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        if (!FindChannel(Text(stmt.get(), 1))) continue;
        const std::optional<LocalDateTime> fire = LocalDateTime::Parse(Text(stmt.get(), 0));
        if (fire && (!s.nextDue || *fire < *s.nextDue)) s.nextDue = fire;
    }
    std::string error;
    if (s.nextDue) s.nextDueEpoch = WallClock::ParseLocalIso8601(s.nextDue->ToIso8601(), error).value_or(0);
}

void Present(const NotificationChannel& channel, const std::string& title, const std::string& text) {
    if (Bridge::RecordOnly()) {
        Log::Debug("[Notify] shown: " + title);
        return;
    }
    PresentOnSystem(channel, title, text);
}

const char* StateName(NotificationState state) {
    switch (state) {
        case NotificationState::Pending: return "pending";
        case NotificationState::Shown: return "shown";
        case NotificationState::Cancelled: return "cancelled";
    }
    return "pending";
}

}  // namespace

// ---- Notify ---------------------------------------------------------------------------

void Notify::RegisterChannel(NotificationChannel channel) {
    ServiceState& s = State();
    auto it = std::find_if(s.channels.begin(), s.channels.end(), [&](const auto& c) { return c.id == channel.id; });
    if (it != s.channels.end()) *it = std::move(channel);
    else s.channels.push_back(std::move(channel));
    if (!EnsureOpen()) return;
    RefreshNextDue();
    DeliverDue();  // what fell due while the app was not running shows now
}

std::optional<NotificationChannel> Notify::Channel(std::string_view id) {
    if (const NotificationChannel* c = FindChannel(id)) return *c;
    return std::nullopt;
}

int Notify::Schedule(std::string_view title, std::string_view text, const LocalDateTime& fireTime,
                     std::string_view channelId) {
    if (!FindChannel(channelId)) {
        Log::Debug("[Notify] not scheduled: no channel " + std::string(channelId) + " is registered");
        return -1;
    }
    if (!EnsureOpen()) return -1;
    StoreWriteTurn turn;
    StmtPtr stmt = Prepare("INSERT INTO notifications(title, body, fire_time, channel, state) VALUES (?1, ?2, ?3, ?4, 0)");
    if (!stmt) return -1;
    Bind(stmt.get(), 1, title);
    Bind(stmt.get(), 2, text);
    Bind(stmt.get(), 3, fireTime.ToIso8601());
    Bind(stmt.get(), 4, channelId);
    if (sqlite3_step(stmt.get()) != SQLITE_DONE) {
        Log::Debug(std::string("[Notify] not scheduled: ") + sqlite3_errmsg(State().db.get()));
        return -1;
    }
    const sqlite3_int64 id = sqlite3_last_insert_rowid(State().db.get());
    RefreshNextDue();
    return id <= INT_MAX ? static_cast<int>(id) : -1;
}

void Notify::Cancel(int id) {
    if (id < 0 || !EnsureOpen()) return;
    StoreWriteTurn turn;
    StmtPtr stmt = Prepare("UPDATE notifications SET state = 2 WHERE id = ?1 AND state = 0");
    if (!stmt) return;
    sqlite3_bind_int(stmt.get(), 1, id);
    sqlite3_step(stmt.get());
    RefreshNextDue();
}

void Notify::DeliverDue() {
    ServiceState& s = State();
    if (!s.db || !s.nextDue) return;
    // Fire times are whole local seconds: one look per second of the wall clock is enough.
    const double now = WallClock::Now();
    // An idle window sleeps until the next reminder is due; one already due but not yet shown
    // is looked at again in the next second.
    const double wait = s.nextDueEpoch - now;
    FrameWake::RequestIn(wait > 0 ? wait : std::floor(now) + 1 - now);
    const auto second = static_cast<long long>(std::floor(now + 1e-6));
    if (second == s.lastCheckedSecond) return;
    s.lastCheckedSecond = second;
    const LocalDateTime local = LocalDateTime::FromEpoch(now);
    if (local < *s.nextDue) return;

    struct Due {
        int id;
        std::string title, text, channel;
    };
    std::vector<Due> due;
    {
        StmtPtr stmt = Prepare(
            "SELECT id, title, body, channel FROM notifications WHERE state = 0 AND fire_time <= ?1 "
            "ORDER BY fire_time, id");
        if (!stmt) return;
        LocalDateTime upTo = local;
        upTo.ticks = 0;
        Bind(stmt.get(), 1, upTo.ToIso8601());
        while (sqlite3_step(stmt.get()) == SQLITE_ROW)
            if (FindChannel(Text(stmt.get(), 3)))
                due.push_back({sqlite3_column_int(stmt.get(), 0), Text(stmt.get(), 1), Text(stmt.get(), 2),
                               Text(stmt.get(), 3)});
    }
    StoreWriteTurn turn;
    for (const Due& d : due) {
        StmtPtr mark = Prepare("UPDATE notifications SET state = 1 WHERE id = ?1 AND state = 0");
        if (!mark) return;
        sqlite3_bind_int(mark.get(), 1, d.id);
        if (sqlite3_step(mark.get()) != SQLITE_DONE) continue;
        if (const NotificationChannel* channel = FindChannel(d.channel)) Present(*channel, d.title, d.text);
    }
    const long long checked = s.lastCheckedSecond;
    RefreshNextDue();
    s.lastCheckedSecond = checked;
}

std::vector<ScheduledNotification> Notify::All() {
    std::vector<ScheduledNotification> out;
    if (!State().db) return out;
    StmtPtr stmt = Prepare("SELECT id, title, body, fire_time, channel, state FROM notifications ORDER BY id");
    if (!stmt) return out;
    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        ScheduledNotification n;
        n.id = sqlite3_column_int(stmt.get(), 0);
        n.title = Text(stmt.get(), 1);
        n.text = Text(stmt.get(), 2);
        n.fireTime = LocalDateTime::Parse(Text(stmt.get(), 3)).value_or(LocalDateTime{});
        n.channel = Text(stmt.get(), 4);
        const int state = sqlite3_column_int(stmt.get(), 5);
        n.state = state == kStoredShown       ? NotificationState::Shown
                  : state == kStoredCancelled ? NotificationState::Cancelled
                                              : NotificationState::Pending;
        static_assert(kStoredPending == 0);
        out.push_back(std::move(n));
    }
    return out;
}

void Notify::WriteDump(StateWriter& w) {
    w.BeginArray("notifications");
    for (const ScheduledNotification& n : All()) {
        w.BeginObject("");
        w.Field("id", n.id);
        w.Field("title", n.title);
        w.Field("text", n.text);
        w.Field("fireTime", n.fireTime.ToIso8601());
        w.Field("channel", n.channel);
        w.Field("state", StateName(n.state));
        w.EndObject();
    }
    w.EndArray();
}

void Notify::ResetForTests() {
    WaitForDesktop();
    ServiceState& s = State();
    s.db.reset();
    s.isOpen = false;
    s.openedFor.clear();
    s.channels.clear();
    s.nextDue.reset();
    s.lastCheckedSecond = LLONG_MIN;
    SetDesktopPresenter(nullptr);
}

Notify::Batch::Batch() {
    StoreSharing::BeginWriteTurn();
    if (!EnsureOpen()) return;
    began_ = ExecSql(State().db.get(), "BEGIN IMMEDIATE");
    if (!began_) Log::Debug(std::string("[Notify] changes written one by one: ") + sqlite3_errmsg(State().db.get()));
}

Notify::Batch::~Batch() {
    ServiceState& s = State();
    if (began_ && s.db && !ExecSql(s.db.get(), "COMMIT")) {
        Log::Debug(std::string("[Notify] the schedule's changes were not kept: ") + sqlite3_errmsg(s.db.get()));
        ExecSql(s.db.get(), "ROLLBACK");
        RefreshNextDue();
    }
    StoreSharing::EndWriteTurn();
}

}  // namespace ruler::platform
