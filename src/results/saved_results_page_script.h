#pragma once
// The saved-results page: every stored result, newest first, one row per result with its
// name and its value text with the unit, in a scrolling list. Opening reads every record
// once, as stored; a record is decoded and its texts made only when its position first comes
// into view (and kept for later). Rows exist only for the list positions in view plus a
// margin, and are handed from positions scrolled out of view to those scrolled in, so the page
// costs what the screen shows, however many results there are. Rows are made from a template
// only when the pool is short, and released when the page has closed. A row's delete control
// asks the confirmation panel (DeleteResultPanelScript) first.
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/object.h"
#include "platform/runtime/template.h"
#include "platform/drawing/widgets.h"
#include "results/result_record.h"

namespace ruler::modes {
class MainController;
}
namespace ruler::ui {
class TransitionController;
}

namespace ruler::results {

class ResultsStore;
class SavedResultsPageScript;
class ScrollList;

// One row. Its node is named "resultId" + id, inside a slot node named "resultRow" + the list
// position it shows, so a script can address a row either way.
class ResultLayoutScript : public platform::Component {
public:
    const char* ClassName() const override { return "ResultLayoutScript"; }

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
    // The list position the row shows; -1 while it shows none.
    int position = -1;
};

class SavedResultsPageScript : public platform::Component {
public:
    static SavedResultsPageScript* Current() { return inst_; }  // the one created last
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
    // Takes a row's result out of the list for good (it was deleted) and closes the gap.
    void RemoveRow(ResultLayoutScript& row);

    // The value text of a row: "12.50 cm." or "80.00 cm. 120.50 cm. ".
    static std::string ValueText(const RulerResult& r);
    static std::string ValueText(const RulerResultMode2& r);

    // Rows that show a result now, in the pool's order: positions FirstShownRow() onwards.
    int ShownRows() const { return shownRows_; }
    int FirstShownRow() const { return firstShownRow_; }
    // Results in the list (shown or scrolled out of view). Records of an unknown kind or with no
    // text are left out on opening; one whose text turns out unreadable leaves the list when
    // its position comes into view, before any row shows it.
    int ResultCount() const { return static_cast<int>(entries_.size()); }
    // List positions kept ready above and below the view.
    static constexpr int kMarginRows = 2;

    // Scene wiring.
    platform::Ref<modes::MainController> mainController;
    platform::Ref<ResultsStore> saveControllerScript;
    platform::Template resultLayoutTemplate;
    platform::Ref<platform::Node> scrollContentTr;
    platform::Ref<ScrollList> scrollList;
    platform::Ref<platform::Node> emptyNotice;  // shown while there are no rows
    platform::Ref<ui::TransitionController> transition;
    float rowHeight = 76;

    // The pool of rows, in list order of the positions they show.
    std::vector<platform::Ref<ResultLayoutScript>> resultLayoutScripts;
    // Scratch records, reused for every load (cleared before each, so no row shows what
    // the previous one held).
    RulerResult rulerResult;
    RulerResultMode2 rulerResultMode2;

protected:
    void Awake() override { inst_ = this; }
    // While the page is open, saves and deletions another running copy of the app stored
    // (another browser tab) show at once: the rows are filled again where the list stands.
    void Update() override;
    // The page has gone (its hide transition ended): its rows and records are let go.
    void OnDisable() override { Release(); }

private:
    // One result of the list: its record as stored until it first comes into view, then its
    // row texts (the record's text is let go once decoded).
    struct Entry {
        int id = 0;
        int kind = 0;
        std::string text;
        bool decoded = false;
        std::string name;
        std::string value;
    };
    void ReadEntries();
    // Decodes the entry's record into its row texts unless that was done; false (logged) when
    // the record is unreadable.
    bool Decode(Entry& entry);
    // The list positions to bind: those in view plus the margin, [first, last).
    std::pair<int, int> PositionsToBind() const;
    // Decodes the entries in [first, last), taking the unreadable ones out of the list (the
    // later ones move up into their places); true when any was taken out.
    bool DropUnreadable(int first, int last);
    // The notice and the list's height follow the number of entries.
    void FitContent();
    ResultLayoutScript* MakeRow();
    // Binds rows to the positions in view (plus the margin), reusing those that left it.
    void BindVisibleRows();
    void Show(ResultLayoutScript& row, int position, const std::string& deleteText);
    void Layout();
    void Release();
    std::vector<Entry> entries_;
    // The unit texts of this filling, so rows decoded later match those decoded first.
    std::string cmUnit_, inchUnit_;
    // Set while rows are being bound: the content height set then scrolls the list, whose
    // callback must not bind again from inside.
    bool binding_ = false;
    int shownRows_ = 0;
    int firstShownRow_ = 0;
    // StoreSharing::ChangesFromElsewhere() when the rows were last filled.
    int changesSeen_ = 0;

private:
    static inline SavedResultsPageScript* inst_ = nullptr;
};

}  // namespace ruler::results
