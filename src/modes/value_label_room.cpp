#include "modes/value_label_room.h"

#include <algorithm>
#include <array>
#include <string>
#include <cmath>

#include "platform/drawing/text_metrics.h"
#include "platform/runtime/node.h"

namespace ruler::modes {
namespace {
constexpr float kGap = 6;  // kept free between the text and the edge or the screen's side

// The last widths measured, one per label: a drag moves the edge every frame, but the value's
// text changes only every few pixels, and measuring shapes the whole text.
struct MeasuredWidth {
    platform::Ref<const platform::Label> label;  // null once the label is gone, so a new one never matches
    std::string text;
    int pixels = 0;
    bool bold = false;
    float width = 0;
};

float TextWidth(const platform::Label* label) {
    if (!label || label->GetText().empty()) return 0;
    const platform::Node* n = label->GetNode();
    const platform::Rect local = n->LocalRect(), world = n->WorldRect();
    const float scale = local.h > 0 ? world.h / local.h : 1;
    const int pixels = static_cast<int>(std::lround(static_cast<float>(label->FontSize()) * scale));
    static std::array<MeasuredWidth, 8> measured;
    static std::size_t next = 0;
    for (const MeasuredWidth& m : measured)
        if (m.label.get() == label && m.pixels == pixels && m.bold == label->Bold() && m.text == label->GetText())
            return m.width;
    MeasuredWidth* slot = nullptr;
    for (MeasuredWidth& m : measured)
        if (m.label.get() == label) slot = &m;
    if (!slot) slot = &measured[next++ % measured.size()];
    *slot = {label, label->GetText(), pixels, label->Bold(),
             static_cast<float>(platform::MeasureTextWidth(label->GetText(), pixels, label->Bold()))};
    return slot->width;
}

void Shift(platform::Label* label, float x) {
    if (!label) return;
    platform::Node* n = label->GetNode();
    n->SetAnchoredPosition({x, n->AnchoredPosition().y});
}


}  // namespace

float ShiftClearOfEdge(float right, float textWidth, float edge, float screenWidth) {
    if (right - textWidth >= edge + kGap) return 0;                     // already right of the edge
    if (edge + kGap + textWidth <= screenWidth - kGap) return edge + kGap + textWidth - right;  // moved right
    return edge - kGap - right;                                         // no room there: over the span
}

void KeepClearOfEdge(const ValueLabelTexts& texts, const platform::Node& tr, float edgeX, float screenWidth) {
    const platform::Rect r = tr.WorldRect();
    const float width = std::max(TextWidth(texts.value), TextWidth(texts.unit));
    const float x = width > 0 ? ShiftClearOfEdge(r.x + r.w, width, edgeX, screenWidth) : 0;
    for (platform::Label* l : {texts.value, texts.unit, texts.valueCopy, texts.unitCopy}) Shift(l, x);
}

void KeepBelow(const ValueLabelTexts& texts, const platform::Node& tr, const platform::Rect& rect) {
    const platform::Rect node = tr.WorldRect();
    float top = node.y + node.h;
    if (texts.unit && !texts.unit->GetText().empty()) {
        const platform::Rect unit = texts.unit->GetNode()->WorldRect();
        top = unit.y + unit.h;
    }
    // Down by what reaches over the rectangle's lower edge; where the screen's bottom leaves
    // no room for that, up into the rectangle, where the white copy shows it.
    const float lowered = texts.unit ? texts.unit->GetNode()->AnchoredPosition().y : 0;
    const float over = top - lowered - (rect.y - kGap);
    const bool into = over > node.y - kGap;
    const float y = over <= 0 ? 0 : !into ? -over : rect.y + kGap - node.y;
    float x = 0;
    if (into) {
        const float width = std::max(TextWidth(texts.value), TextWidth(texts.unit));
        const float right = node.x + node.w;
        x = std::min(0.0f, rect.x + rect.w - kGap - right);
        if (right + x - width < rect.x + kGap) x = rect.x + kGap + width - right;
    }
    for (platform::Label* l : {texts.value, texts.unit, texts.valueCopy, texts.unitCopy}) {
        if (!l) continue;
        l->GetNode()->SetAnchoredPosition({x, y});
    }
}

}  // namespace ruler::modes
