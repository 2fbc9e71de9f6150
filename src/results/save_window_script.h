#pragma once
// The save window: names the value the current measuring mode shows and stores it as a
// saved result. One value field for the segment and two-edge modes, two (width, height)
// for the two-axis mode, each with its unit label, and a name field. While it is open the
// measuring modes ignore touches; each save confirms with a toast and leaves it open.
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
class TranslitionController;
}
namespace ruler::locale {
class LocaleComponent;
}

namespace ruler::results {

class SaveControllerScript;

class SaveWindowScript : public platform::Component {
public:
    static inline SaveWindowScript* inst = nullptr;  // the one created last
    ~SaveWindowScript() override;
    const char* ClassName() const override { return "SaveWindowScript"; }

    // Shows the window for a one-value (1) or two-value (2) save and fills it; what the
    // modes' save controls call. Does nothing without a window in the scene.
    static void Open(int mode);
    // Hides the window (its close control).
    void Close();

    // The window opened for `mode` (1 one value, 2 two values): blocks the modes' touches
    // and fills the value fields and unit labels from the current mode where it matches.
    void WindowOpened(int mode);
    void WindowClosed();
    // Stores the fields as a new result and shows the toast; an empty field stores nothing.
    // A store that cannot be written refuses the save, and the toast says so.
    void SaveResult();

    // Scene wiring.
    modes::MainController* mainController = nullptr;
    SaveControllerScript* saveControllerScript = nullptr;
    platform::Ref<platform::TextField> inputField_Value1;
    platform::Ref<platform::Label> cminch;
    platform::Ref<platform::TextField> inputField_Value2;
    platform::Ref<platform::Label> cminch2;
    platform::Ref<platform::TextField> inputField_Name;
    // Rows hidden in the one-value window (the second value with its caption and unit).
    platform::Ref<platform::Node> value2Row;
    // The first value's caption: "value" in the one-value window, "width" in the other.
    platform::Ref<locale::LocaleComponent> value1Caption;
    platform::Ref<ui::TranslitionController> transition;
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
    void Awake() override { inst = this; }
    // Keyboard: Enter saves as the save control does; Tab and Shift+Tab move the focus
    // between the name and value fields, top to bottom.
    void Update() override;

private:
    void FillUnits(bool inch);
    void FocusNextField(int direction);
    // Tells the user why `store` kept nothing.
    void SaveRefused(const SaveControllerScript& store) const;
    bool filled_ = false;
};

}  // namespace ruler::results
