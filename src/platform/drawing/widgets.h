#pragma once
// Interface elements as components: text labels, images and buttons.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/runtime/callback_list.h"
#include "platform/runtime/component.h"
#include "platform/runtime/geometry.h"
#include "platform/drawing/paint.h"
#include "platform/drawing/sprite.h"

namespace ruler::platform {

class StateWriter;

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

// A text element. Its text is drawn inside the node's rectangle with the given alignment,
// made to fit it (see TextFitter) unless told not to; a rectangle with no width places the
// text by its anchor alone.
class Label : public Component {
public:
    const char* ClassName() const override { return "Label"; }

    const std::string& GetText() const { return text_; }
    void SetText(std::string text);
    // Copies into the text already held, reusing its capacity: per-frame labels stay off the heap.
    void SetText(std::string_view text);
    void SetText(const char* text) { SetText(std::string_view(text)); }
    int FontSize() const { return fontSize_; }
    void SetFontSize(int size);
    // The colour drawn now (a tone resolved in the current theme) and what it is painted with.
    Color GetColor() const { return paint_.Resolve(); }
    const Paint& GetPaint() const { return paint_; }
    void SetColor(Paint p);
    TextAlign Align() const { return align_; }
    void SetAlign(TextAlign a);
    bool Wrap() const { return wrap_; }
    void SetWrap(bool wrap);
    bool Bold() const { return bold_; }
    void SetBold(bool bold);
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }
    // Off for text that places things by its own width (a field's caret): drawn as it is.
    bool FitsBox() const { return fitsBox_; }
    void SetFitsBox(bool on);
    // Whether text cut to fit keeps its end, the ellipsis in the middle (a value after a name).
    bool KeepsEnd() const { return keepsEnd_; }
    void SetKeepsEnd(bool on);

private:
    std::string text_;
    int fontSize_ = 14;
    Paint paint_{Color{0.1f, 0.1f, 0.1f, 1}};
    TextAlign align_ = TextAlign::Center;
    bool wrap_ = false;
    bool bold_ = false;
    bool raycastTarget_ = false;
    bool fitsBox_ = true;
    bool keepsEnd_ = false;
};

// An image element: a sprite tinted by a colour, or a plain colour rectangle without one.
class Image : public Component {
public:
    const char* ClassName() const override { return "Image"; }

    const Sprite* GetSprite() const { return sprite_.get(); }
    const std::shared_ptr<const Sprite>& SpritePtr() const { return sprite_; }
    void SetSprite(std::shared_ptr<const Sprite> sprite);
    // The colour drawn now (a tone resolved in the current theme) and what it is painted with.
    Color GetColor() const { return paint_.Resolve(); }
    const Paint& GetPaint() const { return paint_; }
    void SetColor(Paint p);
    // Whether the image catches presses (and so blocks what lies behind it).
    bool RaycastTarget() const { return raycastTarget_; }
    void SetRaycastTarget(bool on) { raycastTarget_ = on; }

private:
    std::shared_ptr<const Sprite> sprite_;
    Paint paint_{Color{1, 1, 1, 1}};
    bool raycastTarget_ = true;
};

// A control that raises OnClick when a press begins and ends on it.
class Button : public Component {
public:
    const char* ClassName() const override { return "Button"; }

    CallbackList<> OnClick;
    bool Interactable() const { return interactable_; }
    void SetInteractable(bool on) { interactable_ = on; }
    // Binds a plain function (for scene wiring); `owner` gives it an identity for Unsubscribe.
    void Bind(std::function<void()> action) { OnClick.Subscribe(this, nullptr, std::move(action)); }
    void Click() {
        if (interactable_ && IsActiveAndEnabled()) OnClick.Invoke();
    }

private:
    bool interactable_ = true;
};

}  // namespace ruler::platform
