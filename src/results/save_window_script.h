#pragma once
// The save window: names the value the current measuring mode shows and stores it as a
// saved result. One value field for the segment and two-edge modes, two (width, height)
// for the two-axis mode, each with its unit label, and a name field. While it is open the
// measuring modes ignore touches; each save confirms with a toast. The window's save control
// (its button, Enter) closes it after a save; the SaveResult operation leaves it open.
#include <optional>
#include <string>

#include "platform/runtime/component.h"
#include "platform/runtime/object.h"
#include "platform/drawing/text_field.h"
#include "platform/drawing/widgets.h"

namespace ruler::modes {
class MainController;
}
namespace ruler::ui {
class TransitionController;
}
namespace ruler::locale {
class LocaleComponent;
}

namespace ruler::results {

class ResultsStore;

class SaveWindowScript : public platform::Component {
public:
    static SaveWindowScript* Current() { return inst_; }  // the one created last
    ~SaveWindowScript() override;
    const char* ClassName() const override { return "SaveWindowScript"; }

    // Shows the window for a one-value (1) or two-value (2) save and fills it, with the name
    // field focused and its text selected, so typing replaces it; what the modes' save
    // controls call. Does nothing without a window in the scene.
    static void Open(int mode);
    // Hides the window (its close control).
    void Close();

    // The window opened for `mode` (1 one value, 2 two values): blocks the modes' touches
    // and fills the value fields and unit labels from the current mode where it matches.
    void WindowOpened(int mode);
    void WindowClosed();
    // Stores the fields as a new result and shows the toast; an empty field stores nothing.
    // A store that cannot be written refuses the save, and the toast says so. In a window or
    // a browser an empty name says so too; headless runs stay silent about it.
    void SaveResult() { Store(); }
    // The window's save control (the Save button, Enter): saves, then closes the window once
    // a result was stored; a refused save leaves it open to be corrected.
    void SaveAndClose();

    // Scene wiring.
    platform::Ref<modes::MainController> mainController;
    platform::Ref<ResultsStore> saveControllerScript;
    platform::Ref<platform::TextField> inputField_Value1;
    platform::Ref<platform::Label> cminch;
    platform::Ref<platform::TextField> inputField_Value2;
    platform::Ref<platform::Label> cminch2;
    platform::Ref<platform::TextField> inputField_Name;
    // Rows hidden in the one-value window (the second value with its caption and unit).
    platform::Ref<platform::Node> value2Row;
    // The first value's caption: "value" in the one-value window, "width" in the other.
    platform::Ref<locale::LocaleComponent> value1Caption;
    platform::Ref<ui::TransitionController> transition;
    // The window's card, pinned at its top, and its heights for one and two values.
    platform::Ref<platform::Node> card;
    float oneValueHeight = 0;
    float twoValueHeight = 0;

    int savemode = 0;
    // The unit the value fields' texts were measured in, which the labels show and a save
    // stores; set when the fields are filled from a mode, so a unit switch that the mode's
    // value has not followed yet cannot mislabel it.
    bool isValueInch = false;

protected:
    void Awake() override { inst_ = this; }
    // Keyboard: Enter is the save control; Tab and Shift+Tab move the focus between the
    // name and value fields, top to bottom.
    void Update() override;

private:
    // SaveResult's work; true when a result was stored.
    bool Store();
    void FillUnits(bool inch);
    void FocusNextField(int direction);
    // Tells the user why `store` kept nothing.
    void SaveRefused(const ResultsStore& store) const;
    void NameMissing() const;
    // Whether the value fields hold a mode's value (filled at an opening), rather than what
    // the scene or the user put there.
    bool filledFromMode_ = false;
    // Between WindowOpened and WindowClosed.
    bool isOpen_ = false;

private:
    static inline SaveWindowScript* inst_ = nullptr;
};

}  // namespace ruler::results
