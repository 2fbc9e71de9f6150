#pragma once
// The mode controllers the switcher starts: calibration lives with the ruler, the measuring
// modes and the level here.
#include "modes/mode2_controller.h"
#include "modes/mode3_controller.h"
#include "modes/mode4_controller.h"
#include "modes/mode5_controller.h"
#include "ruler/mode_controller_base.h"
