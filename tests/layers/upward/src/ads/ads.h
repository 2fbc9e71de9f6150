#pragma once
#include "platform/runtime/node.h"
