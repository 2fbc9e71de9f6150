#include "results/save_window_script.h"

#include <algorithm>
#include <vector>

#include "locale/locale_component.h"
#include "locale/locales_api.h"
#include "modes/main_controller.h"
#include "platform/runtime/input.h"
#include "platform/runtime/node.h"
#include "platform/world/bridge.h"
#include "platform/world/prefs.h"
#include "platform/world/store_sharing.h"
#include "platform/runtime/state_writer.h"
#include "results/result_toast.h"
#include "results/results_store.h"
#include "ruler/ruler_canvas.h"
#include "ui/transition.h"
#include "platform/harness/script_surface.h"

namespace ruler::results {

using locale::LocalesAPI;
using modes::MainController;
using scale::RulerCanvas;

namespace {
// The toast's leading text, in the current locale.
std::string Saved() { return LocalesAPI::GetValueFromKey("ruler.resultSaved"); }
std::string UnitText(bool inch) { return LocalesAPI::GetValueFromKey(inch ? "ruler.inch" : "ruler.cm") + "."; }

void SetField(const platform::Ref<platform::TextField>& field, const std::string& text) {
    if (platform::TextField* f = field.get()) f->SetText(text);
}
std::string FieldText(const platform::Ref<platform::TextField>& field) {
    const platform::TextField* f = field.get();
    return f ? f->GetText() : std::string();
}
// The unit a mode's value was computed in; before its first value, the unit in use.
bool ValueUnit(const std::string& valueText, bool computedInInch) {
    // An empty text means the mode has computed nothing yet, so its stored unit flag carries no
    // information and the ruler's present unit is used instead.
    return valueText.empty() ? RulerCanvas::isInch : computedInInch;
}
}  // namespace

SaveWindowScript::~SaveWindowScript() {
    if (inst_ == this) inst_ = nullptr;
}

void SaveWindowScript::Open(int mode) {
    SaveWindowScript* window = inst_;
    if (!window || !window->IsAlive()) return;
    if (ui::TransitionController* t = window->transition.get()) t->Show();
    else window->GetNode()->SetActive(true);
    window->WindowOpened(mode);
    // Typing goes to the name at once and replaces the last one, which stays for a re-save.
    if (platform::TextField* name = window->inputField_Name.get()) {
        name->Focus();
        name->SelectAll();
    }
}

void SaveWindowScript::Close() {
    if (platform::TextField* focused = platform::TextField::Focused()) focused->Blur();
    if (ui::TransitionController* t = transition.get()) t->Hide();
    else GetNode()->SetActive(false);
    WindowClosed();
}

void SaveWindowScript::FillUnits(bool inch) {
    isValueInch = inch;
    const std::string unit = UnitText(inch);
    if (platform::Label* l = cminch.get()) l->SetText(unit);
    if (platform::Label* l = cminch2.get()) l->SetText(unit);
}

void SaveWindowScript::WindowOpened(int mode) {
    MainController* main = mainController ? mainController.get() : MainController::Current();
    if (main) main->savewindowIsOpen = true;
    isOpen_ = true;
    savemode = mode;
    const int current = main ? main->currentMode : -1;
    if (mode == 3) {
        // An angle: one value, in degrees whatever the ruler's unit.
        if (platform::Node* row = value2Row.get()) row->SetActive(false);
        if (platform::Node* box = card.get(); box && oneValueHeight > 0)
            box->SetSizeDelta({box->SizeDelta().x, oneValueHeight});
        if (locale::LocaleComponent* caption = value1Caption.get()) {
            caption->key = "saveWindow.angle";
            caption->DoLocale();
        }
        if (platform::Label* l = cminch.get()) l->SetText("\u00B0");
    }
    if (mode == 2 || mode == 1) {
        if (platform::Node* row = value2Row.get()) row->SetActive(mode == 2);
        if (platform::Node* box = card.get(); box && oneValueHeight > 0 && twoValueHeight > 0)
            box->SetSizeDelta({box->SizeDelta().x, mode == 2 ? twoValueHeight : oneValueHeight});
        if (locale::LocaleComponent* caption = value1Caption.get()) {
            caption->key = mode == 2 ? "saveWindow.width" : "saveWindow.value";
            caption->DoLocale();
        }
    }
    const modes::ModeSlot* slot = main ? main->Find(current) : nullptr;
    const scale::ModeValues shown = slot && slot->controller ? slot->controller->ValuesToSave() : scale::ModeValues{};
    if (shown.kind > 0 && shown.kind == mode) {
        SetField(inputField_Value1, shown.first);
        if (mode == 2) SetField(inputField_Value2, shown.second);
        // An angle's unit label is set above; lengths keep the unit they were measured in.
        if (mode != 3) {
            FillUnits(ValueUnit(shown.first, shown.isInch));
            filledFromMode_ = true;
        }
    } else if (!filledFromMode_ && (mode == 1 || mode == 2)) {
        // No mode's value in the fields yet: the labels show the unit in use for whatever is
        // typed, on every opening until a mode fills them.
        FillUnits(RulerCanvas::isInch);
    } else if (mode == 1 || mode == 2) {
        // The labels may show an angle's unit from an earlier opening: back to the kept one.
        FillUnits(isValueInch);
    }
}

void SaveWindowScript::WindowClosed() {
    MainController* main = mainController ? mainController.get() : MainController::Current();
    if (main) main->savewindowIsOpen = false;
    isOpen_ = false;
}

bool SaveWindowScript::Store() {
    ResultsStore* store = saveControllerScript ? saveControllerScript.get() : ResultsStore::Current();
    if (!store) return false;
    const std::string first = FieldText(inputField_Value1);
    const std::string label = FieldText(inputField_Name);
    if (savemode == 2) {
        const std::string second = FieldText(inputField_Value2);
        if (label.empty()) NameMissing();
        if (first.empty() || second.empty() || label.empty()) return false;
        if (!store->SaveRulerResultMode2(label, first, second, !isValueInch)) {
            SaveRefused(*store);
            return false;
        }
        const auto& r = store->rulerResultMode2;
        ShowResultToast(mainController.get(), Saved() + ": " + r.name + " (" + r.value + ", " + r.value2 + ")");
        return true;
    }
    if (savemode == 3) {
        if (label.empty()) NameMissing();
        if (first.empty() || label.empty()) return false;
        if (!store->SaveAngleResult(label, first)) {
            SaveRefused(*store);
            return false;
        }
        const auto& r = store->angleResult;
        ShowResultToast(mainController.get(), Saved() + ": " + r.name + " " + r.value + "\u00B0");
        return true;
    }
    if (savemode == 1) {
        if (label.empty()) NameMissing();
        if (first.empty() || label.empty()) return false;
        if (!store->SaveRulerResult(label, first, !isValueInch)) {
            SaveRefused(*store);
            return false;
        }
        const auto& r = store->rulerResult;
        ShowResultToast(mainController.get(), Saved() + ": " + r.name + " " + r.value);
        return true;
    }
    return false;
}

void SaveWindowScript::SaveAndClose() {
    // Once closed, a tap or Enter while the window slides away saves no second copy.
    if (!isOpen_) return;
    if (Store()) Close();
}

void SaveWindowScript::Update() {
    using platform::Input;
    if (Input::GetKeyDown("Return") || Input::GetKeyDown("Keypad Enter")) SaveAndClose();
    if (Input::GetKeyDown("Tab")) FocusNextField(1);
    if (Input::GetKeyDown("Tab", platform::kModShift)) FocusNextField(-1);
}

void SaveWindowScript::FocusNextField(int direction) {
    std::vector<platform::TextField*> fields;
    // The order of this list is the tab order. Inactive fields are left out, so the hidden second
    // value is skipped in a one-value window.
    for (const auto* ref : {&inputField_Name, &inputField_Value1, &inputField_Value2})
        if (platform::TextField* f = ref->get(); f && f->GetNode()->ActiveInHierarchy()) fields.push_back(f);
    if (fields.empty()) return;
    const auto at = std::find(fields.begin(), fields.end(), platform::TextField::Focused());
    const int n = static_cast<int>(fields.size());
    // With none of these fields focused, the start is chosen so that Tab lands on the first field
    // and Shift+Tab on the last.
    const int from = at == fields.end() ? (direction > 0 ? -1 : 0) : static_cast<int>(at - fields.begin());
    // Adding n before the second remainder is needed because % keeps the sign in C++. With three
    // fields, stepping back from 0 gives -1 % 3 = -1, then (-1 + 3) % 3 = 2, the last field;
    // stepping forward from 2 gives 3 % 3 = 0.
    fields[static_cast<std::size_t>(((from + direction) % n + n) % n)]->Focus();
}

void SaveWindowScript::NameMissing() const {
    // A window's or a browser's user is told what is missing; a headless run keeps the
    // silent refusal its scripts expect.
    if (platform::Bridge::RecordOnly()) return;
    ShowResultToast(mainController.get(), LocalesAPI::GetValueFromKey("saveWindow.nameMissing"));
    if (platform::TextField* name = inputField_Name.get()) name->Focus();
}

void SaveWindowScript::SaveRefused(const ResultsStore& store) const {
    // The window stays open with what was typed, so the user can try again.
    ShowResultToast(mainController.get(), LocalesAPI::GetValueFromKey(SaveRefusedKey(store.refusal)));
}

namespace {
// What scripts reach by name (see platform/harness/script_surface.h).
const platform::ScriptSurface kSaveWindowScriptSurface = platform::ScriptSurface("SaveWindowScript")
    .Op("Open", &SaveWindowScript::Open)
    .Op("Close", &SaveWindowScript::Close)
    .Op("WindowOpened", &SaveWindowScript::WindowOpened)
    .Op("WindowClosed", &SaveWindowScript::WindowClosed)
    .Op("SaveResult", &SaveWindowScript::SaveResult)
    .Field("savemode", &SaveWindowScript::savemode)
    .Field("isValueInch", &SaveWindowScript::isValueInch);
}  // namespace

}  // namespace ruler::results
