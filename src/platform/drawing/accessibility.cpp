#include "platform/drawing/accessibility.h"

#include <algorithm>

#include <unicode/uchar.h>
#include <unicode/uloc.h>
#include <unicode/utf8.h>

#include "platform/drawing/text_field.h"
#include "platform/drawing/widgets.h"
#include "platform/runtime/node.h"
#include "platform/runtime/scene.h"
#include "platform/drawing/ui_events.h"

namespace ruler::platform {

namespace {

bool FadedOut(const Node& n) {
    for (const Node* p = &n; p; p = p->Parent())
        if (p->HasOpacityGroup() && p->Opacity() <= 0) return true;
    return false;
}

Rect OnScreen(const Node& n, const Scene& scene) {
    const Rect clip = n.ClipRect();
    const float x0 = std::max(clip.x, 0.0f), y0 = std::max(clip.y, 0.0f);
    const float x1 = std::min(clip.x + clip.w, static_cast<float>(scene.ScreenWidth()));
    const float y1 = std::min(clip.y + clip.h, static_cast<float>(scene.ScreenHeight()));
    return {x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f)};
}

// Whether a text says something (a letter or a digit), unlike a lone arrow or cross.
bool SaysSomething(const std::string& text) {
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c = 0;
        U8_NEXT(bytes, i, length, c);
        if (c >= 0 && u_isalnum(c)) return true;
    }
    return false;
}

// The shown texts at and under a control, in scene order, leaving out controls inside it
// (they are listed on their own).
void ShownTexts(const Node& n, bool top, std::vector<const std::string*>& out) {
    if (!n.ActiveSelf() || (!top && n.GetComponent<Button>())) return;
    if (const Label* l = n.GetComponent<Label>(); l && l->Enabled() && !l->GetText().empty()) out.push_back(&l->GetText());
    for (const auto& child : n.Children()) ShownTexts(*child, false, out);
}

// A control's caption: its texts that say something, joined ("Language, English" for a card
// that shows both); only symbols when it shows nothing else.
std::string Caption(const Node& n) {
    std::vector<const std::string*> texts;
    ShownTexts(n, true, texts);
    std::string caption;
    for (const std::string* t : texts) {
        if (!SaysSomething(*t)) continue;
        if (!caption.empty()) caption += ", ";
        caption += *t;
    }
    if (caption.empty() && !texts.empty()) caption = *texts.front();
    return caption;
}

// Whether a press at the control's centre reaches it, as the mirror's press does: a page or a
// dialog drawn over it takes the press instead, and then a screen reader should not offer it.
bool Reachable(const Scene& scene, const Node& n, Rect rect) {
    for (const Node* hit = UiEvents::HitTest(scene, {rect.x + rect.w / 2, rect.y + rect.h / 2}); hit; hit = hit->Parent())
        if (hit == &n) return true;
    return false;
}

std::string LookUp(const std::string& key) { return Accessibility::lookUp ? Accessibility::lookUp(key) : key; }

}  // namespace

std::vector<AccessibleItem> Accessibility::Controls(const Scene& scene) {
    std::vector<AccessibleItem> items;
    scene.ForEachNode([&](Node& n) {
        const Button* button = n.GetComponent<Button>();
        const TextField* field = n.GetComponent<TextField>();
        const bool pressable = button && button->Interactable() && button->IsActiveAndEnabled();
        if (!(pressable || (field && field->IsActiveAndEnabled())) || FadedOut(n)) return;
        const Rect rect = OnScreen(n, scene);
        if (rect.w < 1 || rect.h < 1 || !Reachable(scene, n, rect)) return;
        AccessibleItem item;
        item.id = n.Path();
        item.rect = rect;
        const auto* about = n.GetComponent<AccessibleControl>();
        if (about && !about->nameKey.empty()) item.name = LookUp(about->nameKey);
        if (field) {
            item.role = AccessibleRole::Field;
            item.value = field->GetText();
            if (item.name.empty() && field->placeholder) item.name = field->placeholder->GetText();
        }
        if (item.name.empty() && !field) item.name = Caption(n);
        if (item.name.empty()) item.name = n.Name();
        if (about && !about->groupKey.empty()) {
            item.role = AccessibleRole::Radio;
            item.group = LookUp(about->groupKey);
            item.checked = about->checked && about->checked();
        }
        items.push_back(std::move(item));
    });
    return items;
}

void Accessibility::SetLanguage(std::string_view tag) {
    language_ = std::string(tag);
    // ICU knows each language's script direction (likely subtags: "ar" is written in Arabic).
    rightToLeft_ = uloc_isRightToLeft(language_.c_str()) != 0;
}

void Accessibility::SetMeasurement(std::string_view text) {
    if (measurement_ != text) measurement_.assign(text);  // keeps its capacity: called per frame of a drag
}

void Accessibility::ResetForTests() {
    lookUp = nullptr;
    language_ = "en";
    rightToLeft_ = false;
    measurement_.clear();
}

}  // namespace ruler::platform
