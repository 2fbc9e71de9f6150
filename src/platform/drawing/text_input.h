#pragma once
// What a text input field offers the script runner: a script's `type` step replaces the
// field's text as typing would. The field component implements this next to Component;
// the runner finds it on the named node (or below it) with a cross-cast.
#include <string>

namespace ruler::platform {

class TextInputTarget {
public:
    virtual ~TextInputTarget() = default;
    // Replaces the whole text, then fires the field's change and end-of-edit events.
    virtual void SetTextAsTyped(std::string text) = 0;
};

}  // namespace ruler::platform
