/*
 * Builds interface nodes in layers: a bare laid-out node, then an image or label on one, then
 * buttons assembled from those. Each button's outer image sits on the named node together with the
 * Button component, and the face, icon and text are child nodes. An outlined look comes from a
 * slightly smaller opaque face laid over the outer image, so the rim left uncovered reads as the
 * border.
 */
#include "ui/ui_factory.h"

#include "platform/drawing/accessibility.h"
#include "platform/drawing/palette.h"

namespace ruler::ui {

using platform::Button;
using platform::Paint;
using platform::Image;
using platform::Label;
using platform::Node;
using platform::SolidSprite;
using platform::Tone;
using platform::Vec2;

Node* MakeNode(Node& parent, std::string name, Anchor a, Vec2 pos, Vec2 size) {
    Node* n = parent.CreateChild(std::move(name));
    // With equal min and max anchors, size is the node's own size; with kStretch it is added to
    // the parent's, so a negative size insets the node.
    n->SetLayout(a.min, a.max, a.pivot, pos, size);
    return n;
}

Image* MakeImage(Node& parent, std::string name, Anchor a, Vec2 pos, Vec2 size, Paint color, float radius) {
    Node* n = MakeNode(parent, std::move(name), a, pos, size);
    Image* img = n->AddComponent<Image>();
    img->SetColor(color);
    // A radius of 0, the default, sets no sprite, which leaves the caller free to set its own, as
    // the icons do.
    if (radius > 0) img->SetSprite(std::make_shared<SolidSprite>("rounded", radius));
    return img;
}

Label* MakeLabel(Node& parent, std::string name, Anchor a, Vec2 pos, Vec2 size, std::string text, int fontSize,
                 Paint color, platform::TextAlign align) {
    Node* n = MakeNode(parent, std::move(name), a, pos, size);
    Label* l = n->AddComponent<Label>();
    l->SetText(std::move(text));
    l->SetFontSize(fontSize);
    l->SetColor(color);
    l->SetAlign(align);
    return l;
}

Button* MakeIconButton(Node& parent, std::string name, Anchor a, Vec2 pos, Vec2 size,
                       std::shared_ptr<const platform::Sprite> icon, std::string text, std::function<void()> onClick) {
    // The card's own image is its border; the face is drawn inset over it (both opaque, so
    // the software renderer fills them without blending).
    Image* card = MakeImage(parent, std::move(name), a, pos, size, Tone::CardBorder, 14);
    Node* n = card->GetNode();
    // The fill is created before the icon and label because it is opaque and must lie beneath
    // them.
    MakeImage(*n, "fill", kStretch, {0, 0}, {-3, -3}, Tone::Card, 13)->SetRaycastTarget(false);
    // The icon hangs 12 below the top edge and the label's 30-high strip stands 8 above the
    // bottom. At height 100 the icon spans 12 to 57 from the top and the label 62 to 92; below a
    // height of about 91 they overlap.
    Image* iconImage = MakeImage(*n, "icon", {{0.5f, 1}, {0.5f, 1}, {0.5f, 1}}, {0, -12}, {size.y * 0.45f, size.y * 0.45f},
                                 Tone::Accent);
    iconImage->SetSprite(std::move(icon));
    iconImage->SetRaycastTarget(false);
    MakeLabel(*n, "label", {{0, 0}, {1, 0}, {0.5f, 0}}, {0, 8}, {-8, 30}, std::move(text), 15, Tone::Ink);
    Button* b = n->AddComponent<Button>();
    // An empty onClick binds nothing; the caller can still bind through the returned button.
    if (onClick) b->Bind(std::move(onClick));
    return b;
}

Button* MakeRoundButton(Node& parent, std::string name, Anchor a, Vec2 pos, float diameter, IconKind icon,
                        std::string nameKey, std::function<void()> onClick, bool filled) {
    Image* disc = MakeImage(parent, std::move(name), a, pos, {diameter, diameter},
                            filled ? Tone::Accent : Tone::CardBorder, diameter * 0.5f);
    Node* n = disc->GetNode();
    // The face is 3 smaller overall, 1.5 a side, so its radius drops by 1.5 to stay concentric:
    // diameter 40 gives a 37-wide face of radius 18.5.
    if (!filled) MakeImage(*n, "fill", kStretch, {0, 0}, {-3, -3}, Tone::Card, diameter * 0.5f - 1.5f)->SetRaycastTarget(false);
    Image* iconImage = MakeImage(*n, "icon", kCenter, {0, 0}, {diameter * 0.55f, diameter * 0.55f},
                                 filled ? Tone::OnAccent : Tone::Accent);
    iconImage->SetSprite(MakeIcon(icon));
    iconImage->SetRaycastTarget(false);
    n->AddComponent<platform::AccessibleControl>()->nameKey = std::move(nameKey);
    Button* b = n->AddComponent<Button>();
    if (onClick) b->Bind(std::move(onClick));
    return b;
}

Button* MakeTextButton(Node& parent, std::string name, Anchor a, Vec2 pos, Vec2 size, std::string text,
                       std::function<void()> onClick, bool filled) {
    Image* pill = MakeImage(parent, std::move(name), a, pos, size, Tone::Accent, size.y * 0.5f);
    Node* n = pill->GetNode();
    // Unfilled, the accent pill shows only as a rim 2 wide, hence the radius reduced by 2 and the
    // label switched to the accent colour to stand out from the card tone.
    if (!filled) MakeImage(*n, "fill", kStretch, {0, 0}, {-4, -4}, Tone::Card, size.y * 0.5f - 2)->SetRaycastTarget(false);
    MakeLabel(*n, "label", kStretch, {0, 0}, {-16, 0}, std::move(text), 17, filled ? Tone::OnAccent : Tone::Accent);
    Button* b = n->AddComponent<Button>();
    if (onClick) b->Bind(std::move(onClick));
    return b;
}

}  // namespace ruler::ui
