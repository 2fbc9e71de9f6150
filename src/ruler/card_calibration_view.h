#pragma once
// The card-calibration page in the scene, and the control that opens it.
namespace ruler::platform {
class Node;
class Button;
}

namespace ruler::scale {

class CardCalibrationPage;

// Builds the page (hidden) as the last page of the interface canvas, over every other page
// and under the toasts: call it after the pages it may open over and before the toast layer.
CardCalibrationPage* BuildCardCalibrationPage(platform::Node& canvasUI);
// A `buttonCardCalibration` pill under `parent` that opens the page.
platform::Button* MakeCardCalibrationButton(platform::Node& parent, float y, float width);

}  // namespace ruler::scale
