#include "results/results_store.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <unordered_map>

#include "platform/runtime/log.h"
#include "platform/world/prefs.h"
#include "platform/runtime/state_writer.h"
#include "platform/harness/script_surface.h"
#include "platform/runtime/std_gaps.h"
#include "config/settings_table.h"

namespace ruler::results {

using platform::Log;
using platform::Prefs;

namespace {
constexpr std::string_view kIdPrefix = "savres_id";

// An id written as decimal digits without leading zeros that fit an int, or nullopt.
std::optional<int> IdFromDigits(std::string_view digits) {
    if (digits.empty() || digits.front() < '0' || digits.front() > '9' || (digits.size() > 1 && digits.front() == '0'))
        return std::nullopt;
    int id = 0;
    const auto [end, ec] = gaps::from_chars(digits.data(), digits.data() + digits.size(), id);
    if (ec != std::errc{} || end != digits.data() + digits.size()) return std::nullopt;
    return id;
}

// The id of a kind key ("savres_id" + id + "m") or of a text key ("savres_id" + id).
std::optional<int> KindKeyId(std::string_view key) {
    if (!key.starts_with(kIdPrefix) || !key.ends_with('m')) return std::nullopt;
    return IdFromDigits(key.substr(kIdPrefix.size(), key.size() - kIdPrefix.size() - 1));
}
std::optional<int> TextKeyId(std::string_view key) {
    if (!key.starts_with(kIdPrefix)) return std::nullopt;
    return IdFromDigits(key.substr(kIdPrefix.size()));
}
}  // namespace

ResultsStore::~ResultsStore() {
    if (inst_ == this) inst_ = nullptr;
}

void ResultsStore::Awake() { inst_ = this; }

int ResultsStore::StoredCounter() {
    const int stored = config::stored::savedResultCounter.Get();
    // No id is negative, and a counter at the largest int could hand out nothing more: such
    // a counter says nothing about the ids in use, so it reads as absent (the stored
    // results, if any, set it straight in Start).
    if (stored >= 0 && stored < INT_MAX) return stored;
    Log::Debug("[SaveControllerScript] the result counter reads " + std::to_string(stored) + "; reading it as absent");
    return 0;
}

void ResultsStore::Start() {
    savedResultCount = StoredCounter();
    counterRead_ = true;
    // A counter that fell behind the stored results (its key lost, or stored under another
    // type) would hide them from the page and hand their ids out again: move it past the
    // highest id that holds a result, and store it so.
    for (const int id : StoredIds(INT_MAX)) {
        if (id < savedResultCount) break;
        if (!Holds(id)) continue;
        Log::Debug("[SaveControllerScript] the result counter (" + std::to_string(savedResultCount) +
                   ") is behind result " + std::to_string(id) + "; continuing from " + std::to_string(id + 1));
        // Another instance may have moved the counter on meanwhile; it never goes back.
        Prefs::Transaction transaction;
        savedResultCount = std::max(id + 1, StoredCounter());
        config::stored::savedResultCounter.Set(savedResultCount);
        transaction.Commit();
        break;
    }
}

std::string ResultsStore::KindKey(int id) { return std::string(kIdPrefix) + std::to_string(id) + "m"; }
std::string ResultsStore::TextKey(int id) { return std::string(kIdPrefix) + std::to_string(id); }

std::optional<int> ResultsStore::NextId() {
    if (!counterRead_) Start();
    // The counter must be able to count this id too; past INT_MAX it would wrap negative.
    if (savedResultCount == INT_MAX) {
        Log::Debug("[SaveControllerScript] not saved: the result counter is at its largest value");
        return std::nullopt;
    }
    // A result written under this id behind the store's back must not be overwritten either:
    // continue past the highest stored id.
    if (Holds(savedResultCount)) {
        const std::vector<int> ids = StoredIds(INT_MAX);
        const int highest = ids.empty() ? savedResultCount : std::max(ids.front(), savedResultCount);
        if (highest >= INT_MAX - 1) {
            Log::Debug("[SaveControllerScript] not saved: the stored results reach the largest id");
            return std::nullopt;
        }
        Log::Debug("[SaveControllerScript] the result counter (" + std::to_string(savedResultCount) +
                   ") is behind the stored results; continuing from " + std::to_string(highest + 1));
        savedResultCount = highest + 1;
    }
    return savedResultCount;
}

bool ResultsStore::Holds(int id) const {
    const int kind = LoadRulerResultMode(id);
    return IsKnownKind(kind) && Prefs::HasKey(TextKey(id));
}

std::optional<int> ResultsStore::Store(int kind, const std::string& text) {
    Log::Debug(text);
    const auto refuse = [this](StoreRefusal why, const std::string& line) -> std::optional<int> {
        Log::Debug("[SaveControllerScript] not saved: " + line);
        refusal = why;
        return std::nullopt;
    };
    std::optional<int> id;
    {
        // The id is chosen and the kind, text and counter are written in one transaction:
        // another instance on the same data directory waits for it, then reads the advanced
        // counter and takes the next id, so no id is handed out twice.
        Prefs::Transaction transaction;
        // A result that would be gone at exit is not confirmed as saved. Asked once the
        // transaction is taken, as taking it may find the store's file gone.
        if (!Prefs::WritesKept()) return refuse(StoreRefusal::Unwritable, "the store cannot be written, so the result would be lost");
        if (!transaction.Began()) return refuse(RefusalOf(Prefs::LastFailure()), "the store could not be taken for writing");
        savedResultCount = std::max(savedResultCount, StoredCounter());
        id = NextId();
        if (!id) return refuse(StoreRefusal::NoId, "no id is left to give it");
        Prefs::SetInt(KindKey(*id), kind);
        Prefs::SetString(TextKey(*id), text);
        config::stored::savedResultCounter.Set(*id + 1);
        if (!transaction.Commit())
            return refuse(RefusalOf(Prefs::LastFailure()), "the store did not keep result " + std::to_string(*id));
    }
    savedResultCount = *id + 1;
    // The commit is already synced; this moves the log into the file when nothing holds it.
    Prefs::Save();
    return id;
}

std::optional<int> ResultsStore::SaveRulerResult(std::string_view name, std::string_view value, bool iscm) {
    rulerResult.name = ValidUtf8(name);
    rulerResult.value = ValidUtf8(value);
    rulerResult.isCm = iscm;
    return Store(kKindSingle, RecordJson(rulerResult));
}

std::optional<int> ResultsStore::SaveRulerResultMode2(std::string_view name, std::string_view value,
                                                              std::string_view value2, bool iscm) {
    rulerResultMode2.name = ValidUtf8(name);
    rulerResultMode2.value = ValidUtf8(value);
    rulerResultMode2.value2 = ValidUtf8(value2);
    rulerResultMode2.isCm = iscm;
    return Store(kKindPair, RecordJson(rulerResultMode2));
}

std::optional<int> ResultsStore::SaveAngleResult(std::string_view name, std::string_view value) {
    angleResult.name = ValidUtf8(name);
    angleResult.value = ValidUtf8(value);
    angleResult.isCm = false;
    return Store(kKindAngle, RecordJson(angleResult));
}

int ResultsStore::LoadRulerResultMode(int id) const { return Prefs::GetInt(KindKey(id), 0); }

template <class Record>
bool ResultsStore::Read(int id, const std::string& text, Record& target) {
    if (text.empty()) return false;
    const RecordReading reading = ReadRecordJson(text);
    if (!reading.members) {
        Log::Debug("[SaveControllerScript] result " + std::to_string(id) + " is unreadable (" + reading.error + ")");
        return false;
    }
    ApplyMembers(*reading.members, target);
    return true;
}

bool ResultsStore::LoadRulerResult(int id, RulerResult& target) const {
    return Read(id, Prefs::GetString(TextKey(id), ""), target);
}
bool ResultsStore::LoadRulerResult(int id, RulerResultMode2& target) const {
    return Read(id, Prefs::GetString(TextKey(id), ""), target);
}
bool ResultsStore::ReadRulerResult(int id, const std::string& text, RulerResult& target) {
    return Read(id, text, target);
}
bool ResultsStore::ReadRulerResult(int id, const std::string& text, RulerResultMode2& target) {
    return Read(id, text, target);
}

std::vector<int> ResultsStore::StoredIds(int count) {
    std::vector<int> ids;
    for (const platform::PrefEntry& e : Prefs::All()) {
        if (e.type != platform::PrefType::Int) continue;
        if (const std::optional<int> id = KindKeyId(e.key); id && *id < count) ids.push_back(*id);
    }
    std::sort(ids.begin(), ids.end(), std::greater<>());
    return ids;
}

std::vector<ResultsStore::StoredResult> ResultsStore::ReadStoredResults(int count) {
    std::vector<StoredResult> results;
    std::unordered_map<int, std::string> texts;
    for (platform::PrefEntry& e : Prefs::All()) {
        if (e.type == platform::PrefType::Int) {
            const std::optional<int> id = KindKeyId(e.key);
            if (id && *id < count)
                results.push_back({*id, static_cast<int>(e.intValue), {}});  // as GetInt reads it
        } else if (e.type == platform::PrefType::String) {
            if (const std::optional<int> id = TextKeyId(e.key); id && *id < count) texts[*id] = std::move(e.stringValue);
        }
    }
    std::sort(results.begin(), results.end(), [](const StoredResult& a, const StoredResult& b) { return a.id > b.id; });
    for (StoredResult& r : results)
        if (const auto it = texts.find(r.id); it != texts.end()) r.text = std::move(it->second);
    return results;
}

int ResultsStore::StoredResultCount() {
    std::vector<int> kinds, texts;
    for (const platform::PrefEntry& e : Prefs::All()) {
        if (e.type == platform::PrefType::Int && IsKnownKind(e.intValue)) {
            if (const std::optional<int> id = KindKeyId(e.key)) kinds.push_back(*id);
        } else if (e.type == platform::PrefType::String && e.key.starts_with(kIdPrefix)) {
            if (const std::optional<int> id = KindKeyId(e.key + "m")) texts.push_back(*id);
        }
    }
    std::sort(texts.begin(), texts.end());
    return static_cast<int>(std::count_if(kinds.begin(), kinds.end(), [&](int id) {
        return std::binary_search(texts.begin(), texts.end(), id);
    }));
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kResultsStoreSurface = platform::ScriptSurface("SaveControllerScript")
    .Op("SaveRulerResult", &ResultsStore::SaveRulerResult)
    .Op("SaveRulerResultMode2", &ResultsStore::SaveRulerResultMode2)
    .Op("SaveAngleResult", &ResultsStore::SaveAngleResult)
    .Op("LoadRulerResultMode", &ResultsStore::LoadRulerResultMode)
    .Field("savedResultCount", &ResultsStore::savedResultCount);
}  // namespace

}  // namespace ruler::results
