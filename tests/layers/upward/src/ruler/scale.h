#pragma once
#include "platform/node.h"

#include "app/app.h"
