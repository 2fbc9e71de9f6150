#pragma once
// The rating dialog as a template: the shaded backdrop, the card with its three pages, the
// stars, the faces and the feedback field, wired to a RateDialog and a RateDialogCustom on
// the dialog's root node ("RateDialog").
#include "platform/runtime/template.h"

namespace ruler::app {

platform::Template MakeRateDialogTemplate();

}  // namespace ruler::app
