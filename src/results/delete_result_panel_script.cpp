#include "results/delete_result_panel_script.h"

#include <optional>

#include "locale/locales_api.h"
#include "platform/runtime/log.h"
#include "platform/runtime/node.h"
#include "platform/world/prefs.h"
#include "platform/world/store_sharing.h"
#include "platform/runtime/state_writer.h"
#include "results/result_toast.h"
#include "results/results_store.h"
#include "results/saved_results_page_script.h"
#include "results/store_refusal.h"
#include "ui/transition.h"
#include "platform/harness/script_surface.h"

namespace ruler::results {

DeleteResultPanelScript::~DeleteResultPanelScript() {
    if (inst_ == this) inst_ = nullptr;
}

void DeleteResultPanelScript::ClearPending() {
    resultid = -1;
    resultLayoutScript.reset();
}

void DeleteResultPanelScript::Show() {
    if (ui::TransitionController* t = transition.get()) t->Show();
    else GetNode()->SetActive(true);
}

void DeleteResultPanelScript::Hide() {
    if (ui::TransitionController* t = transition.get()) t->Hide();
    else GetNode()->SetActive(false);
}

void DeleteResultPanelScript::DeleteResult() {
    const int id = resultid;
    ResultLayoutScript* row = resultLayoutScript.get();
    ClearPending();
    if (id >= 0) {
        std::optional<StoreRefusal> refusal;
        {
            // Both keys go together or neither does; a store that did not drop them (held
            // by another program, say) still holds the result, so there is nothing to confirm.
            platform::Prefs::Transaction transaction;
            // A deletion the store cannot keep would bring the result back at the next start.
            if (!platform::Prefs::WritesKept()) {
                refusal = StoreRefusal::Unwritable;
            } else if (!transaction.Began()) {
                refusal = RefusalOf(platform::Prefs::LastFailure());
            } else {
                platform::Prefs::DeleteKey(ResultsStore::KindKey(id));
                platform::Prefs::DeleteKey(ResultsStore::TextKey(id));
                if (!transaction.Commit()) refusal = RefusalOf(platform::Prefs::LastFailure());
            }
        }
        if (refusal) {
            platform::Log::Debug("[DeleteResultPanelScript] result " + std::to_string(id) +
                                 " not deleted: the store kept it");
            ShowResultToast(mainController.get(), locale::LocalesAPI::GetValueFromKey(DeleteRefusedKey(*refusal)));
            Hide();
            return;
        }
        platform::Prefs::Save();
        ShowResultToast(mainController.get(), locale::LocalesAPI::GetValueFromKey("result.deleted"));
        if (row) {
            if (SavedResultsPageScript* page = row->page.get()) page->RemoveRow(*row);
            else row->GetNode()->Destroy();
        }
    }
    Hide();
}

void DeleteResultPanelScript::Cancel() {
    ClearPending();
    Hide();
}

void DeleteResultPanelScript::WriteStatics(platform::StateWriter& w) {
    w.Field("resultid", resultid);
    w.Field("hasPendingRow", static_cast<bool>(resultLayoutScript));
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kDeleteResultPanelScriptSurface = platform::ScriptSurface("DeleteResultPanelScript")
    .Op("DeleteResult", &DeleteResultPanelScript::DeleteResult)
    .Op("Cancel", &DeleteResultPanelScript::Cancel)
    .Statics(&DeleteResultPanelScript::WriteStatics);
}  // namespace

}  // namespace ruler::results
