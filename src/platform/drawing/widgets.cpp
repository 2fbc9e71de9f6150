#include "platform/drawing/widgets.h"

#include "platform/runtime/node.h"

namespace ruler::platform {

void Label::SetText(std::string text) {
    if (text_ == text) return;
    text_ = std::move(text);
    Node::MarkChanged();
}
void Label::SetText(std::string_view text) {
    if (text_ == text) return;
    text_.assign(text);
    Node::MarkChanged();
}
void Label::SetFontSize(int size) {
    if (fontSize_ == size) return;
    fontSize_ = size;
    Node::MarkChanged();
}
void Label::SetColor(Paint p) {
    if (paint_ == p) return;
    paint_ = p;
    Node::MarkChanged();
}
void Label::SetFitsBox(bool on) {
    if (fitsBox_ == on) return;
    fitsBox_ = on;
    Node::MarkChanged();
}
void Label::SetKeepsEnd(bool on) {
    if (keepsEnd_ == on) return;
    keepsEnd_ = on;
    Node::MarkChanged();
}
void Label::SetAlign(TextAlign a) {
    align_ = a;
    Node::MarkChanged();
}
void Label::SetWrap(bool wrap) {
    wrap_ = wrap;
    Node::MarkChanged();
}
void Label::SetBold(bool bold) {
    bold_ = bold;
    Node::MarkChanged();
}

void Image::SetSprite(std::shared_ptr<const Sprite> sprite) {
    if (sprite_ == sprite) return;
    sprite_ = std::move(sprite);
    Node::MarkChanged();
}
void Image::SetColor(Paint p) {
    if (paint_ == p) return;
    paint_ = p;
    Node::MarkChanged();
}

}  // namespace ruler::platform
