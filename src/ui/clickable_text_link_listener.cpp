/*
 * Opens the link under a click on a rich-text label: Awake hooks the node's button, and each click
 * finds the link at the pointer, turns its id into an address and passes that to the platform
 * bridge.
 */
#include "ui/clickable_text_link_listener.h"

#include "platform/world/bridge.h"
#include "platform/runtime/log.h"
#include "platform/runtime/node.h"
#include "platform/drawing/ui_events.h"
#include "platform/drawing/widgets.h"
#include "config/settings_table.h"

namespace ruler::ui {

void ClickableTextLinkListener::Awake() {
    platform::Button* button = GetNode()->GetComponent<platform::Button>();
    // A button already on the node is reused, so its other subscribers keep working beside this
    // one.
    if (!button) button = GetNode()->AddComponent<platform::Button>();
    button->OnClick.Subscribe(this, nullptr, [this] { OnPointerClick(platform::UiEvents::LastClickPosition()); });
}

void ClickableTextLinkListener::OnPointerClick(platform::Vec2 position) {
    platform::RichLabel* label = textMessage.get();
    // A missing label and a click beside the links both end as -1.
    const int index = label ? label->FindIntersectingLink(position) : -1;
    if (index < 0) {
        platform::Log::Debug("Open link -1");
        return;
    }
    const std::string id = label->Links()[static_cast<std::size_t>(index)].id;
    platform::Log::Debug("Open link " + id);
    std::string address = id;
    if (id == "privacy") address = config::shipped::privacyUrl.Get();
    else if (id == "terms") address = config::shipped::termsUrl.Get();
    // Stops an unset settings address, or a link with an empty id, before it reaches OpenUrl.
    if (address.empty()) {
        platform::Log::Debug("[ClickableTextLinkListener] no address is set for " + id);
        return;
    }
    platform::Bridge::OpenUrl(address);
}

}  // namespace ruler::ui
