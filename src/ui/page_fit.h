#pragma once
// Keeps a page whole on a small window. The page lays out on a space at least `minimum`
// units a side and is scaled down as one to cover its parent, so nothing is cut off or out
// of reach; on a parent at least that large it stretches over it as it was built.
#include "platform/runtime/component.h"
#include "platform/runtime/geometry.h"
#include "platform/world/display.h"

namespace ruler::ui {

class PageFit : public platform::Component {
public:
    const char* ClassName() const override { return "PageFit"; }
    void DumpState(platform::StateWriter& w) const override;

    platform::Vec2 minimum{platform::kSmallestPageWidth, platform::kSmallestPageHeight};
    // For a band stretched along an edge: only the width counts; the band keeps its anchors,
    // pivot, place and height, and is scaled about its pivot.
    bool widthOnly = false;

    // The scale the page is drawn at for a parent of `space` units: 1 where it has room.
    static float ScaleFor(platform::Vec2 space, platform::Vec2 minimum);
    // Lays the page out for its parent's present size and the present minimum.
    void Layout();

protected:
    void OnEnable() override { Layout(); }
    void Start() override { Layout(); }
    void Update() override { Layout(); }

private:
    float scale_ = 1;
    platform::Vec2 laidOutFor_{-1, -1};
    platform::Vec2 laidOutMinimum_{-1, -1};
};

}  // namespace ruler::ui
