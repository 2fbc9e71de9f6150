/*
 * Shows the stored results as a scrolling list that keeps row nodes only for the positions in and
 * near the view. Opening the page, or a store change noticed by Update, reads the records as raw
 * text into entries_; Layout then sets the content height and binds rows, and a record is decoded
 * only when its position comes into range. A row's position is an index into entries_, so
 * refilling the list or removing a row sets the positions to -1, which makes Show write the labels
 * again. Deletion goes through one confirmation panel with a single pending target, dropped on
 * opening, on closing and on a store change.
 */
#include "results/saved_results_page_script.h"

#include <algorithm>
#include <cmath>

#include "locale/locales_api.h"
#include "modes/main_controller.h"
#include "platform/runtime/log.h"
#include "platform/runtime/node.h"
#include "platform/world/store_sharing.h"
#include "platform/runtime/state_writer.h"
#include "results/delete_result_panel_script.h"
#include "results/results_store.h"
#include "results/scroll_list.h"
#include "ui/transition.h"
#include "platform/harness/script_surface.h"
#include "config/settings_table.h"

namespace ruler::results {

using locale::LocalesAPI;
using modes::MainController;
using platform::Log;
using platform::Node;

namespace {
std::string Unit(bool isCm) { return LocalesAPI::GetValueFromKey(isCm ? "ruler.cm" : "ruler.inch"); }

// The unit text is passed in so that a list of records needs no locale lookup per row. A value
// "12.5" with the unit "cm" gives "12.5 cm."
std::string ValueTextWith(const std::string& unit, const RulerResult& r) { return r.value + " " + unit + "."; }
std::string ValueTextWith(const std::string& unit, const RulerResultMode2& r) {
    return r.value + " " + unit + ". " + r.value2 + " " + unit + ". ";
}

void Unreadable(int id) {
    Log::Debug("[SavedResultsPageScript] result " + std::to_string(id) + " has no readable record; not shown");
}

// Forgets the pending deletion and takes the confirmation panel down if it is up.
void DropPendingDeletion() {
    // The pending target is cleared first, so it is gone even when no panel is found or the panel
    // is already down.
    DeleteResultPanelScript::ClearPending();
    const MainController* main = MainController::Current();
    // A missing controller, an empty reference or a component of another type all end as null here
    // and fall back to the current panel.
    auto* panel = main ? dynamic_cast<DeleteResultPanelScript*>(main->deleteResultPanelScript.get()) : nullptr;
    if (!panel) panel = DeleteResultPanelScript::Current();
    if (panel && panel->GetNode()->ActiveSelf()) panel->Hide();
}

void SetLabel(const platform::Ref<platform::Label>& label, std::string_view text) {
    if (platform::Label* l = label.get()) l->SetText(text);
}
}  // namespace

// --- ResultLayoutScript -------------------------------------------------------------------

void ResultLayoutScript::DeleteResult() {
    // The target is static, so a second request replaces the first. It is set before Show, so the
    // panel never comes up with the previous row's target.
    DeleteResultPanelScript::resultid = resultid;
    DeleteResultPanelScript::resultLayoutScript = platform::Ref<ResultLayoutScript>(this);
    const MainController* main = MainController::Current();
    auto* panel = main ? dynamic_cast<DeleteResultPanelScript*>(main->deleteResultPanelScript.get()) : nullptr;
    if (!panel) panel = DeleteResultPanelScript::Current();
    if (panel) panel->Show();
}

// --- SavedResultsPageScript ---------------------------------------------------------------

SavedResultsPageScript::~SavedResultsPageScript() {
    // A page that is no longer the current one must not clear the pointer to its successor.
    if (inst_ == this) inst_ = nullptr;
}

// Looks the unit up on each call, while Decode uses the texts ReadEntries kept.
std::string SavedResultsPageScript::ValueText(const RulerResult& r) { return ValueTextWith(Unit(r.isCm), r); }
std::string SavedResultsPageScript::ValueText(const RulerResultMode2& r) { return ValueTextWith(Unit(r.isCm), r); }

void SavedResultsPageScript::Open() {
    SavedResultsPageScript* page = inst_;
    if (!page || !page->IsAlive()) return;
    if (ui::TransitionController* t = page->transition.get()) t->Show();
    else page->GetNode()->SetActive(true);
    page->OnOpen();
}

void SavedResultsPageScript::Close() {
    if (ui::TransitionController* t = transition.get()) t->Hide();
    else GetNode()->SetActive(false);
    // Called right after the hide is started, so the main controller's flag and a pending deletion
    // are cleared whichever way the page goes away.
    OnClose();
}

// The row component may sit on a child of the instantiated template, so the instance's root is
// kept in rowTr: that is the node which is placed, hidden and destroyed. Returns null when the
// template or the content node is not wired.
ResultLayoutScript* SavedResultsPageScript::MakeRow() {
    Node* parent = scrollContentTr.get();
    if (!resultLayoutTemplate || !parent) return nullptr;
    Node* made = platform::Instantiate(resultLayoutTemplate, *parent);
    ResultLayoutScript* row = made ? made->GetComponentInChildren<ResultLayoutScript>() : nullptr;
    if (!row) {
        Log::Debug("[SavedResultsPageScript] the row template made no ResultLayoutScript");
        // Otherwise every later bind would leave another useless instance under the content node.
        if (made) made->Destroy();
        return nullptr;
    }
    row->rowTr = platform::Ref<Node>(made);
    row->page = platform::Ref<SavedResultsPageScript>(this);
    return row;
}

// Every stored result in list order, read in one pass and kept as stored; records that can be
// told unreadable without decoding them (an unknown kind, no text) are left out (and logged).
void SavedResultsPageScript::ReadEntries() {
    entries_.clear();
    cmUnit_ = Unit(true);
    inchUnit_ = Unit(false);
    const int count = config::stored::savedResultCounter.Get();
    Log::Debug("[SavedResultsPageScript] savres_c " + std::to_string(count));
    // The counter is an exclusive bound: with 5, ids 4 and lower are read. They come highest
    // first, so position 0 is the newest result.
    std::vector<ResultsStore::StoredResult> stored = ResultsStore::ReadStoredResults(count);
    entries_.reserve(stored.size());
    for (ResultsStore::StoredResult& r : stored) {
        if (!ResultsStore::IsKnownKind(r.kind)) {
            Log::Debug("[SavedResultsPageScript] result " + std::to_string(r.id) + " has the unknown kind " +
                       std::to_string(r.kind) + "; not shown");
        } else if (r.text.empty()) {
            Unreadable(r.id);
        } else {
            Entry& entry = entries_.emplace_back();
            entry.id = r.id;
            entry.kind = r.kind;
            entry.text = std::move(r.text);
        }
    }
}

// Turns an entry's JSON into its name and value texts the first time it is needed. False means the
// entry cannot be shown, and the caller has to take it out of the list.
bool SavedResultsPageScript::Decode(Entry& entry) {
    if (entry.decoded) return true;
    bool read = false;
    if (entry.kind == ResultsStore::kKindAngle) {
        // Reading overwrites only the members present in the text. Without this reset, a record
        // lacking a name would show the name of the one decoded before it.
        rulerResult = {};
        read = ResultsStore::ReadRulerResult(entry.id, entry.text, rulerResult);
        if (read) {
            entry.name = std::move(rulerResult.name);
            entry.value = rulerResult.value + "\u00B0";
        }
    } else if (entry.kind == ResultsStore::kKindSingle) {
        rulerResult = {};
        read = ResultsStore::ReadRulerResult(entry.id, entry.text, rulerResult);
        if (read) {
            entry.name = std::move(rulerResult.name);
            entry.value = ValueTextWith(rulerResult.isCm ? cmUnit_ : inchUnit_, rulerResult);
        }
    } else {
        // ReadEntries lets only known kinds in, so what remains here is a pair.
        rulerResultMode2 = {};
        read = ResultsStore::ReadRulerResult(entry.id, entry.text, rulerResultMode2);
        if (read) {
            entry.name = std::move(rulerResultMode2.name);
            entry.value = ValueTextWith(rulerResultMode2.isCm ? cmUnit_ : inchUnit_, rulerResultMode2);
        }
    }
    if (!read) {
        Unreadable(entry.id);
        return false;
    }
    // Swapping with a temporary gives the buffer back, which clear() need not do. The text is not
    // needed again, because the decoded flag ends later calls early.
    std::string().swap(entry.text);
    entry.decoded = true;
    return true;
}

// The bound `last` is a position and does not shrink with the list, so entries that move up into
// the range are checked too. For positions 0 to 2 of A, B, C, D with B unreadable, B is erased and
// both C and D are decoded.
bool SavedResultsPageScript::DropUnreadable(int first, int last) {
    bool dropped = false;
    for (int p = first; p < last && p < static_cast<int>(entries_.size());) {
        const auto at = entries_.begin() + p;
        if (Decode(*at)) {
            ++p;
        } else {
            // p stays where it is, since the next entry has just moved into this position.
            entries_.erase(at);
            dropped = true;
        }
    }
    return dropped;
}

void SavedResultsPageScript::OnOpen() {
    MainController* main = mainController ? mainController.get() : MainController::Current();
    // The same flag the save window sets, so the measuring modes ignore touches while this page is
    // open as well.
    if (main) main->savewindowIsOpen = true;
    // The rows are filled afresh, so a deletion asked for on one of them could now point at
    // a row that shows another result.
    DropPendingDeletion();
    // Rows destroyed behind the page's back leave the pool.
    std::erase_if(resultLayoutScripts, [](const platform::Ref<ResultLayoutScript>& r) { return !r; });
    // Noted before the read: a change that arrives later gives a different count, and Update reads
    // again.
    changesSeen_ = platform::StoreSharing::ChangesFromElsewhere();
    if (saveControllerScript || ResultsStore::Current()) ReadEntries();
    else entries_.clear();
    // Every row shows its position afresh.
    for (const auto& ref : resultLayoutScripts) ref->position = -1;
    if (ScrollList* list = scrollList.get()) {
        list->onScrolled = nullptr;  // bound once, by the layout below
        list->ScrollTo(0);
    }
    Layout();
}

void SavedResultsPageScript::Update() {
    const int changes = platform::StoreSharing::ChangesFromElsewhere();
    if (changes == changesSeen_) return;
    // Marked as seen even when the page is hidden, because OnOpen reads everything afresh anyway.
    changesSeen_ = changes;
    if (!GetNode()->ActiveInHierarchy() || !(saveControllerScript || ResultsStore::Current())) return;
    // A row asked to be deleted may now show another result.
    DropPendingDeletion();
    std::erase_if(resultLayoutScripts, [](const platform::Ref<ResultLayoutScript>& r) { return !r; });
    // Unlike OnOpen, this leaves the scroll offset alone, so the user is not thrown back to the
    // top.
    ReadEntries();
    for (const auto& ref : resultLayoutScripts) ref->position = -1;
    Layout();
}

void SavedResultsPageScript::OnClose() {
    MainController* main = mainController ? mainController.get() : MainController::Current();
    if (main) main->savewindowIsOpen = false;
    DropPendingDeletion();
}

// Gives up the rows and the entries, which OnClose keeps. The list stays empty until entries are
// read again.
void SavedResultsPageScript::Release() {
    for (const auto& ref : resultLayoutScripts) {
        if (Node* slot = ref->rowTr.get()) slot->Destroy();
        else ref->GetNode()->Destroy();
    }
    resultLayoutScripts.clear();
    entries_.clear();
    entries_.shrink_to_fit();
    shownRows_ = 0;
    firstShownRow_ = 0;
}

// Takes one row and its entry out of the list on the page; the store is not touched here. A row
// that is not in the pool is ignored.
void SavedResultsPageScript::RemoveRow(ResultLayoutScript& row) {
    const auto it = std::find_if(resultLayoutScripts.begin(), resultLayoutScripts.end(),
                                 [&](const platform::Ref<ResultLayoutScript>& r) { return r.get() == &row; });
    if (it == resultLayoutScripts.end()) return;
    // Out of the pool before it is destroyed, so Layout cannot bind it again. `row` refers to the
    // component, not to the erased reference, and stays usable below.
    resultLayoutScripts.erase(it);
    // The position may be -1, or may hold another result by now. Comparing the id as well keeps a
    // wrong entry from being erased.
    if (row.position >= 0 && row.position < static_cast<int>(entries_.size()) &&
        entries_[static_cast<std::size_t>(row.position)].id == row.resultid)
        entries_.erase(entries_.begin() + row.position);
    if (Node* slot = row.rowTr.get()) slot->Destroy();
    else row.GetNode()->Destroy();
    // The rows below it move up a place.
    for (const auto& ref : resultLayoutScripts) ref->position = -1;
    Layout();
}

// `position` must be a valid index whose entry is already decoded, which BindVisibleRows sees to;
// otherwise the labels would get empty texts.
void SavedResultsPageScript::Show(ResultLayoutScript& row, int position, const std::string& deleteText) {
    const Entry& entry = entries_[static_cast<std::size_t>(position)];
    Node* slot = row.rowTr.get();
    // Both are compared because dropping an unreadable entry shifts the later ones: position 5 can
    // then hold another id although the row's own position has not changed.
    if (row.position != position || row.resultid != entry.id) {
        row.position = position;
        row.resultid = entry.id;
        SetLabel(row.uitextName, entry.name);
        SetLabel(row.uitextValue, entry.value);
        SetLabel(row.deleteLabel, deleteText);
        if (slot) {
            slot->SetName("resultRow" + std::to_string(position));
            // Rows go downwards, hence the minus: with a row height of 80, position 3 lies at y =
            // -240.
            slot->SetAnchoredPosition({slot->AnchoredPosition().x, -rowHeight * static_cast<float>(position)});
        }
        // When the component sits on the root itself, the root keeps its position name and the id
        // is not used as a name.
        if (row.GetNode() != slot) row.GetNode()->SetName("resultId" + std::to_string(entry.id));
    }
    if (slot) slot->SetActive(true);
}

// Returns a half-open range. With a row height of 100, an offset of 250 and a view of 500,
// floor(2.5) and ceil(7.5) give 2 and 8, so positions 2 to 7, before the margin is added on both
// sides.
std::pair<int, int> SavedResultsPageScript::PositionsToBind() const {
    const int total = static_cast<int>(entries_.size());
    const ScrollList* list = scrollList.get();
    const float offset = list ? list->Offset() : 0;
    // Without a scroll list the view counts as tall as the whole content, so every row is bound.
    const float view = list && list->GetNode() ? list->GetNode()->RectSize().y : rowHeight * static_cast<float>(total);
    // Guards the divisions below against a row height of zero.
    const float step = rowHeight > 0 ? rowHeight : 1;
    const int first = std::clamp(static_cast<int>(std::floor(offset / step)) - kMarginRows, 0, total);
    // Clamping from `first` keeps the range from turning negative, which BindVisibleRows relies on
    // when it sizes a vector by the difference.
    const int last = std::clamp(static_cast<int>(std::ceil((offset + view) / step)) + kMarginRows, first, total);
    return {first, last};
}

void SavedResultsPageScript::BindVisibleRows() {
    // FitContent in the loop below can come back here through the list's callback; the outer call
    // is already taking the positions again.
    if (binding_) return;
    binding_ = true;
    // Records coming into view are decoded first; an unreadable one leaves the list, which
    // gets shorter (and may scroll back), so the positions are taken again until all decode.
    std::pair<int, int> range = PositionsToBind();
    // The loop ends because each further pass has removed at least one entry.
    while (DropUnreadable(range.first, range.second)) {
        FitContent();
        range = PositionsToBind();
    }
    binding_ = false;
    const auto [first, last] = range;

    // Rows that keep their position stay; the others are free for the positions that came in.
    std::vector<ResultLayoutScript*> kept(static_cast<std::size_t>(last - first), nullptr);
    std::vector<ResultLayoutScript*> free;
    for (const auto& ref : resultLayoutScripts) {
        ResultLayoutScript* row = ref.get();
        // The bounds are tested before the index is used. A position of -1 fails the first test,
        // so reset rows become free, and of two rows with one position only the first stays.
        const bool stays = row->position >= first && row->position < last && !kept[static_cast<std::size_t>(row->position - first)];
        if (stays) kept[static_cast<std::size_t>(row->position - first)] = row;
        else free.push_back(row);
    }
    const std::string deleteText = LocalesAPI::GetValueFromKey("results.delete");
    std::vector<platform::Ref<ResultLayoutScript>> pool;
    pool.reserve(kept.size());
    for (int p = first; p < last; ++p) {
        ResultLayoutScript* row = kept[static_cast<std::size_t>(p - first)];
        if (!row && !free.empty()) {
            row = free.back();
            free.pop_back();
        }
        if (!row) row = MakeRow();
        // With no row to be had, binding stops, and the rows bound so far still form an unbroken
        // run from `first`.
        if (!row) break;
        Show(*row, p, deleteText);
        pool.emplace_back(row);
    }
    // Rows beyond what the view needs go: the pool never holds more than the screen shows.
    for (ResultLayoutScript* row : free) {
        if (Node* slot = row->rowTr.get()) slot->Destroy();
        else row->GetNode()->Destroy();
    }
    // The new pool is in position order, whatever order the rows were reused in.
    resultLayoutScripts = std::move(pool);
    firstShownRow_ = first;
    shownRows_ = static_cast<int>(resultLayoutScripts.size());
}

void SavedResultsPageScript::FitContent() {
    if (Node* notice = emptyNotice.get()) notice->SetActive(entries_.empty());
    if (ScrollList* list = scrollList.get()) list->SetContentHeight(rowHeight * static_cast<float>(entries_.size()));
}

void SavedResultsPageScript::Layout() {
    // Must be set before FitContent, which reaches BindVisibleRows only through this callback.
    if (ScrollList* list = scrollList.get()) list->onScrolled = [this] { BindVisibleRows(); };
    FitContent();  // binds the rows through the list's callback
    if (!scrollList.get()) BindVisibleRows();
}

void SavedResultsPageScript::DumpState(platform::StateWriter& w) const {
    // The number taken at the last bind, while poolSize counts the pool as it is now.
    w.Field("shownRows", shownRows_);
    w.Field("poolSize", static_cast<int>(resultLayoutScripts.size()));
    w.Field("firstShownRow", firstShownRow_);
    w.Field("resultCount", ResultCount());
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kSavedResultsPageScriptSurface = platform::ScriptSurface("SavedResultsPageScript")
    .Op("Open", &SavedResultsPageScript::Open)
    .Op("OnOpen", &SavedResultsPageScript::OnOpen)
    .Op("OnClose", &SavedResultsPageScript::OnClose)
    .Op("Close", &SavedResultsPageScript::Close);

const platform::ScriptSurface kResultLayoutScriptSurface = platform::ScriptSurface("ResultLayoutScript")
    .Op("DeleteResult", &ResultLayoutScript::DeleteResult)
    .Field("resultid", &ResultLayoutScript::resultid);
}  // namespace

}  // namespace ruler::results
