#pragma once
#include "platform/runtime/node.h"

#include "app/app.h"
