#include "ui/toast_view.h"

#include "platform/bridge.h"
#include "platform/node.h"
#include "platform/time.h"

namespace ruler::ui {

void ToastView::Update() {
    for (auto& t : platform::Bridge::TakePendingToasts()) queue_.push_back(std::move(t));
    const double now = platform::Time::RealtimeSinceStartup();
    if (shownSince_ >= 0 && now - shownSince_ < kShowSeconds) return;
    if (queue_.empty()) {
        if (shownSince_ >= 0 && background) background->GetNode()->SetActive(false);
        shownSince_ = -1;
        return;
    }
    if (text) text->SetText(std::move(queue_.front()));
    queue_.pop_front();
    if (background) background->GetNode()->SetActive(true);
    shownSince_ = now;
}

}  // namespace ruler::ui
