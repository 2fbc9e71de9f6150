/*
 * Walks the rows with a y cursor that falls from the page top, then hands the depth reached to the
 * PageFit on the same node.
 */
#include "ui/row_stack.h"

#include <algorithm>

#include "platform/runtime/node.h"
#include "ui/page_fit.h"

namespace ruler::ui {

void RowStack::LayOut() {
    float y = top;
    for (const Row& row : rows) {
        platform::Node* node = row.node.get();
        if (!node) continue;
        y -= row.spaceAbove;
        node->SetAnchoredPosition({node->AnchoredPosition().x, y});
        y -= node->SizeDelta().y;
    }
    // With top 0, a gap of 10, a row of 40 and a footer of 20, y ends at -50 and 70 is needed.
    neededHeight_ = std::max(minimumHeight, -y + footer);
    platform::Node* page = GetNode();
    if (PageFit* fit = page ? page->GetComponent<PageFit>() : nullptr; fit && fit->minimum.y != neededHeight_) {
        fit->minimum.y = neededHeight_;
        fit->Layout();
    }
}

}  // namespace ruler::ui
