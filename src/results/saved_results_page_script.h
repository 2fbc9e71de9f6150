#pragma once
// The saved-results page: every stored result, newest first, one row per result with its
// name and its value text with the unit, in a scrolling list of pooled rows. Rows are made
// from a template only when the pool is short and are reused on later openings; a row's
// delete control asks the confirmation panel (DeleteResultPanelScript) first.
#include <string>
#include <vector>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/template.h"
#include "platform/widgets.h"
#include "results/result_record.h"

namespace ruler::modes {
class MainController;
}
namespace ruler::ui {
class TranslitionController;
}

namespace ruler::results {

class SaveControllerScript;
class SavedResultsPageScript;
class ScrollList;

// One row. Its node is named "resultId" + id, inside a slot node named "resultRow" + its
// position in the list, so a script can address a row either way.
class ResultLayoutScript : public platform::Component {
public:
    const char* ClassName() const override { return "ResultLayoutScript"; }
    void DumpState(platform::StateWriter& w) const override;

    // Makes this row's result the pending deletion and shows the confirmation panel.
    void DeleteResult();

    int resultid = -1;
    platform::Ref<platform::Label> uitextName;
    platform::Ref<platform::Label> uitextValue;
    // The delete control's label; the page fills it with the locale's text on each opening
    // (one lookup for all rows, where a localised label per row would cost a subscription).
    platform::Ref<platform::Label> deleteLabel;
    // Set by the page: the node the template made (the row's slot) and the page itself.
    platform::Ref<platform::Node> rowTr;
    platform::Ref<SavedResultsPageScript> page;
};

class SavedResultsPageScript : public platform::Component {
public:
    static inline SavedResultsPageScript* inst = nullptr;  // the one created last
    ~SavedResultsPageScript() override;
    const char* ClassName() const override { return "SavedResultsPageScript"; }
    void DumpState(platform::StateWriter& w) const override;

    // Shows the page and fills it (the plain ruler's saved-results control).
    static void Open();
    // Hides the page (its close control).
    void Close();

    // The page opened: blocks the modes' touches and fills the rows from the store; a
    // deletion pending from an earlier filling is dropped.
    void OnOpen();
    // The page closed: unblocks the modes and forgets a pending deletion.
    void OnClose();
    // Takes a row out of the list for good (its result was deleted) and closes the gap.
    void RemoveRow(ResultLayoutScript& row);

    // The value text of a row: "12.50 cm." or "80.00 cm. 120.50 cm. ".
    static std::string ValueText(const RulerResult& r);
    static std::string ValueText(const RulerResultMode2& r);

    // Rows that show a result now (the pool may hold more, hidden).
    int ShownRows() const { return shownRows_; }

    // Scene wiring.
    modes::MainController* mainController = nullptr;
    SaveControllerScript* saveControllerScript = nullptr;
    platform::Template resultLayoutTemplate;
    platform::Node* scrollContentTr = nullptr;
    platform::Ref<ScrollList> scrollList;
    platform::Ref<platform::Node> emptyNotice;  // shown while there are no rows
    platform::Ref<ui::TranslitionController> transition;
    float rowHeight = 76;

    // The pool of rows made so far, in list order.
    std::vector<platform::Ref<ResultLayoutScript>> resultLayoutScripts;
    // Scratch records, reused for every load (cleared before each, so no row shows what
    // the previous one held).
    RulerResult rulerResult;
    RulerResultMode2 rulerResultMode2;

protected:
    void Awake() override { inst = this; }

private:
    ResultLayoutScript* RowAt(std::size_t position);
    void Place(ResultLayoutScript& row, int position) const;
    void Layout();
    int shownRows_ = 0;
};

}  // namespace ruler::results
