#pragma once
// The result store: each saved result takes the next number of an ever-growing counter
// ("savres_c") and lives under two preferences keys made from it, its record kind
// ("savres_id" + id + "m": 1 one value, 2 two values, 3 an angle in degrees) and its JSON
// text ("savres_id" + id).
// Numbers are never handed out twice, not even by two processes on one store; a deletion
// leaves a gap. A save's writes are committed together and the commit is synced before it
// returns, so a save that returned survives a killed process and a power cut.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/component.h"
#include "results/result_record.h"
#include "results/store_refusal.h"

namespace ruler::results {

class ResultsStore : public platform::Component {
public:
    using RulerResult = results::RulerResult;
    using RulerResultMode2 = results::RulerResultMode2;

    static ResultsStore* Current() { return inst_; }  // the one created last
    static constexpr int kKindSingle = 1;
    static constexpr int kKindPair = 2;
    static constexpr int kKindAngle = 3;
    // Whether `kind` is one the store writes and the page shows.
    static constexpr bool IsKnownKind(long long kind) { return kind == kKindSingle || kind == kKindPair || kind == kKindAngle; }

    ~ResultsStore() override;
    const char* ClassName() const override { return "SaveControllerScript"; }

    // Store a new result and return its id; nothing is stored (and nullopt returned, with
    // the reason in `refusal`) when the counter can give no further id (at the largest
    // 32-bit value), when the store cannot be written (Prefs::WritesKept), or when it does
    // not keep the writes. The id is chosen and written in one transaction, so two
    // processes never take the same id. An id that still holds a result is never handed out
    // again, even when the stored counter has fallen behind.
    std::optional<int> SaveRulerResult(std::string_view name, std::string_view value, bool iscm);
    std::optional<int> SaveRulerResultMode2(std::string_view name, std::string_view value, std::string_view value2,
                                            bool iscm);
    // An angle: its value is the reading in degrees as the save window held it (no unit).
    std::optional<int> SaveAngleResult(std::string_view name, std::string_view value);

    // The record kind stored for id; 0 when there is none.
    int LoadRulerResultMode(int id) const;
    // Overwrites the members present in id's text. False, leaving the target as it was, when
    // the text is missing or is not a record (logged).
    bool LoadRulerResult(int id, RulerResult& target) const;
    bool LoadRulerResult(int id, RulerResultMode2& target) const;

    // Ids below `count` that have a kind key, highest first. Found from the stored keys, so
    // the cost follows what is stored, not how far the counter has run.
    static std::vector<int> StoredIds(int count);
    // How many results the store holds: ids with a known kind and a text.
    static int StoredResultCount();
    // The stored counter; a negative one, or one at the largest int (which no save can take
    // further), reads as absent (0).
    static int StoredCounter();

    // Every id below `count` that has a kind key, highest first, with its kind and its text
    // (empty when the text key is missing or holds no string), read in one pass over the store.
    struct StoredResult {
        int id = 0;
        int kind = 0;
        std::string text;
    };
    static std::vector<StoredResult> ReadStoredResults(int count);
    // Overwrites the members present in `text`, the stored text of result id. False, leaving
    // the target as it was, when the text is empty or is not a record (logged).
    static bool ReadRulerResult(int id, const std::string& text, RulerResult& target);
    static bool ReadRulerResult(int id, const std::string& text, RulerResultMode2& target);

    static std::string KindKey(int id);
    static std::string TextKey(int id);

    // In-memory copy of "savres_c", read at start and advanced by each save.
    int savedResultCount = 0;
    // Why the last save that returned nullopt stored nothing.
    StoreRefusal refusal = StoreRefusal::WriteError;
    // One record object per kind, reused for every save.
    RulerResult rulerResult;
    RulerResultMode2 rulerResultMode2;
    RulerResult angleResult;  // isCm unused

protected:
    void Awake() override;
    void Start() override;

private:
    // The id the next save takes, or nullopt (logged) when the counter cannot advance; inside
    // the save's transaction.
    std::optional<int> NextId();
    // Whether id holds a result: a known kind key and a text key.
    bool Holds(int id) const;
    std::optional<int> Store(int kind, const std::string& text);
    template <class Record>
    static bool Read(int id, const std::string& text, Record& target);
    bool counterRead_ = false;

private:
    static inline ResultsStore* inst_ = nullptr;
};

}  // namespace ruler::results
