#pragma once
// The rating dialog's pages and buttons: a question page (yes leads to stars, no to the
// feedback form), a stars page (five stars and rate open the store page, fewer lead to the
// feedback form) and a feedback page whose text is mailed with the rating and device lines.
// Every way out closes the dialog once; presses after that do nothing.
//
// Send closes the dialog once the mail program has taken the mail. Where it cannot (none is
// installed, or it finds no way to write a mail), the dialog stays open with the text as
// typed, says so, and offers to copy the mail with its address to the clipboard; Send tries
// again. A headless run's hand-over succeeds at once, so there Send closes as it always did.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/object.h"
#include "platform/drawing/text_field.h"
#include "platform/drawing/widgets.h"
#include "platform/world/bridge.h"

namespace ruler::ui {
class TransitionController;
}

namespace ruler::app {

class RateDialog;

class RateDialogCustom : public platform::Component {
public:
    const char* ClassName() const override { return "RateDialogCustom"; }
    void DumpState(platform::StateWriter& w) const override;

    platform::Ref<RateDialog> rateDialog;
    platform::Ref<ui::TransitionController> transition;  // the whole dialog
    platform::Ref<ui::TransitionController> pageFirst, pageRate, pageHelpUs;
    int rate = 1;
    std::vector<platform::Ref<platform::Node>> stars;   // filled star images, one per star
    std::vector<platform::Ref<platform::Node>> smiles;  // faces by star count, 0 to 5
    platform::Ref<platform::Node> rateButtonText1;      // caption for fewer than five stars
    platform::Ref<platform::Node> rateButtonText2;      // caption for five stars
    platform::Ref<platform::TextField> helpUsInputField;
    platform::Ref<platform::Node> buttonSend;
    // Makes the line about the mail program (mailStatus) and the copy button (buttonCopy)
    // when a send first needs them; set by the dialog's view.
    std::function<void()> buildMailProblem;
    platform::Ref<platform::Label> mailStatus;
    platform::Ref<platform::Node> buttonCopy;

    static constexpr const char* kStoreLinkPrefix = "market://details?id=";

    void PressYes();
    void PressNo();
    // Stars 1 to 5; any other number is ignored.
    void PressStar(int star);
    void PressRate();
    void PressSend();
    void PressClose();
    // Puts the mail that could not be handed over on the clipboard: address, subject, body.
    void PressCopy();

    bool IsClosed() const { return isClosed; }
    // The feedback mail's body: the typed text, the rating, then the app and device lines.
    static std::string FeedbackBody(const std::string& text, int rate);

protected:
    void Update() override;

private:
    void Close();
    // Acts on the send's outcome once it is known: closes, or offers the copy.
    void FollowHandOver();
    void ShowMailStatus(const std::string& text);
    std::optional<platform::MailHandOver> handOver_;
    std::string mailTo_;
    std::string mailCopy_;
    static void SetShown(const platform::Ref<platform::Node>& node, bool shown);
    bool isClosed = false;
};

}  // namespace ruler::app
