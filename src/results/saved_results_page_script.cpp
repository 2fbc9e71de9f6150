#include "results/saved_results_page_script.h"

#include <algorithm>

#include "locale/locales_api.h"
#include "modes/main_controller.h"
#include "platform/log.h"
#include "platform/node.h"
#include "platform/prefs.h"
#include "platform/state_writer.h"
#include "results/delete_result_panel_script.h"
#include "results/save_controller_script.h"
#include "results/scroll_list.h"
#include "ui/transition.h"
#include "platform/script_surface.h"

namespace ruler::results {

using locale::LocalesAPI;
using modes::MainController;
using platform::Log;
using platform::Node;

namespace {
std::string Unit(bool isCm) { return LocalesAPI::GetValueFromKey(isCm ? "ruler.cm" : "ruler.inch"); }

void Unreadable(int id) {
    Log::Debug("[SavedResultsPageScript] result " + std::to_string(id) + " has no readable record; not shown");
}

// Forgets the pending deletion and takes the confirmation panel down if it is up.
void DropPendingDeletion() {
    DeleteResultPanelScript::ClearPending();
    const MainController* main = MainController::inst;
    auto* panel = main ? dynamic_cast<DeleteResultPanelScript*>(main->deleteResultPanelScript) : nullptr;
    if (!panel) panel = DeleteResultPanelScript::inst;
    if (panel && panel->GetNode()->ActiveSelf()) panel->Hide();
}

void SetLabel(const platform::Ref<platform::Label>& label, std::string_view text) {
    if (platform::Label* l = label.get()) l->SetText(text);
}
}  // namespace

// --- ResultLayoutScript -------------------------------------------------------------------

void ResultLayoutScript::DeleteResult() {
    DeleteResultPanelScript::resultid = resultid;
    DeleteResultPanelScript::resultLayoutScript = platform::Ref<ResultLayoutScript>(this);
    const MainController* main = MainController::inst;
    auto* panel = main ? dynamic_cast<DeleteResultPanelScript*>(main->deleteResultPanelScript) : nullptr;
    if (!panel) panel = DeleteResultPanelScript::inst;
    if (panel) panel->Show();
}

void ResultLayoutScript::DumpState(platform::StateWriter& w) const { w.Field("resultid", resultid); }

// --- SavedResultsPageScript ---------------------------------------------------------------

SavedResultsPageScript::~SavedResultsPageScript() {
    if (inst == this) inst = nullptr;
}

std::string SavedResultsPageScript::ValueText(const RulerResult& r) {
    return r.value + " " + Unit(r.isCm) + ".";
}

std::string SavedResultsPageScript::ValueText(const RulerResultMode2& r) {
    const std::string unit = Unit(r.isCm);
    return r.value + " " + unit + ". " + r.value2 + " " + unit + ". ";
}

void SavedResultsPageScript::Open() {
    SavedResultsPageScript* page = inst;
    if (!page || !page->IsAlive()) return;
    if (ui::TranslitionController* t = page->transition.get()) t->Show();
    else page->GetNode()->SetActive(true);
    page->OnOpen();
}

void SavedResultsPageScript::Close() {
    if (ui::TranslitionController* t = transition.get()) t->Hide();
    else GetNode()->SetActive(false);
    OnClose();
}

ResultLayoutScript* SavedResultsPageScript::RowAt(std::size_t position) {
    if (position < resultLayoutScripts.size()) return resultLayoutScripts[position].get();
    if (!resultLayoutTemplate || !scrollContentTr) return nullptr;
    Node* made = platform::Instantiate(resultLayoutTemplate, *scrollContentTr);
    ResultLayoutScript* row = made ? made->GetComponentInChildren<ResultLayoutScript>() : nullptr;
    if (!row) {
        Log::Debug("[SavedResultsPageScript] the row template made no ResultLayoutScript");
        if (made) made->Destroy();
        return nullptr;
    }
    row->rowTr = platform::Ref<Node>(made);
    row->page = platform::Ref<SavedResultsPageScript>(this);
    resultLayoutScripts.emplace_back(row);
    return row;
}

void SavedResultsPageScript::OnOpen() {
    MainController* main = mainController ? mainController : MainController::inst;
    if (main) main->savewindowIsOpen = true;
    const SaveControllerScript* store = saveControllerScript ? saveControllerScript : SaveControllerScript::inst;
    const int count = platform::Prefs::GetInt(SaveControllerScript::kCounterKey, 0);
    Log::Debug("[SavedResultsPageScript] savres_c " + std::to_string(count));

    // The rows are filled afresh, so a deletion asked for on one of them could now point at
    // a row that shows another result.
    DropPendingDeletion();
    // Rows destroyed behind the page's back leave the pool.
    std::erase_if(resultLayoutScripts, [](const platform::Ref<ResultLayoutScript>& r) { return !r; });

    const std::string deleteText = LocalesAPI::GetValueFromKey("results.delete");
    int position = 0;
    if (store) {
        const platform::Prefs::ReadBatch batch;  // two reads per result, one lock
        for (const int id : SaveControllerScript::StoredIds(count)) {
            const int kind = store->LoadRulerResultMode(id);
            std::string name, value;
            if (kind == SaveControllerScript::kKindSingle) {
                rulerResult = {};
                if (!store->LoadRulerResult(id, rulerResult)) {
                    Unreadable(id);
                    continue;
                }
                name = rulerResult.name;
                value = ValueText(rulerResult);
            } else if (kind == SaveControllerScript::kKindPair) {
                rulerResultMode2 = {};
                if (!store->LoadRulerResult(id, rulerResultMode2)) {
                    Unreadable(id);
                    continue;
                }
                name = rulerResultMode2.name;
                value = ValueText(rulerResultMode2);
            } else {
                Log::Debug("[SavedResultsPageScript] result " + std::to_string(id) + " has the unknown kind " +
                           std::to_string(kind) + "; not shown");
                continue;
            }
            ResultLayoutScript* row = RowAt(static_cast<std::size_t>(position));
            if (!row) break;
            row->resultid = id;
            SetLabel(row->uitextName, name);
            SetLabel(row->uitextValue, value);
            SetLabel(row->deleteLabel, deleteText);
            ++position;
        }
    }
    // Rows beyond the results shown now would show results that are gone: hide them.
    for (std::size_t p = 0; p < resultLayoutScripts.size(); ++p) {
        if (ResultLayoutScript* row = resultLayoutScripts[p].get())
            if (Node* slot = row->rowTr.get()) slot->SetActive(static_cast<int>(p) < position);
    }
    shownRows_ = position;
    Layout();
    if (ScrollList* list = scrollList.get()) list->ScrollTo(0);
}

void SavedResultsPageScript::OnClose() {
    MainController* main = mainController ? mainController : MainController::inst;
    if (main) main->savewindowIsOpen = false;
    DropPendingDeletion();
}

void SavedResultsPageScript::RemoveRow(ResultLayoutScript& row) {
    const auto it = std::find_if(resultLayoutScripts.begin(), resultLayoutScripts.end(),
                                 [&](const platform::Ref<ResultLayoutScript>& r) { return r.get() == &row; });
    if (it == resultLayoutScripts.end()) return;
    const bool wasShown = std::distance(resultLayoutScripts.begin(), it) < shownRows_;
    resultLayoutScripts.erase(it);
    if (wasShown) --shownRows_;
    if (Node* slot = row.rowTr.get()) slot->Destroy();
    else row.GetNode()->Destroy();
    Layout();
}

void SavedResultsPageScript::Place(ResultLayoutScript& row, int position) const {
    Node* slot = row.rowTr.get();
    if (!slot) return;
    slot->SetName("resultRow" + std::to_string(position));
    slot->SetAnchoredPosition({slot->AnchoredPosition().x, -rowHeight * static_cast<float>(position)});
    if (row.GetNode() != slot) row.GetNode()->SetName("resultId" + std::to_string(row.resultid));
}

void SavedResultsPageScript::Layout() {
    for (int p = 0; p < shownRows_ && p < static_cast<int>(resultLayoutScripts.size()); ++p)
        if (ResultLayoutScript* row = resultLayoutScripts[static_cast<std::size_t>(p)].get()) Place(*row, p);
    if (Node* notice = emptyNotice.get()) notice->SetActive(shownRows_ == 0);
    if (ScrollList* list = scrollList.get()) list->SetContentHeight(rowHeight * static_cast<float>(shownRows_));
}

void SavedResultsPageScript::DumpState(platform::StateWriter& w) const {
    w.Field("shownRows", shownRows_);
    w.Field("poolSize", static_cast<int>(resultLayoutScripts.size()));
}

namespace {
// What scripts reach by name (see platform/script_surface.h).
const platform::ScriptSurface kSavedResultsPageScriptSurface = platform::ScriptSurface("SavedResultsPageScript")
    .Op("Open", &SavedResultsPageScript::Open)
    .Op("OnOpen", &SavedResultsPageScript::OnOpen)
    .Op("OnClose", &SavedResultsPageScript::OnClose)
    .Op("Close", &SavedResultsPageScript::Close);

const platform::ScriptSurface kResultLayoutScriptSurface = platform::ScriptSurface("ResultLayoutScript")
    .Op("DeleteResult", &ResultLayoutScript::DeleteResult);
}  // namespace

}  // namespace ruler::results
