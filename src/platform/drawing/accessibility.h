#pragma once
// What the app tells assistive technology: the interactive controls on screen with their names,
// the running language, the current measurement and the toasts. Everything is drawn, so a
// platform with a screen reader (the browser's page) mirrors this list with elements of its own.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/runtime/geometry.h"

namespace ruler::platform {

class Scene;

// Put on a control's node where its shown text is not its name (an icon-only button) or where
// it is one choice of several (a radio group). Keys are text keys, looked up in the running
// language each time the list is made, so a language change renames the controls.
class AccessibleControl : public Component {
public:
    const char* ClassName() const override { return "AccessibleControl"; }

    std::string nameKey;   // the control's name; empty: the text it shows
    std::string groupKey;  // the name of its radio group; empty: a plain button
    std::function<bool()> checked;  // a radio choice: whether it is the chosen one
};

// A field is a text box (TextField): the page's own text input takes those over.
enum class AccessibleRole { Button, Radio, Field };

// One control as a screen reader would meet it.
struct AccessibleItem {
    std::string id;  // the node's path: stable while the control exists
    std::string name;
    AccessibleRole role = AccessibleRole::Button;
    std::string group;  // a radio's group name
    bool checked = false;
    std::string value;  // a field's text
    Rect rect;  // the visible part of the control on screen, in pixels (origin bottom-left, y up)
};

class Accessibility {
public:
    // Looks a text key up in the running language (set by the layer that holds the texts).
    static inline std::function<std::string(std::string_view key)> lookUp;

    // The controls a press would reach, in scene order: buttons that are interactable and text
    // fields, active, not faded out, at least partly inside their masks and the screen, and not
    // under another control or page at their centre (where the mirror presses).
    static std::vector<AccessibleItem> Controls(const Scene& scene);

    // The running language as a BCP 47 tag ("en", "pt-BR", "ar"), and whether it is written
    // right to left.
    static void SetLanguage(std::string_view tag);
    static const std::string& Language() { return language_; }
    static bool RightToLeft() { return rightToLeft_; }

    // The measurement the open mode shows, with its unit; set as it changes (a drag changes it
    // every frame), empty when no mode shows one.
    static void SetMeasurement(std::string_view text);
    static const std::string& Measurement() { return measurement_; }

    static void ResetForTests();

private:
    static inline std::string language_ = "en";
    static inline bool rightToLeft_ = false;
    static inline std::string measurement_;
};

}  // namespace ruler::platform
