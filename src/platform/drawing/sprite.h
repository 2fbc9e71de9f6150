#pragma once
// Artwork for image elements. A sprite draws itself for the node's actual size on screen,
// so lines stay crisp at any scale instead of being a small bitmap stretched.
#include <memory>
#include <string>

#include "platform/runtime/geometry.h"

namespace ruler::platform {

class Painter;

class Sprite {
public:
    explicit Sprite(std::string name) : name_(std::move(name)) {}
    virtual ~Sprite() = default;
    const std::string& Name() const { return name_; }
    // Draws into `local` (the node's rectangle in its own frame) through `toScreen`.
    virtual void Draw(Painter& painter, const Affine& toScreen, Rect local, Color tint) const = 0;

private:
    std::string name_;
};

// A plain rectangle, optionally with rounded corners (radius in the node's units).
class SolidSprite : public Sprite {
public:
    explicit SolidSprite(std::string name, float cornerRadius = 0) : Sprite(std::move(name)), radius_(cornerRadius) {}
    void Draw(Painter& painter, const Affine& toScreen, Rect local, Color tint) const override;

private:
    float radius_;
};

// A filled ellipse inscribed in the rectangle, optionally a ring of the given thickness.
class EllipseSprite : public Sprite {
public:
    explicit EllipseSprite(std::string name, float ringThickness = 0)
        : Sprite(std::move(name)), ring_(ringThickness) {}
    void Draw(Painter& painter, const Affine& toScreen, Rect local, Color tint) const override;

private:
    float ring_;
};

}  // namespace ruler::platform
