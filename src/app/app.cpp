#include "app/app.h"

namespace ruler::app {

void App::TryToShowRepeatable(bool /*ignoreTimer*/) { ++tryToShowRepeatableCalls; }

}  // namespace ruler::app
