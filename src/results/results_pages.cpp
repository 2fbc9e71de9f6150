#include "results/results_pages.h"

#include <memory>
#include <string>

#include "locale/locale_component.h"
#include "modes/main_controller.h"
#include "platform/runtime/node.h"
#include "platform/drawing/text_field.h"
#include "platform/drawing/widgets.h"
#include "results/delete_result_panel_script.h"
#include "results/results_export_file.h"
#include "results/results_store.h"
#include "results/save_window_script.h"
#include "results/saved_results_page_script.h"
#include "results/scroll_list.h"
#include "ui/page_fit.h"
#include "platform/drawing/palette.h"
#include "ui/transition.h"
#include "ui/ui_factory.h"

namespace ruler::results {

using platform::Label;
using platform::Node;
using platform::Ref;
using platform::TextAlign;
using platform::Vec2;
using ui::Anchor;
using platform::Tone;

namespace {

constexpr Anchor kTop{{0.5f, 1}, {0.5f, 1}, {0.5f, 1}};
constexpr Anchor kTopStretch{{0, 1}, {1, 1}, {0.5f, 1}};
constexpr Anchor kBottom{{0.5f, 0}, {0.5f, 0}, {0.5f, 0}};
constexpr float kRowHeight = 76;

locale::LocaleComponent* Localize(Label* label, const char* key) {
    auto* lc = label->GetNode()->AddComponent<locale::LocaleComponent>();
    lc->key = key;
    return lc;
}
void LocalizeButton(platform::Button* button, const char* key) {
    if (Node* n = button->GetNode()->FindDescendant("label")) Localize(n->GetComponent<Label>(), key);
}

// A page's root: it fills the canvas and its background catches every press, so nothing
// behind it reacts while it is up. Its card fades and slides in through the transition.
struct Modal {
    Node* root = nullptr;
    Node* card = nullptr;
    ui::TransitionControllerSimple* transition = nullptr;
};
Modal MakeModal(Node& canvasUI, const std::string& name, platform::Paint background) {
    Modal m;
    m.root = ui::MakeImage(canvasUI, name, ui::kStretch, {0, 0}, {0, 0}, background)->GetNode();
    m.root->AddComponent<ui::PageFit>();
    return m;
}
void AttachTransition(Modal& m, platform::Vec3 slide) {
    m.card->SetOpacity(1);
    m.transition = m.root->AddComponent<ui::TransitionControllerSimple>();
    m.transition->tr = Ref<Node>(m.card);
    m.transition->canvasGroup = Ref<Node>(m.card);
    m.transition->transitionPositionVector = slide;
    // Pages open on a tap at any time, so they skip the warm-up that scene-start pages need.
    m.transition->firstUpdates = 0;
    m.root->SetActive(false);
}

// A text input field: a frame that turns the accent colour while focused, the text and a
// placeholder. Tapping it focuses it.
platform::TextField* MakeTextField(Node& parent, const std::string& name, Anchor a, Vec2 pos, Vec2 size,
                                   const char* placeholderKey) {
    auto* frame = ui::MakeImage(parent, name, a, pos, size, Tone::CardBorder, 10);
    Node* n = frame->GetNode();
    n->SetMask(true);  // typed text longer than the field is cut at its frame
    ui::MakeImage(*n, "fill", ui::kStretch, {0, 0}, {-4, -4}, Tone::Field, 8)->SetRaycastTarget(false);
    auto* text = ui::MakeLabel(*n, "text", ui::kStretch, {0, 0}, {-24, 0}, "", 18, Tone::Ink, TextAlign::Left);
    auto* hint = ui::MakeLabel(*n, "placeholder", ui::kStretch, {0, 0}, {-24, 0}, "", 18, Tone::InkSoft,
                               TextAlign::Left);
    if (placeholderKey) Localize(hint, placeholderKey);
    n->AddComponent<platform::Button>();
    auto* field = n->AddComponent<platform::TextField>();
    field->textComponent = Ref<Label>(text);
    field->placeholder = Ref<Label>(hint);
    field->frame = Ref<platform::Image>(frame);
    field->frameColor = Tone::CardBorder;
    field->frameFocusedColor = Tone::Accent;
    return field;
}

// A value field with its caption above and its unit label after it.
struct ValueRow {
    platform::TextField* field = nullptr;
    Label* unit = nullptr;
    locale::LocaleComponent* caption = nullptr;
};
ValueRow MakeValueRow(Node& parent, const std::string& fieldName, const std::string& unitName, const char* captionKey) {
    ValueRow r;
    auto* caption = ui::MakeLabel(parent, fieldName + "Caption", {{0, 1}, {0, 1}, {0, 1}}, {20, 0}, {300, 20}, "", 14,
                                  Tone::InkSoft, TextAlign::Left);
    r.caption = Localize(caption, captionKey);
    r.field = MakeTextField(parent, fieldName, {{0, 1}, {0, 1}, {0, 1}}, {20, -22}, {200, 44}, nullptr);
    r.field->kind = platform::TextField::Kind::Decimal;
    r.unit = ui::MakeLabel(parent, unitName, {{0, 1}, {0, 1}, {0, 1}}, {230, -22}, {90, 44}, "", 18, Tone::Ink,
                           TextAlign::Left);
    return r;
}

void BuildSaveWindow(modes::MainController& main, Node& canvasUI, ResultsStore& store) {
    Modal m = MakeModal(canvasUI, "SaveWindow", Tone::Shade);
    // Pinned at its top: the one-value window is shorter, with the controls moved up.
    auto* cardImage = ui::MakeImage(*m.root, "saveWindowCard", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 1}}, {0, 210},
                                    {340, 336}, Tone::Card, 18);
    m.card = cardImage->GetNode();
    Node& card = *m.card;
    auto* title = ui::MakeLabel(card, "title", kTop, {0, -14}, {300, 34}, "", 21, Tone::Ink);
    title->SetBold(true);
    Localize(title, "saveWindow.title");

    auto* window = m.root->AddComponent<SaveWindowScript>();
    window->mainController = &main;
    window->saveControllerScript = &store;
    window->inputField_Name = Ref<platform::TextField>(
        MakeTextField(card, "inputField_Name", kTop, {0, -56}, {300, 44}, "saveWindow.namePlaceholder"));

    Node* row1 = ui::MakeNode(card, "value1Row", kTopStretch, {0, -112}, {0, 66});
    const ValueRow v1 = MakeValueRow(*row1, "inputField_Value1", "cminch", "saveWindow.value");
    Node* row2 = ui::MakeNode(card, "value2Row", kTopStretch, {0, -184}, {0, 66});
    const ValueRow v2 = MakeValueRow(*row2, "inputField_Value2", "cminch2", "saveWindow.height");
    window->inputField_Value1 = Ref<platform::TextField>(v1.field);
    window->cminch = Ref<Label>(v1.unit);
    window->value1Caption = Ref<locale::LocaleComponent>(v1.caption);
    window->inputField_Value2 = Ref<platform::TextField>(v2.field);
    window->cminch2 = Ref<Label>(v2.unit);
    window->value2Row = Ref<Node>(row2);
    window->card = Ref<Node>(m.card);
    window->oneValueHeight = 264;
    window->twoValueHeight = 336;

    SaveWindowScript* w = window;
    auto* cancel = ui::MakeTextButton(card, "buttonCloseSaveWindow", kBottom, {-76, 20}, {136, 46}, "Cancel",
                                      [w] { w->Close(); }, false);
    auto* save = ui::MakeTextButton(card, "buttonSaveResult", kBottom, {76, 20}, {136, 46}, "Save",
                                    [w] { w->SaveAndClose(); });
    LocalizeButton(cancel, "saveWindow.cancel");
    LocalizeButton(save, "saveWindow.save");

    AttachTransition(m, {0, -40, 0});
    window->transition = Ref<ui::TransitionController>(m.transition);
}

// One row: a slot placed by the page, and inside it the card with the name, the value and
// the delete control. The slot clips its row, so rows scrolled out of view are skipped
// whole when drawing.
platform::Template RowTemplate() {
    return [](Node& parent) {
        Node* slot = ui::MakeNode(parent, "resultRow", kTopStretch, {0, 0}, {0, kRowHeight});
        slot->SetMask(true);
        auto* cardImage = ui::MakeImage(*slot, "resultId", ui::kStretch, {0, 0}, {-12, -10}, Tone::Card, 14);
        Node* card = cardImage->GetNode();
        auto* row = card->AddComponent<ResultLayoutScript>();
        // The texts are cut at the delete control: a long name never runs under it.
        Node* texts = ui::MakeNode(*card, "texts", {{0, 0}, {1, 1}, {0, 0.5f}}, {14, 0}, {-130, 0});
        texts->SetMask(true);
        auto* name = ui::MakeLabel(*texts, "uitextName", {{0, 0.5f}, {1, 1}, {0, 0.5f}}, {0, 0}, {0, 0}, "", 18,
                                   Tone::Ink, TextAlign::Left);
        name->SetBold(true);
        auto* value = ui::MakeLabel(*texts, "uitextValue", {{0, 0}, {1, 0.5f}, {0, 0.5f}}, {0, 0}, {0, 0}, "", 15,
                                    Tone::InkSoft, TextAlign::Left);
        row->uitextName = Ref<Label>(name);
        row->uitextValue = Ref<Label>(value);
        auto* del = ui::MakeTextButton(*card, "buttonDelete", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}}, {-12, 0}, {100, 38},
                                       "", [row] { row->DeleteResult(); }, false);
        row->deleteLabel = Ref<Label>(del->GetNode()->FindDescendant("label")->GetComponent<Label>());
        return slot;
    };
}

void BuildSavedResultsPage(modes::MainController& main, Node& canvasUI, ResultsStore& store) {
    Modal m = MakeModal(canvasUI, "SavedResultsPage", Tone::Face);
    m.card = ui::MakeNode(*m.root, "savedResultsContent", ui::kStretch, {0, 0}, {0, 0});
    Node& content = *m.card;
    auto* page = m.root->AddComponent<SavedResultsPageScript>();
    page->mainController = &main;
    page->saveControllerScript = &store;
    page->rowHeight = kRowHeight;
    page->resultLayoutTemplate = RowTemplate();

    // Left-aligned between the margin and the close control, so long titles stay clear of it.
    auto* title = ui::MakeLabel(content, "title", kTopStretch, {-86, -24}, {-212, 40}, "", 22, Tone::Ink,
                                TextAlign::Left);
    title->SetBold(true);
    Localize(title, "results.title");
    SavedResultsPageScript* p = page;
    ui::MakeRoundButton(content, "buttonCloseSavedResults", ui::kTopRight, {-12, -20}, 48, ui::IconKind::Close,
                        "ruler.button.close", [p] { p->Close(); });
    LocalizeButton(ui::MakeTextButton(content, "buttonExportResults", ui::kTopRight, {-68, -24}, {104, 40}, "Export",
                                      ExportSavedResults, false),
                   "results.export");

    // The list fills the page below the title; its transparent background takes the drags.
    auto* viewportImage = ui::MakeImage(content, "scrollView", ui::kStretch, {0, -40}, {-16, -96}, {0, 0, 0, 0});
    Node* viewport = viewportImage->GetNode();
    viewport->SetMask(true);
    Node* list = ui::MakeNode(*viewport, "scrollContentTr", kTopStretch, {0, 0}, {0, 0});
    auto* scroll = viewport->AddComponent<ScrollList>();
    scroll->content = list;
    scroll->lineHeight = kRowHeight;  // a row a wheel step or arrow key
    page->scrollContentTr = list;
    page->scrollList = Ref<ScrollList>(scroll);

    auto* empty = ui::MakeLabel(content, "emptyNotice", ui::kCenter, {0, 0}, {320, 60}, "", 18, Tone::InkSoft);
    empty->SetWrap(true);
    Localize(empty, "results.empty");
    page->emptyNotice = Ref<Node>(empty->GetNode());

    AttachTransition(m, {0, -60, 0});
    page->transition = Ref<ui::TransitionController>(m.transition);
}

void BuildDeletePanel(modes::MainController& main, Node& canvasUI) {
    Modal m = MakeModal(canvasUI, "DeleteResultPanel", Tone::Shade);
    m.card = ui::MakeImage(*m.root, "deleteResultCard", ui::kCenter, {0, 0}, {320, 176}, Tone::Card, 18)->GetNode();
    auto* question = ui::MakeLabel(*m.card, "question", kTopStretch, {0, -18}, {-40, 64}, "", 19, Tone::Ink);
    question->SetWrap(true);
    Localize(question, "results.confirmDelete");
    auto* panel = m.root->AddComponent<DeleteResultPanelScript>();
    panel->mainController = &main;
    DeleteResultPanelScript* d = panel;
    auto* no = ui::MakeTextButton(*m.card, "buttonCancelDelete", kBottom, {-72, 20}, {128, 46}, "No",
                                  [d] { d->Cancel(); }, false);
    auto* yes = ui::MakeTextButton(*m.card, "buttonConfirmDelete", kBottom, {72, 20}, {128, 46}, "Yes",
                                   [d] { d->DeleteResult(); });
    LocalizeButton(no, "results.no");
    LocalizeButton(yes, "results.yes");
    AttachTransition(m, {0, -30, 0});
    panel->transition = Ref<ui::TransitionController>(m.transition);
    main.deleteResultPanelScript = panel;
}

}  // namespace

void BuildResultsPages(modes::MainController& main, Node& canvasUI) {
    auto* store = canvasUI.CreateChild("SaveController")->AddComponent<ResultsStore>();
    BuildSaveWindow(main, canvasUI, *store);
    BuildSavedResultsPage(main, canvasUI, *store);
    BuildDeletePanel(main, canvasUI);
}

void OpenSavedResultsPage() { SavedResultsPageScript::Open(); }

}  // namespace ruler::results
