#pragma once
// The confirmation panel of a deletion: one pending deletion at a time (static, as a row
// sets it and the panel acts on it). Confirming removes both keys of the result, shows the
// toast and takes its row off the page; cancelling, confirming and closing the page all
// clear the pending deletion, so a second confirm finds nothing to delete.
#include "platform/runtime/component.h"
#include "platform/runtime/object.h"

namespace ruler::modes {
class MainController;
}
namespace ruler::ui {
class TransitionController;
}

namespace ruler::results {

class ResultLayoutScript;

class DeleteResultPanelScript : public platform::Component {
public:
    static DeleteResultPanelScript* Current() { return inst_; }  // the one created last
    // The pending deletion: the result's id (-1 for none) and its row.
    static inline int resultid = -1;
    static inline platform::Ref<ResultLayoutScript> resultLayoutScript;

    ~DeleteResultPanelScript() override;
    const char* ClassName() const override { return "DeleteResultPanelScript"; }

    // Confirm: deletes the pending result (nothing when none is pending), then hides. When
    // the store keeps the result, there is no toast and its row stays.
    void DeleteResult();
    // Cancel: forgets the pending deletion and hides.
    void Cancel();
    void Show();
    void Hide();

    static void ClearPending();
    static void WriteStatics(platform::StateWriter& w);

    // Scene wiring.
    platform::Ref<modes::MainController> mainController;
    platform::Ref<ui::TransitionController> transition;

protected:
    void Awake() override { inst_ = this; }

private:
    static inline DeleteResultPanelScript* inst_ = nullptr;
};

}  // namespace ruler::results
