#include "ui/toast_view.h"

#include "platform/world/bridge.h"
#include "platform/runtime/frame_wake.h"
#include "platform/runtime/node.h"
#include "platform/runtime/time.h"

namespace ruler::ui {

namespace {
// A toast shows two lines; a longer text (a saved result with a huge name) is cut
// in the middle at character boundaries, so its start and its end (the value) both show.
constexpr std::size_t kMaxShownBytes = 96;
constexpr std::size_t kHeadBytes = 56;
constexpr std::size_t kTailBytes = 32;

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

std::string ShownText(std::string text) {
    if (text.size() <= kMaxShownBytes) return text;
    std::size_t head = kHeadBytes;
    while (head > 0 && IsContinuation(text[head])) --head;
    std::size_t tail = text.size() - kTailBytes;
    while (tail < text.size() && IsContinuation(text[tail])) ++tail;
    return text.substr(0, head) + "\u2026" + text.substr(tail);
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
        if (auto* b = background.get(); b && shownSince_ >= 0) b->GetNode()->SetActive(false);
        shownSince_ = -1;
        return;
    }
    if (auto* t = text.get()) t->SetText(ShownText(std::move(queue_.front())));
    queue_.pop_front();
    if (auto* b = background.get()) b->GetNode()->SetActive(true);
    shownSince_ = now;
    platform::FrameWake::RequestIn(kShowSeconds);
}

}  // namespace ruler::ui
