#pragma once
// Opens the link of a rich-text label under a click: the privacy and terms pages by their
// ids (addresses from the settings), any other id as an address itself.
#include "platform/runtime/component.h"
#include "platform/runtime/geometry.h"
#include "platform/drawing/rich_text.h"

namespace ruler::ui {

class ClickableTextLinkListener : public platform::Component {
public:
    const char* ClassName() const override { return "ClickableTextLinkListener"; }

    platform::Ref<platform::RichLabel> textMessage;
    // Called with the click's screen position.
    void OnPointerClick(platform::Vec2 position);

protected:
    // Clicks arrive through a button on the same node.
    void Awake() override;
};

}  // namespace ruler::ui
