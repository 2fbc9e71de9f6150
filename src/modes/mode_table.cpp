#include "modes/mode_table.h"

#include "modes/angle_mode_views.h"
#include "modes/mode_views.h"
#include "modes/sensor_mode_button.h"
#include "modes/strip_arrangements.h"
#include "platform/runtime/node.h"

namespace ruler::modes {

namespace {

void AddSensorButton(platform::Node& button) { button.AddComponent<SensorModeButton>(); }

using ui::IconKind;

// The icon the interface draws for a mode.
template <IconKind kind>
std::shared_ptr<const platform::Sprite> Icon() {
    return ui::MakeIcon(kind);
}

// In number order: the scene's layers follow it.
const ModeEntry kModes[] = {
    {Mode::Calibration, "mode0", "buttonCalibration", Icon<IconKind::Calibrate>, "Calibrate", "ruler.button.calibrate",
     "calibration", 0, false, false, BuildCalibrationPages, ArrangeStripsForCalibration, nullptr},
    {Mode::Segment, "mode2", "buttonSegment", Icon<IconKind::Segment>, "Segment", "ruler.button.segment", "segment", 1,
     false, false, BuildSegmentPages, ArrangeStripsForSpan, nullptr},
    {Mode::TwoEdges, "mode3", "buttonTwoEdge", Icon<IconKind::TwoEdge>, "Two edges", "ruler.button.twoEdges",
     "two-edge", 1, false, false, BuildTwoEdgesPages, ArrangeStripsForSpan, nullptr},
    {Mode::TwoAxes, "mode4", "buttonTwoAxis", Icon<IconKind::TwoAxis>, "Two axes", "ruler.button.twoAxes", "two-axis",
     2, false, false, BuildTwoAxesPages, ArrangeStripsForTwoAxes, nullptr},
    // The level reads the accelerometer: its button asks for the sensor as it is pressed.
    {Mode::Level, "mode5", "buttonLevel", Icon<IconKind::Level>, "Level", "ruler.button.level", "level", 0, false,
     false, BuildLevelPages, ArrangeStripsForLevel, AddSensorButton},
    {Mode::Angle, "mode6", "buttonAngle", Icon<IconKind::Angle>, "Angle", "ruler.button.angle", "angle", 3, true, true,
     BuildAnglePages, ArrangeStripsForAngle, nullptr},
};

// The home grid's reading order: the measuring modes first, calibration last.
constexpr Mode kHomeGrid[] = {Mode::Segment, Mode::TwoEdges, Mode::TwoAxes, Mode::Level, Mode::Angle, Mode::Calibration};

}  // namespace

std::span<const ModeEntry> ModeTable() { return kModes; }

std::vector<const ModeEntry*> HomeGridOrder() {
    std::vector<const ModeEntry*> order;
    for (Mode m : kHomeGrid)
        if (const ModeEntry* e = FindMode(ModeNumber(m))) order.push_back(e);
    return order;
}

const ModeEntry* FindMode(int number) {
    for (const ModeEntry& e : kModes)
        if (ModeNumber(e.mode) == number) return &e;
    return nullptr;
}

}  // namespace ruler::modes
