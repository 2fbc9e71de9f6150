/*
 * Builds the dialog's node tree under a given parent and points the fields of RateDialogCustom at
 * the parts it shows, hides or reads. BuildDialog makes the root with its components first,
 * because the page builders store their nodes in that component and bind their buttons to it. The
 * stars page is built to match the component's starting count of 1, which PressStar then changes.
 * The mail status line and the copy button are left out until a send first asks for them through
 * buildMailProblem.
 */
#include "app/rating/rate_dialog_view.h"

#include <functional>
#include <string>

#include "app/contact_links.h"
#include "app/rating/rate_artwork.h"
#include "app/rating/rate_dialog.h"
#include "app/rating/rate_dialog_custom.h"
#include "locale/locale_component.h"
#include "platform/runtime/node.h"
#include "platform/drawing/text_field.h"
#include "ui/page_fit.h"
#include "platform/drawing/palette.h"
#include "ui/transition.h"
#include "ui/ui_factory.h"

namespace ruler::app {
namespace {

using platform::Node;
using platform::Ref;
using platform::Vec2;
using platform::Tone;

constexpr platform::Color kGold{0.98f, 0.73f, 0.13f, 1};

// A button action that reaches the dialog through a checked handle.
std::function<void()> Press(RateDialogCustom* custom, void (RateDialogCustom::*press)()) {
    // The action captures a handle, not the bare pointer, so a press after the component is
    // destroyed does nothing.
    return [target = Ref<RateDialogCustom>(custom), press] {
        if (RateDialogCustom* c = target.get()) (c->*press)();
    };
}

platform::Label* LocalizedLabel(Node& parent, std::string name, ui::Anchor a, Vec2 pos, Vec2 size, const char* key,
                                int fontSize, platform::Paint color) {
    // The label starts empty; its text is left to the LocaleComponent added to the same node,
    // which is given the key.
    platform::Label* label = ui::MakeLabel(parent, std::move(name), a, pos, size, "", fontSize, color);
    label->SetWrap(true);
    label->GetNode()->AddComponent<locale::LocaleComponent>()->key = key;
    return label;
}

void LocalizeCaption(platform::Button* button, const char* key) {
    // The caption is looked up by the node name "label". A button without such a node is left as
    // it is.
    if (Node* label = button->GetNode()->FindDescendant("label"))
        label->AddComponent<locale::LocaleComponent>()->key = key;
}

// A page of the card: fades on its own; pages that start hidden skip the warm-up so they
// appear as soon as they are shown.
ui::TransitionControllerSimple* MakePage(Node& card, const char* name, bool startsShown) {
    // Every page is stretched over the same card, so the pages lie on top of each other and only
    // one may start active.
    Node* page = ui::MakeNode(card, name, ui::kStretch, {0, 0}, {0, 0});
    page->SetOpacity(1);
    auto* transition = page->AddComponent<ui::TransitionControllerSimple>();
    transition->transitionSpeed = 14;
    if (startsShown) {
        transition->showOnEnable = false;
    } else {
        transition->firstUpdates = 0;
        // The page stays inactive until a press handler calls Show on the transition returned
        // here.
        page->SetActive(false);
    }
    return transition;
}

// The question page, the one the dialog opens on.
void BuildQuestionPage(Node& card, RateDialogCustom* custom) {
    auto* first = MakePage(card, "pageFirst", true);
    // PressYes and PressNo hide the page through this handle.
    custom->pageFirst = first;
    Node& page = *first->GetNode();
    platform::Image* face = ui::MakeImage(page, "face", ui::kCenter, {0, 120}, {96, 96}, Tone::Accent);
    // Mood 5 is the fullest smile. This face is decoration only and does not follow the star
    // count.
    face->SetSprite(MakeFaceSprite(5));
    face->SetRaycastTarget(false);
    LocalizedLabel(page, "question", ui::kCenter, {0, 30}, {300, 60}, "rate.question", 24, Tone::Ink)->SetBold(true);
    LocalizeCaption(ui::MakeTextButton(page, "buttonYes", ui::kCenter, {0, -60}, {240, 48}, "",
                                       Press(custom, &RateDialogCustom::PressYes)),
                    "rate.yes");
    LocalizeCaption(ui::MakeTextButton(page, "buttonNo", ui::kCenter, {0, -122}, {240, 48}, "",
                                       Press(custom, &RateDialogCustom::PressNo), false),
                    "rate.no");
}

// The stars page: a face per star count, five stars, and the rate button.
void BuildStarsPage(Node& card, RateDialogCustom* custom) {
    auto* stars = MakePage(card, "pageRate", false);
    custom->pageRate = stars;
    Node& page = *stars->GetNode();
    // Six faces share one place. They are added in order, so smiles[mood] is the face for that
    // count, as PressStar expects. PressStar accepts 1 to 5 only, so face 0 stays hidden.
    for (int mood = 0; mood <= 5; ++mood) {
        platform::Image* face = ui::MakeImage(page, "smile" + std::to_string(mood), ui::kCenter, {0, 130}, {88, 88},
                                              Tone::Accent);
        face->SetSprite(MakeFaceSprite(mood));
        face->SetRaycastTarget(false);
        face->GetNode()->SetActive(mood == 1);  // one star until the user picks
        custom->smiles.emplace_back(face->GetNode());
    }
    LocalizedLabel(page, "starsPrompt", ui::kCenter, {0, 50}, {300, 56}, "rate.starsPrompt", 20, Tone::Ink);
    // One sprite serves the five outlines and the five filled stars; the colour comes from the
    // image.
    const auto star = MakeStarSprite();
    for (int i = 0; i < 5; ++i) {
        // PressStar counts from 1 while the stars list is indexed from 0, so the first star is
        // number 1 at index 0.
        const int number = i + 1;
        // The centres are 58 apart, at -116, -58, 0, 58 and 116. With images 52 wide that leaves
        // gaps of 6 and a centred row.
        platform::Image* outline = ui::MakeImage(page, "buttonStar" + std::to_string(number), ui::kCenter,
                                                 {-116.0f + 58.0f * static_cast<float>(i), -16}, {52, 52},
                                                 Tone::Unchosen);
        outline->SetSprite(star);
        outline->GetNode()->AddComponent<platform::Button>()->Bind([target = Ref<RateDialogCustom>(custom), number] {
            if (RateDialogCustom* c = target.get()) c->PressStar(number);
        });
        // The filled star is a child stretched over its outline. It takes no presses itself, so
        // they reach the outline's button whether or not the star is filled.
        platform::Image* filled = ui::MakeImage(*outline->GetNode(), "star", ui::kStretch, {0, 0}, {0, 0}, kGold);
        filled->SetSprite(star);
        filled->SetRaycastTarget(false);
        // Only the first star starts filled, in step with the starting count of 1.
        filled->GetNode()->SetActive(i == 0);
        custom->stars.emplace_back(filled->GetNode());
    }
    platform::Button* rate =
        ui::MakeTextButton(page, "buttonRate", ui::kCenter, {0, -110}, {260, 48}, "", Press(custom, &RateDialogCustom::PressRate));
    Node& button = *rate->GetNode();
    // Both captions cover the same area of the button, and PressStar shows one and hides the
    // other. The five-star caption starts hidden because the count starts at 1.
    auto* fewer = LocalizedLabel(button, "rateButtonText1", ui::kStretch, {0, 0}, {-16, 0}, "rate.rate", 17,
                                 Tone::OnAccent);
    auto* five = LocalizedLabel(button, "rateButtonText2", ui::kStretch, {0, 0}, {-16, 0}, "rate.rateInStore", 17,
                                Tone::OnAccent);
    five->GetNode()->SetActive(false);
    custom->rateButtonText1 = fewer->GetNode();
    custom->rateButtonText2 = five->GetNode();
}

// Below the feedback field, once a send is not handed over at once: what is happening, and a
// copy button (hidden until the hand-over failed) for the place beside the send button.
void BuildMailProblem(Node& page, RateDialogCustom* custom) {
    platform::Label* status = ui::MakeLabel(page, "mailStatus", ui::kCenter, {0, -100}, {300, 60}, "", 13, Tone::Ink);
    status->SetWrap(true);
    // Once this is set, ShowMailStatus writes to the label and does not call the builder again.
    custom->mailStatus = status;
    // At x = 74 and 136 wide, the button spans 6 to 142. Send is later mirrored to -142 to -6,
    // which leaves 12 between them. Its top edge, at -146, is below the status line, which ends at
    // -130.
    platform::Button* copy = ui::MakeTextButton(page, "buttonCopyFeedback", ui::kCenter, {74, -170}, {136, 48}, "",
                                                Press(custom, &RateDialogCustom::PressCopy), false);
    LocalizeCaption(copy, "rate.copyMail");
    // A pending hand-over shows the status line alone; FollowHandOver activates this button once
    // the hand-over has failed.
    copy->GetNode()->SetActive(false);
    custom->buttonCopy = copy->GetNode();
}

// The feedback page: the text field and the send button.
void BuildFeedbackPage(Node& card, RateDialogCustom* custom) {
    auto* help = MakePage(card, "pageHelpUs", false);
    custom->pageHelpUs = help;
    Node& page = *help->GetNode();
    LocalizedLabel(page, "feedbackPrompt", ui::kCenter, {0, 150}, {300, 56}, "rate.feedbackPrompt", 20, Tone::Ink);
    platform::Image* box = ui::MakeImage(page, "helpUsInputField", ui::kCenter, {0, 20}, {290, 170},
                                         Tone::CardBorder, 10);
    Node& fieldNode = *box->GetNode();
    // The inset leaves a rim of the box visible, whose colour serves as the field's frame. The
    // fill takes no presses, so they reach the button on the field's node.
    ui::MakeImage(fieldNode, "fill", ui::kStretch, {0, 0}, {-3, -3}, Tone::Field, 9)->SetRaycastTarget(false);
    fieldNode.SetMask(true);  // a long text is cut at the box
    fieldNode.AddComponent<platform::Button>();  // a press focuses the field
    auto* field = fieldNode.AddComponent<platform::TextField>();
    field->multiLine = true;
    // The box is both the field's node and its frame, so the focus colours below apply to the rim
    // around the fill.
    field->frame = Ref<platform::Image>(box);
    field->frameColor = Tone::CardBorder;
    field->frameFocusedColor = Tone::Accent;
    platform::Label* text = ui::MakeLabel(fieldNode, "text", ui::kStretch, {0, 0}, {-20, -16}, "", 16, Tone::Ink,
                                          platform::TextAlign::TopLeft);
    text->SetWrap(true);
    // The hint has the same area, inset and font size as the typed text, so both start at the same
    // spot. LocalizedLabel takes no alignment, so the top left one is set afterwards.
    platform::Label* hint = LocalizedLabel(fieldNode, "placeholder", ui::kStretch, {0, 0}, {-20, -16},
                                           "rate.feedbackPlaceholder", 16, Tone::InkSoft);
    hint->SetAlign(platform::TextAlign::TopLeft);
    field->textComponent = text;
    field->placeholder = hint;
    custom->helpUsInputField = field;
    platform::Button* send = ui::MakeTextButton(page, "buttonSend", ui::kCenter, {0, -130}, {240, 48}, "",
                                                Press(custom, &RateDialogCustom::PressSend));
    LocalizeCaption(send, "rate.send");
    // PressSend makes the same test, so the button is hidden exactly when a press would close the
    // dialog without a mail. It is evaluated once, when the page is built.
    send->GetNode()->SetActive(ShowsControlFor(SupportEmail()));
    custom->buttonSend = send->GetNode();
    // Made only when a send needs it.
    custom->buildMailProblem = [custom, pageRef = Ref<Node>(&page)] {
        // The function is stored in the component it captures, so a plain pointer is enough for
        // that one. The page is a separate object and goes through a checked handle.
        if (Node* p = pageRef.get()) BuildMailProblem(*p, custom);
    };
}

Node* BuildDialog(Node& parent) {
    Node* root = ui::MakeNode(parent, "RateDialog", ui::kStretch, {0, 0}, {0, 0});
    root->AddComponent<platform::Image>()->SetColor(Tone::Shade);  // modal: catches presses behind the card
    root->SetOpacity(1);
    root->AddComponent<ui::PageFit>();
    // Rate::ShowDialog searches the node it gets back and its children for this component, so it
    // has to sit on the root or below it.
    auto* dialog = root->AddComponent<RateDialog>();
    auto* custom = root->AddComponent<RateDialogCustom>();
    custom->rateDialog = dialog;

    platform::Image* cardBorder = ui::MakeImage(*root, "card", ui::kCenter, {0, 0}, {340, 440}, Tone::CardBorder, 18);
    Node* card = cardBorder->GetNode();
    // Slightly smaller than the card behind it, with a corner radius of 17 against 18, so the
    // border colour shows as a thin rim.
    ui::MakeImage(*card, "fill", ui::kStretch, {0, 0}, {-3, -3}, Tone::Card, 17)->SetRaycastTarget(false);

    auto* whole = root->AddComponent<ui::TransitionControllerSimple>();
    // The transition gets the card as tr but the root as canvasGroup, and the root also carries
    // the shade behind the card.
    whole->tr = Ref<Node>(card);
    whole->canvasGroup = Ref<Node>(root);
    whole->transitionPositionVector = {0, 40, 0};
    custom->transition = whole;

    // The order of the children matters: the pages come after the card's fill and before the close
    // control, which has to stay above them.
    BuildQuestionPage(*card, custom);
    BuildStarsPage(*card, custom);
    BuildFeedbackPage(*card, custom);

    // Above the pages: the close control.
    ui::MakeRoundButton(*card, "buttonCloseRate", ui::kTopRight, {-10, -10}, 40, ui::IconKind::Close,
                        "ruler.button.close", Press(custom, &RateDialogCustom::PressClose));
    return root;
}

}  // namespace

// Nothing is built until the template is instantiated. Each use builds a new tree with new
// components, so a reopened dialog starts on the question page with a count of 1.
platform::Template MakeRateDialogTemplate() { return [](Node& parent) { return BuildDialog(parent); }; }

}  // namespace ruler::app
