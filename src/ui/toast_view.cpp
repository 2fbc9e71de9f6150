#include "ui/toast_view.h"

#include "platform/world/bridge.h"
#include "platform/runtime/frame_wake.h"
#include "platform/runtime/node.h"
#include "platform/runtime/time.h"

namespace ruler::ui {

namespace {
// A toast shows two lines at most; a longer text (a saved result with a huge name) is cut
// at a character boundary and ends in an ellipsis.
constexpr std::size_t kMaxShownBytes = 160;

std::string ShownText(std::string text) {
    if (text.size() <= kMaxShownBytes) return text;
    std::size_t cut = kMaxShownBytes;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
    text += "\u2026";
    return text;
}
}  // namespace

void ToastView::Update() {
    for (auto& t : platform::Bridge::TakePendingToasts()) queue_.push_back(std::move(t));
    const double now = platform::Time::RealtimeSinceStartup();
    if (shownSince_ >= 0 && now - shownSince_ < kShowSeconds) {
        platform::FrameWake::RequestIn(kShowSeconds - (now - shownSince_));
        return;
    }
    if (queue_.empty()) {
        if (shownSince_ >= 0 && background) background->GetNode()->SetActive(false);
        shownSince_ = -1;
        return;
    }
    if (text) text->SetText(ShownText(std::move(queue_.front())));
    queue_.pop_front();
    if (background) background->GetNode()->SetActive(true);
    shownSince_ = now;
    platform::FrameWake::RequestIn(kShowSeconds);
}

}  // namespace ruler::ui
