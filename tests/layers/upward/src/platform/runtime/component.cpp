#include "platform/runtime/component.h"

#include "platform/harness/calls.h"
