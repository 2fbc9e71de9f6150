#pragma once
// A one-line text input field. A click on its node focuses it; while focused it takes the
// window's text input (typed and composed UTF-8 text) at its caret, shows the caret and the
// input method's pending composition there, edits with the usual keys (Left, Right, Home,
// End, with Shift to select and Ctrl to move by words; Backspace, Delete, Ctrl+A, Ctrl+C,
// Ctrl+X, Ctrl+V), and ends the edit on enter, on a press
// elsewhere or when it is hidden. The script's `type` step replaces its text as typing would.
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/runtime/callback_list.h"
#include "platform/runtime/input.h"
#include "platform/runtime/component.h"
#include "platform/runtime/object.h"
#include "platform/drawing/text_input.h"
#include "platform/drawing/widgets.h"

namespace ruler::platform {

class TextField : public Component, public TextInputTarget {
public:
    ~TextField() override;
    const char* ClassName() const override { return "TextField"; }
    void DumpState(StateWriter& w) const override;

    // Raised with the new text after every edit, and once when an edit ends.
    CallbackList<const std::string&> OnValueChanged;
    CallbackList<const std::string&> OnEndEdit;

    // Scene wiring: the label that shows the text, the one shown while it is empty, and an
    // optional frame whose colour marks focus.
    Ref<Label> textComponent;
    Ref<Label> placeholder;
    Ref<Image> frame;
    Paint frameColor{Tone::CardBorder};
    Paint frameFocusedColor{Tone::Accent};
    // A box of several lines (a message): Enter starts a new line instead of ending the edit,
    // and pasted line breaks stay. Its label should wrap and be aligned top-left.
    bool multiLine = false;
    // What the field takes: free text, or a decimal number (a length, a density). A soft
    // keyboard offers digits for a number, and no correction or capitals.
    enum class Kind { Text, Decimal };
    Kind kind = Kind::Text;

    const std::string& GetText() const { return text_; }
    // Sets the text as a program does: no events, any composition dropped.
    void SetText(std::string_view text);
    void SetTextAsTyped(std::string text) override;

    // The field that takes text input now, or nullptr.
    static TextField* Focused();
    bool IsFocused() const { return Focused() == this; }
    void Focus();
    // Selects the whole text, as Ctrl+A does: the next typing replaces it.
    void SelectAll();
    // Ends the edit (OnEndEdit) when this field had the focus.
    void Blur();

    // The focus set aside while something opens over the field (a dialog): the edit neither
    // ends nor takes text meanwhile, and resuming gives the field back its caret and selection.
    struct HeldFocus {
        Ref<TextField> field;
        std::size_t caret = 0;
        std::optional<std::size_t> anchor;
    };
    static HeldFocus HoldFocus();
    // Resumes where the edit was, unless the field has gone, is hidden, or another took the focus.
    static void ResumeFocus(const HeldFocus& held);

    // Text input while focused, as the window delivers it. Typing replaces a selected text.
    void InsertText(std::string_view utf8);
    void SetComposition(std::string_view utf8);
    const std::string& Composition() const { return composition_; }
    // The platform's own editor (a browser's input element under a soft keyboard) holds the
    // edit: the text becomes `before` + `after` with the caret between them and the input
    // method's pending `composition` shown there; a change of text is an edit (OnValueChanged).
    // A one-line field keeps one line.
    void ApplyEditorState(std::string_view before, std::string_view composition, std::string_view after);
    // Removes the character before / after the caret (a whole UTF-8 sequence), or the
    // selected text.
    void DeleteBackward();
    void DeleteForward();
    // Enter: ends the edit.
    void Submit() { Blur(); }
    // An editing key while focused; true when the field took it (the app then does not
    // see it). Enter ends the edit and is left for the page (a save window saves on it).
    bool HandleKey(const KeyPress& key);

    // The caret as a byte offset into the text, always at a character boundary.
    std::size_t Caret() const { return caret_; }
    // The selected bytes, [first, second): from the selection's anchor to the caret. Empty
    // (first == second) when nothing is selected.
    std::pair<std::size_t, std::size_t> Selection() const;
    bool HasSelection() const { return Selection().first != Selection().second; }
    bool IsAllSelected() const { return !text_.empty() && Selection() == std::pair<std::size_t, std::size_t>{0, text_.size()}; }

protected:
    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    void Changed();
    void Refresh();
    void PlaceCaret();
    // The light band over selected text: the focused frame's colour, faint.
    Paint SelectionBand() const {
        Paint band = frameFocusedColor;
        band.alpha = 0.3f;
        return band;
    }
    // One character (or with `byWord` to the next word's start or the last one's end) that
    // way; `extend` grows the selection instead of dropping it.
    void MoveCaret(int direction, bool extend, bool byWord);
    void PlaceCaretAt(std::size_t at, bool extend);
    // Removes the selected text; false when nothing was selected.
    bool DeleteSelection();
    std::string text_;
    std::string composition_;
    std::string shown_;
    std::size_t caret_ = 0;
    std::optional<std::size_t> anchor_;  // where a selection started; the caret is its other end
    Ref<Image> caretImage_;  // on a child of the text label's node, made at Awake
    std::string caretPlacedFor_;
};

}  // namespace ruler::platform
