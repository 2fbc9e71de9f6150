#pragma once
#include "ruler/scale.h"
