/*
 * Handles the presses on the dialog's pages: they switch pages, record the star count or end in
 * Close, which sets the flag that the press handlers check first. Sending takes two steps.
 * PressSend composes the mail and stores the hand-over, then FollowHandOver reads its state at
 * once and again from Update until it is settled. A mail that was taken closes the dialog; a
 * failed one leaves it open, with the mail kept for PressCopy.
 */
#include "app/rating/rate_dialog_custom.h"

#include "app/contact_links.h"
#include "app/rating/rate_custom.h"
#include "app/rating/rate_dialog.h"
#include "app/rating/rate_mail_to_plugin.h"
#include "locale/locales_api.h"
#include "platform/runtime/frame_wake.h"
#include "platform/runtime/clipboard.h"
#include "ui/android_toast_controller_script.h"
#include "platform/world/bridge.h"
#include "platform/runtime/node.h"
#include "platform/runtime/state_writer.h"
#include "ui/transition.h"
#include "platform/harness/script_surface.h"
#include "config/settings_table.h"

namespace ruler::app {
namespace {
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains the placeholder
    // is not expanded again. The text searched for must not be empty.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

void ShowPage(const platform::Ref<ui::TransitionController>& page) {
    if (ui::TransitionController* p = page.get()) p->Show();
}
void HidePage(const platform::Ref<ui::TransitionController>& page) {
    if (ui::TransitionController* p = page.get()) p->Hide();
}
}  // namespace

void RateDialogCustom::SetShown(const platform::Ref<platform::Node>& node, bool shown) {
    if (platform::Node* n = node.get()) n->SetActive(shown);
}

void RateDialogCustom::PressYes() {
    if (isClosed) return;
    HidePage(pageFirst);
    ShowPage(pageRate);
}

void RateDialogCustom::PressNo() {
    if (isClosed) return;
    HidePage(pageFirst);
    ShowPage(pageHelpUs);
}

void RateDialogCustom::PressStar(int star) {
    if (isClosed || star < 1 || star > 5) return;
    rate = star;
    SetShown(rateButtonText1, star != 5);
    SetShown(rateButtonText2, star == 5);
    // For 3 stars, indexes 0 to 2 are shown and 3 and 4 hidden, so a lower pick also takes stars
    // away.
    for (std::size_t i = 0; i < stars.size(); ++i) SetShown(stars[i], static_cast<int>(i) < rate);
    for (const auto& face : smiles) SetShown(face, false);
    // The faces are indexed by the count itself, with 0 in use, so 3 stars show smiles[3]. A
    // shorter list shows no face.
    if (static_cast<std::size_t>(rate) < smiles.size()) SetShown(smiles[static_cast<std::size_t>(rate)], true);
}

void RateDialogCustom::PressRate() {
    if (isClosed) return;
    // Stored before the count is looked at, so fewer than five stars also count as rated and
    // RateCustom stops prompting.
    config::stored::isRated.Set(true);
    // The count starts at 1, so pressing the button without picking a star leads to the feedback
    // page.
    if (rate == 5) {
        // A desktop without a store program gets the store's web page instead (StoreAddress);
        // with neither known nothing opens. A headless run records the store link as it is.
        const std::string address = platform::Bridge::RecordOnly()
                                        ? kStoreLinkPrefix + config::shipped::storePackageId.Get()
                                        : StoreAddress();
        // An empty address skips only the opening; the dialog closes either way.
        if (!address.empty()) platform::Bridge::OpenUrl(address);
        Close();
        return;
    }
    HidePage(pageRate);
    ShowPage(pageHelpUs);
}

void RateDialogCustom::PressSend() {
    // handOver_ is set only while an outcome is awaited. A failure resets it, which lets Send be
    // pressed again.
    if (isClosed || handOver_) return;  // one send at a time
    const std::string typed = helpUsInputField ? helpUsInputField->GetText() : std::string();
    // Without a support address the send control is hidden; nothing goes to a made-up one.
    if (!ShowsControlFor(SupportEmail())) {
        Close();
        return;
    }
    mailTo_ = SupportEmail();
    const std::string subject = config::shipped::displayName.Get() + " feedback";
    const std::string body = FeedbackBody(typed, rate);
    // Kept before the outcome is known, so PressCopy has the whole mail after a failure. A second
    // send replaces it with the text as it then stands.
    mailCopy_ = "To: " + mailTo_ + "\nSubject: " + subject + "\n\n" + body;
    handOver_ = MailToPlugin::Send(mailTo_, subject, body);
    // A hand-over that is already settled is dealt with in this press, without waiting for an
    // Update.
    FollowHandOver();
}

void RateDialogCustom::Update() {
    if (!handOver_) return;
    FollowHandOver();
    // FollowHandOver may have reset the hand-over, hence the second test. While it is pending, a
    // frame is requested every 0.1 seconds to keep the polling going.
    if (handOver_) platform::FrameWake::RequestIn(0.1);  // the outcome also wakes the loop
}

void RateDialogCustom::FollowHandOver() {
    switch (handOver_->Get()) {
        case platform::MailHandOver::State::Pending:
            ShowMailStatus(locale::LocalesAPI::GetValueFromKey("rate.mailOpening"));
            return;
        case platform::MailHandOver::State::HandedOver:
            handOver_.reset();
            Close();
            return;
        case platform::MailHandOver::State::Failed:
            handOver_.reset();
            break;
    }
    // This must come before buttonCopy is read: on first use ShowMailStatus builds the status line
    // and the copy button together.
    ShowMailStatus(ReplaceAll(locale::LocalesAPI::GetValueFromKey("rate.mailFailed"), "{0}", mailTo_));
    // Send stays, as a second try, beside the copy button.
    platform::Node* copy = buttonCopy.get();
    if (!copy) return;
    copy->SetActive(true);
    if (platform::Node* send = buttonSend.get()) {
        // Send becomes the mirror image of the copy button: with copy at x = 74 it goes to -74, at
        // the same height and size. Another failure sets the same values again.
        send->SetAnchoredPosition({-copy->AnchoredPosition().x, copy->AnchoredPosition().y});
        send->SetSizeDelta(copy->SizeDelta());
    }
}

void RateDialogCustom::ShowMailStatus(const std::string& text) {
    // The builder fills mailStatus, so later messages reuse the label. With neither label nor
    // builder the text is dropped.
    if (!mailStatus && buildMailProblem) buildMailProblem();
    if (platform::Label* status = mailStatus.get()) status->SetText(text);
}

void RateDialogCustom::PressCopy() {
    // The copy is empty until a send has composed a mail.
    if (isClosed || mailCopy_.empty()) return;
    platform::Clipboard::SetText(mailCopy_);
    const std::string copied = ReplaceAll(locale::LocalesAPI::GetValueFromKey("rate.mailCopied"), "{0}", mailTo_);
    if (ui::AndroidToastControllerScript* toast = ui::AndroidToastControllerScript::Current()) toast->ShowAndroidToast(copied);
}

void RateDialogCustom::PressClose() {
    if (isClosed) return;
    Close();
}

void RateDialogCustom::Close() {
    // Set before the calls below, so a press coming from a listener does nothing. The handles are
    // checked separately: without a transition, RateDialog still raises OnClosed.
    isClosed = true;
    if (ui::TransitionController* t = transition.get()) t->Close();
    if (RateDialog* dialog = rateDialog.get()) dialog->Close();
}

std::string RateDialogCustom::FeedbackBody(const std::string& text, int rate) {
    using platform::Bridge;
    // For "Hi" and 4 the body starts with the line "Hi ", three lines of one space, then "Rate: 4
    // stars".
    std::string body = text;
    body += " \n \n \n \nRate: ";
    body += std::to_string(rate);
    body += " stars\nVersion: ";
    body += Bridge::AppVersion();
    body += "Device: \n";  // straight after the version, as the feedback inbox expects
    body += Bridge::DeviceName();
    body += "\n";
    body += Bridge::DeviceModel();
    body += "\n";
    body += Bridge::OperatingSystemFamily();
    body += "\n";
    body += Bridge::OperatingSystem();
    return body;
}

void RateDialogCustom::DumpState(platform::StateWriter& w) const {
    w.Field("rate", rate);
    w.Field("isClosed", isClosed);
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kRateDialogCustomSurface = platform::ScriptSurface("RateDialogCustom")
    .Op("PressYes", &RateDialogCustom::PressYes)
    .Op("PressNo", &RateDialogCustom::PressNo)
    .Op("PressStar", &RateDialogCustom::PressStar)
    .Op("PressRate", &RateDialogCustom::PressRate)
    .Op("PressSend", &RateDialogCustom::PressSend)
    .Op("PressClose", &RateDialogCustom::PressClose)
    .Op("PressCopy", &RateDialogCustom::PressCopy);
}  // namespace

}  // namespace ruler::app
