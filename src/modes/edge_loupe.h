#pragma once
// While a finger or the mouse drags an edge (the segment, two-edge and two-axis modes, the
// calibration drag, the card's far edge) a round loupe beside the finger shows the screen
// under the edge four times its size: where the edge meets the ruler strip nearest the
// finger, so the edge can be laid on a tick. The lens and what it magnifies keep still while
// they serve, so a drag frame moves only the edge's line. It reads what is dragged from the modes' own
// state after they have moved this frame, and so needs no hook in them. Its node
// (`edgeLoupe`, over everything) exists only while it is shown. The preference "edgeLoupe"
// (1 by default) turns it off; it is read as a drag begins.
#include <memory>
#include <optional>

#include "platform/runtime/component.h"
#include "platform/runtime/geometry.h"
#include "platform/runtime/object.h"
#include "ruler/edge_loupe_artwork.h"

namespace ruler::modes {

class EdgeLoupe : public platform::Component {
public:

    const char* ClassName() const override { return "EdgeLoupe"; }
    void DumpState(platform::StateWriter& w) const override;

    // What a drag shows: the subject under the lens and the finger that drags.
    struct Drag {
        scale::LoupeSubject subject;
        platform::Vec2 finger;
    };
    // This frame's drag of an edge, if any, with the source point not yet chosen.
    static std::optional<Drag> EdgeDraggedNow();
    // The source point: the dragged edge where it meets the shown strip nearest the finger,
    // else the point of the edge nearest the finger.
    static platform::Vec2 ChooseSource(const scale::LoupeSubject& s, platform::Vec2 finger, float sourceRadius);
    // The loupe's diameter in screen pixels for the screen and density in use.
    static float Diameter();
    // Turns the loupe on or off, as the settings' row does.
    static void SetEnabled(bool on);

    bool IsShown() const { return lens_.get() != nullptr; }

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void Show(const Drag& drag);
    void Hide();
    void Build();
    // The edge's line over the lens, or none.
    void PlaceLine(platform::Node* node, scale::LensLine& line, std::optional<float> edge, bool vertical,
                   const scale::LoupeSubject& s, float radius);
    std::shared_ptr<scale::EdgeLoupeArtwork> artwork_ = std::make_shared<scale::EdgeLoupeArtwork>();
    std::shared_ptr<scale::LensLine> lineX_ = std::make_shared<scale::LensLine>(true);
    std::shared_ptr<scale::LensLine> lineY_ = std::make_shared<scale::LensLine>(false);
    platform::Ref<platform::Node> layer_;  // the `edgeLoupe` canvas under the scene's root
    platform::Ref<platform::Node> lens_, edgeX_, edgeY_;
    // Where the lens is and what it magnifies; both stay put while they still serve, so that
    // a drag frame draws only the moving line again.
    std::optional<platform::Vec2> centre_, source_;
    scale::LoupeSubject shownSubject_;  // what the dump reports, the edges included
    bool dragging_ = false;            // a drag is in progress (shown or switched off)
    bool enabled_ = true;              // the preference, as read at the drag's start
    bool moved_ = false;               // the finger has moved since the drag began
    platform::Vec2 dragStart_;
};

}  // namespace ruler::modes
