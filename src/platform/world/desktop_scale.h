#pragma once
// The interface scale the desktop asks programs to use, where the user or the desktop set
// one: GDK_SCALE (times GDK_DPI_SCALE), else the X resource Xft.dpi over 96. Nothing when
// neither is set or the value makes no sense.
#include <optional>
#include <string_view>

namespace ruler::platform {

std::optional<float> DesktopScale();

// Whether that scale can change while the app runs and is cheap to read at every frame: a
// browser's pixel ratio follows its zoom. A desktop's scale is read once, at start.
bool DesktopScaleIsLive();

// The parts, exposed for tests: the environment's GDK_SCALE and GDK_DPI_SCALE texts (null
// when unset), and the X resource database text.
std::optional<float> ScaleFromGdk(const char* scale, const char* dpiScale);
std::optional<float> ScaleFromXResources(std::string_view resources);

}  // namespace ruler::platform
