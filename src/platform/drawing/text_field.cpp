#include "platform/drawing/text_field.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/runtime/clipboard.h"
#include "platform/runtime/input.h"
#include "platform/runtime/node.h"
#include "platform/runtime/state_writer.h"
#include "platform/drawing/text_metrics.h"

namespace ruler::platform {
namespace {
// One field at a time takes text input; a checked handle, since fields come and go.
Ref<TextField>& FocusedField() {
    static Ref<TextField> focused;
    return focused;
}

bool Inside(const Node& node, Vec2 p) { return node.ClipRect().Contains(p); }

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// The start of the character before `at` (a stray continuation byte at the very start goes
// alone), and the end of the character from `at`.
std::size_t PreviousBoundary(const std::string& s, std::size_t at) {
    if (at == 0) return 0;
    std::size_t start = at - 1;
    for (int k = 0; k < 3 && start > 0 && IsContinuation(s[start]); ++k) --start;
    return start;
}
// Word characters: letters and digits, and every byte of a non-ASCII character (so a word in
// any script moves as one).
bool IsWordByte(unsigned char c) { return c >= 0x80 || std::isalnum(c); }

// Ctrl+Left: back over any spaces and punctuation, then to the start of the word.
std::size_t PreviousWordStart(const std::string& s, std::size_t at) {
    while (at > 0 && !IsWordByte(static_cast<unsigned char>(s[at - 1]))) --at;
    while (at > 0 && IsWordByte(static_cast<unsigned char>(s[at - 1]))) --at;
    return at;
}

// Ctrl+Right: on over any spaces and punctuation, then to the end of the word.
std::size_t NextWordEnd(const std::string& s, std::size_t at) {
    while (at < s.size() && !IsWordByte(static_cast<unsigned char>(s[at]))) ++at;
    while (at < s.size() && IsWordByte(static_cast<unsigned char>(s[at]))) ++at;
    return at;
}

std::size_t NextBoundary(const std::string& s, std::size_t at) {
    if (at >= s.size()) return s.size();
    std::size_t end = at + 1;
    for (int k = 0; k < 3 && end < s.size() && IsContinuation(s[end]); ++k) ++end;
    return end;
}

// A field holds one line: pasted line breaks and tabs become spaces.
std::string OneLine(std::string text) {
    std::replace_if(text.begin(), text.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
    return text;
}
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
    caret_ = text_.size();
    anchor_.reset();
    Refresh();
}

void TextField::SelectAll() {
    anchor_ = 0;
    caret_ = text_.size();
    Refresh();
}

std::pair<std::size_t, std::size_t> TextField::Selection() const {
    if (!anchor_) return {caret_, caret_};
    const std::size_t a = std::min(*anchor_, text_.size()), c = std::min(caret_, text_.size());
    return {std::min(a, c), std::max(a, c)};
}

bool TextField::DeleteSelection() {
    const auto [from, to] = Selection();
    anchor_.reset();
    if (from == to) return false;
    text_.erase(from, to - from);
    caret_ = from;
    return true;
}

void TextField::Blur() {
    if (!IsFocused()) return;
    FocusedField().reset();
    composition_.clear();
    anchor_.reset();
    Refresh();
    OnEndEdit.Invoke(text_);
}

TextField::HeldFocus TextField::HoldFocus() {
    TextField* field = Focused();
    if (!field) return {};
    HeldFocus held{Ref<TextField>(field), field->caret_, field->anchor_};
    FocusedField().reset();
    field->composition_.clear();
    field->anchor_.reset();
    field->Refresh();
    return held;
}

void TextField::ResumeFocus(const HeldFocus& held) {
    TextField* field = held.field.get();
    if (!field || Focused() || !field->IsActiveAndEnabled() || !field->GetNode()->ActiveInHierarchy()) return;
    FocusedField() = Ref<TextField>(field);
    field->caret_ = std::min(held.caret, field->text_.size());
    field->anchor_ = held.anchor;
    field->Refresh();
}

void TextField::SetText(std::string_view text) {
    text_.assign(text);
    composition_.clear();
    caret_ = text_.size();
    anchor_.reset();
    Refresh();
}

void TextField::SetTextAsTyped(std::string text) {
    text_ = std::move(text);
    composition_.clear();
    caret_ = text_.size();
    anchor_.reset();
    Changed();
    OnEndEdit.Invoke(text_);
}

void TextField::InsertText(std::string_view utf8) {
    composition_.clear();
    if (utf8.empty()) {
        Refresh();
        return;
    }
    DeleteSelection();  // typing replaces what is selected
    text_.insert(caret_, utf8);
    caret_ += utf8.size();
    Changed();
}

void TextField::SetComposition(std::string_view utf8) {
    composition_.assign(utf8);
    Refresh();
}

void TextField::ApplyEditorState(std::string_view before, std::string_view composition, std::string_view after) {
    std::string text(before);
    text += after;
    std::string pending(composition);
    if (!multiLine) {
        text = OneLine(std::move(text));
        pending = OneLine(std::move(pending));
    }
    const bool changed = text != text_;
    text_ = std::move(text);
    caret_ = std::min(before.size(), text_.size());
    composition_ = std::move(pending);
    anchor_.reset();
    if (changed) Changed();
    else Refresh();
}

void TextField::DeleteBackward() {
    if (DeleteSelection()) {
        Changed();
        return;
    }
    if (caret_ == 0) return;
    const std::size_t start = PreviousBoundary(text_, caret_);
    text_.erase(start, caret_ - start);
    caret_ = start;
    Changed();
}

void TextField::DeleteForward() {
    if (DeleteSelection()) {
        Changed();
        return;
    }
    if (caret_ >= text_.size()) return;
    text_.erase(caret_, NextBoundary(text_, caret_) - caret_);
    Changed();
}

void TextField::MoveCaret(int direction, bool extend, bool byWord) {
    const auto [from, to] = Selection();
    std::size_t at = caret_;
    if (!extend && from != to && !byWord) at = direction < 0 ? from : to;  // a selection collapses to its side
    else if (byWord) at = direction < 0 ? PreviousWordStart(text_, caret_) : NextWordEnd(text_, caret_);
    else at = direction < 0 ? PreviousBoundary(text_, caret_) : NextBoundary(text_, caret_);
    PlaceCaretAt(at, extend);
}

void TextField::PlaceCaretAt(std::size_t at, bool extend) {
    if (extend && !anchor_) anchor_ = caret_;
    if (!extend) anchor_.reset();
    caret_ = std::min(at, text_.size());
    Refresh();
}

bool TextField::HandleKey(const KeyPress& key) {
    // Keys the input method is composing with are its own.
    if (!composition_.empty()) return !(key.name == "Escape" || key.mods & kModCtrl);
    const std::string& k = key.name;
    const bool shift = key.mods & kModShift;
    const int mods = key.mods & ~kModShift;
    if ((k == "Left" || k == "Right") && (mods == kModNone || mods == kModCtrl)) {
        MoveCaret(k == "Left" ? -1 : 1, shift, mods == kModCtrl);
        return true;
    }
    if (mods == kModNone) {
        if (k == "Home" || k == "End") PlaceCaretAt(k == "Home" ? 0 : text_.size(), shift);
        else if (k == "Backspace") DeleteBackward();
        else if (k == "Delete") DeleteForward();
        else if ((k == "Return" || k == "Keypad Enter") && multiLine) InsertText("\n");
        else if (k == "Return" || k == "Keypad Enter") {
            Submit();
            return false;
        } else return false;
        return true;
    }
    if (mods != kModCtrl) return false;
    if (k == "A") {
        SelectAll();
    } else if (k == "C" || k == "X") {
        if (const auto [from, to] = Selection(); from != to) Clipboard::SetText(text_.substr(from, to - from));
        if (k == "X" && DeleteSelection()) Changed();
    } else if (k == "V") {
        InsertText(multiLine ? Clipboard::GetText() : OneLine(Clipboard::GetText()));
    } else {
        return false;
    }
    return true;
}

void TextField::Changed() {
    Refresh();
    OnValueChanged.Invoke(text_);
}

void TextField::Refresh() {
    caret_ = std::min(caret_, text_.size());
    shown_.assign(text_, 0, caret_);
    shown_ += composition_;
    shown_.append(text_, caret_);
    if (Label* label = textComponent.get()) {
        label->SetFitsBox(false);  // the caret is placed by the text's own width
        label->SetText(std::string_view(shown_));
    }
    if (Label* hint = placeholder.get()) hint->SetEnabled(shown_.empty());
    if (Image* box = frame.get()) box->SetColor(IsFocused() ? frameFocusedColor : frameColor);
    PlaceCaret();
}

// The caret is a thin bar in the text's colour just after the character before it (and any
// composition); over a selection it becomes a light band (in a box of several lines, only
// with everything selected, over every line). At
// least one screen pixel wide, so it shows at every scale.
void TextField::PlaceCaret() {
    Label* label = textComponent.get();
    if (!label) return;
    Node* host = label->GetNode();
    const Rect local = host->LocalRect();
    const Rect world = host->WorldRect();
    const float scale = local.h > 0 ? world.h / local.h : 0;
    if (!IsFocused() || !(scale > 0)) {
        if (Image* bar = caretImage_.get()) bar->GetNode()->SetActive(false);
        return;
    }
    const int pixelSize = static_cast<int>(std::lround(static_cast<float>(label->FontSize()) * scale));
    std::string key = shown_;
    key += '\0';
    const auto [selFrom, selTo] = Selection();
    key += std::to_string(pixelSize) + ',' + std::to_string(caret_) + ',' + std::to_string(selFrom) + '-' +
           std::to_string(selTo) + ',' + std::to_string(local.x) + ',' + std::to_string(local.w);
    Image* bar = caretImage_.get();
    if (bar && bar->GetNode()->ActiveSelf() && key == caretPlacedFor_) return;
    caretPlacedFor_ = key;
    if (!bar) {
        Node* n = host->CreateChild("Caret");
        bar = n->AddComponent<Image>();
        bar->SetRaycastTarget(false);
        caretImage_ = Ref<Image>(bar);
    }
    const float height = static_cast<float>(label->FontSize()) * 1.2f;
    Node* n = bar->GetNode();
    n->SetActive(true);
    Paint c = label->GetPaint();
    if (multiLine) {
        // Top-left text in lines: the caret's line and its place in it.
        const int wrap = label->Wrap() ? std::max(1, static_cast<int>(std::lround(local.w * scale))) : 0;
        const std::size_t at = IsAllSelected() ? shown_.size() : caret_ + composition_.size();
        const CaretSpot spot = LocateCaret(shown_, at, pixelSize, label->Bold(), wrap);
        const float lineH = static_cast<float>(LineHeight(pixelSize, label->Bold())) / scale;
        const float line = static_cast<float>(spot.line);
        if (IsAllSelected()) {
            // A band over every line down to the last.
            c = SelectionBand();
            n->SetLayout({0, 1}, {0, 1}, {0, 1}, {0, 0}, {local.w, lineH * (line + 1)});
        } else {
            const float width = std::max(1.0f, std::round(scale * 1.5f)) / scale;
            n->SetLayout({0, 1}, {0, 1}, {0.5f, 1}, {static_cast<float>(spot.x) / scale, -lineH * line}, {width, lineH});
        }
        bar->SetColor(c);
        return;
    }
    auto widthOf = [&](std::size_t bytes) {
        return static_cast<float>(MeasureTextWidth(shown_.substr(0, bytes), pixelSize, label->Bold())) / scale;
    };
    const float whole = widthOf(shown_.size());
    const float upto = widthOf(caret_ + composition_.size());
    const int align = static_cast<int>(label->Align()) % 3;  // 0 left, 1 centre, 2 right
    const float start = align == 0 ? 0 : align == 1 ? (local.w - whole) / 2 : local.w - whole;
    if (selFrom != selTo) {
        // A light band over the selected characters.
        c = SelectionBand();
        const float left = widthOf(selFrom), right = widthOf(selTo);
        n->SetLayout({0, 0.5f}, {0, 0.5f}, {0, 0.5f}, {start + left, 0}, {std::max(right - left, 1 / scale), height});
    } else {
        const float width = std::max(1.0f, std::round(scale * 1.5f)) / scale;
        n->SetLayout({0, 0.5f}, {0, 0.5f}, {0.5f, 0.5f}, {start + upto, 0}, {width, height});
    }
    bar->SetColor(c);
}

void TextField::Update() {
    if (!IsFocused()) return;
    PlaceCaret();  // follows a resize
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
    if (IsFocused()) w.Field("caret", static_cast<int>(caret_));
    if (!composition_.empty()) w.Field("composition", std::string_view(composition_));
}

}  // namespace ruler::platform
