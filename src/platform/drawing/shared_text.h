#pragma once
// The one set of fonts, layout and fitting that text is measured and drawn with in the
// process: the renderers and the components that place things by text share it, so each
// font is opened once (every open font holds its own copy of the face's tables and caches)
// and each label is fitted once. Main thread only.

namespace ruler::platform {

class FontLibrary;
class TextLayout;
class TextFitter;

FontLibrary& SharedFonts();
TextLayout& SharedTextLayout();
TextFitter& SharedTextFitter();

}  // namespace ruler::platform
