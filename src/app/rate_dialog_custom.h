#pragma once
// The rating dialog's pages and buttons: a question page (yes leads to stars, no to the
// feedback form), a stars page (five stars and rate open the store page, fewer lead to the
// feedback form) and a feedback page whose text is mailed with the rating and device lines.
// Every way out closes the dialog once; presses after that do nothing.
#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/object.h"
#include "platform/drawing/text_field.h"

namespace ruler::ui {
class TranslitionController;
}

namespace ruler::app {

class RateDialog;

class RateDialogCustom : public platform::Component {
public:
    const char* ClassName() const override { return "RateDialogCustom"; }
    void DumpState(platform::StateWriter& w) const override;

    platform::Ref<RateDialog> rateDialog;
    platform::Ref<ui::TranslitionController> translition;  // the whole dialog
    platform::Ref<ui::TranslitionController> pageFirst, pageRate, pageHelpUs;
    int rate = 1;
    std::vector<platform::Ref<platform::Node>> stars;   // filled star images, one per star
    std::vector<platform::Ref<platform::Node>> smiles;  // faces by star count, 0 to 5
    platform::Ref<platform::Node> rateButtonText1;      // caption for fewer than five stars
    platform::Ref<platform::Node> rateButtonText2;      // caption for five stars
    platform::Ref<platform::TextField> helpUsInputField;

    static constexpr const char* kStoreLinkPrefix = "market://details?id=";

    void PressYes();
    void PressNo();
    // Stars 1 to 5; any other number is ignored.
    void PressStar(int star);
    void PressRate();
    void PressSend();
    void PressClose();

    bool IsClosed() const { return isClosed; }
    // The feedback mail's body: the typed text, the rating, then the app and device lines.
    static std::string FeedbackBody(const std::string& text, int rate);

private:
    void Close();
    static void SetShown(const platform::Ref<platform::Node>& node, bool shown);
    bool isClosed = false;
};

}  // namespace ruler::app
