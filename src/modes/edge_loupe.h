#pragma once
// While a finger or the mouse drags an edge (the segment, two-edge and two-axis modes, the
// calibration drag, the card's far edge) a round loupe beside the finger shows the screen
// under the edge four times its size: where the edge meets the ruler strip nearest the
// finger, so the edge can be laid on a tick. It reads what is dragged from the modes' own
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
    static constexpr const char* kPrefKey = "edgeLoupe";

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
    std::shared_ptr<scale::EdgeLoupeArtwork> artwork_ = std::make_shared<scale::EdgeLoupeArtwork>();
    platform::Ref<platform::Node> layer_;  // the `edgeLoupe` canvas under the scene's root
    platform::Ref<platform::Node> lens_;
    bool dragging_ = false;            // a drag is in progress (shown or switched off)
    bool enabled_ = true;              // the preference, as read at the drag's start
    platform::Vec2 lastFinger_;
};

}  // namespace ruler::modes
