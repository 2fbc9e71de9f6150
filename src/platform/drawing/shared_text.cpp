/*
 * Builds the shared text objects on first use, each from the one before: asking for the fitter
 * creates the layout, which creates the fonts.
 */
#include "platform/drawing/shared_text.h"

#include "platform/drawing/fonts.h"
#include "platform/drawing/text_fit.h"
#include "platform/drawing/text_layout.h"

namespace ruler::platform {

FontLibrary& SharedFonts() {
    static FontLibrary fonts;
    return fonts;
}

TextLayout& SharedTextLayout() {
    static TextLayout layout(SharedFonts());
    return layout;
}

TextFitter& SharedTextFitter() {
    static TextFitter fitter(SharedTextLayout());
    return fitter;
}

}  // namespace ruler::platform
