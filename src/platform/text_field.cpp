#include "platform/text_field.h"

#include "platform/input.h"
#include "platform/node.h"
#include "platform/state_writer.h"

namespace ruler::platform {
namespace {
// One field at a time takes text input; a checked handle, since fields come and go.
Ref<TextField>& FocusedField() {
    static Ref<TextField> focused;
    return focused;
}

bool Inside(const Node& node, Vec2 p) { return node.ClipRect().Contains(p); }
}  // namespace

TextField::~TextField() {
    if (FocusedField().get() == this) FocusedField().reset();
}

TextField* TextField::Focused() { return FocusedField().get(); }

void TextField::Awake() {
    if (Button* button = GetNode()->GetComponent<Button>()) button->OnClick.Subscribe<&TextField::Focus>(this);
    Refresh();
}

void TextField::Focus() {
    TextField* previous = Focused();
    if (previous == this) return;
    if (previous) previous->Blur();
    FocusedField() = Ref<TextField>(this);
    Refresh();
}

void TextField::Blur() {
    if (!IsFocused()) return;
    FocusedField().reset();
    composition_.clear();
    Refresh();
    OnEndEdit.Invoke(text_);
}

void TextField::SetText(std::string_view text) {
    text_.assign(text);
    composition_.clear();
    Refresh();
}

void TextField::SetTextAsTyped(std::string text) {
    text_ = std::move(text);
    composition_.clear();
    Changed();
    OnEndEdit.Invoke(text_);
}

void TextField::InsertText(std::string_view utf8) {
    composition_.clear();
    if (utf8.empty()) {
        Refresh();
        return;
    }
    text_.append(utf8);
    Changed();
}

void TextField::SetComposition(std::string_view utf8) {
    composition_.assign(utf8);
    Refresh();
}

void TextField::DeleteBackward() {
    if (text_.empty()) return;
    // Back over continuation bytes to the sequence's lead; a stray continuation byte at the
    // very start goes alone.
    std::size_t start = text_.size() - 1;
    for (int k = 0; k < 3 && start > 0 && (static_cast<unsigned char>(text_[start]) & 0xC0) == 0x80; ++k) --start;
    text_.erase(start);
    Changed();
}

void TextField::Changed() {
    Refresh();
    OnValueChanged.Invoke(text_);
}

void TextField::Refresh() {
    shown_ = text_;
    shown_ += composition_;
    if (Label* label = textComponent.get()) label->SetText(std::string_view(shown_));
    if (Label* hint = placeholder.get()) hint->SetEnabled(shown_.empty());
    if (Image* box = frame.get()) box->SetColor(IsFocused() ? frameFocusedColor : frameColor);
}

void TextField::Update() {
    if (!IsFocused()) return;
    // A press that begins anywhere else ends the edit; one on the field keeps it.
    const PointerState mouse = Input::RawMouse();
    bool elsewhere = mouse.down && !Inside(*GetNode(), mouse.position);
    for (const Touch& t : Input::Touches())
        if (t.phase == TouchPhase::Began && !Inside(*GetNode(), t.position)) elsewhere = true;
    if (elsewhere) Blur();
}

void TextField::OnDisable() { Blur(); }

void TextField::DumpState(StateWriter& w) const {
    w.Field("text", std::string_view(text_));
    w.Field("isFocused", IsFocused());
    if (!composition_.empty()) w.Field("composition", std::string_view(composition_));
}

}  // namespace ruler::platform
