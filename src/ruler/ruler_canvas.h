#pragma once
// The ruler: its static scale (pixels per displayed unit from the display density, the unit
// and the calibration factor) and the single component that lays out the six scale strips
// (top, bottom, left; each as a white and a dark copy) and their pooled number labels.
#include <array>
#include <memory>
#include <vector>

#include "platform/runtime/component.h"
#include "platform/drawing/sprite.h"
#include "platform/runtime/template.h"
#include "platform/drawing/widgets.h"

namespace ruler::scale {

class RulerCanvas : public platform::Component {
public:
    // One number label of a strip.
    struct Number {
        platform::Ref<platform::Node> rectTransform;
        platform::Ref<platform::Label> text;
    };

    // Shared scale state (one set per process).
    static RulerCanvas* Current() { return inst_; }
    static inline float interval = 0;
    static inline float correction = 1;
    static inline bool isInch = false;
    static inline bool isInchPrev = false;
    static inline float dpi = 0;
    static inline float dpc = 0;
    static inline int horNumbersCount = 0;
    static inline int vertNumbersCount = 0;

    // The calibration factors taken from storage, typed or reached by dragging. Past them
    // the ruler has nothing left to draw at a usable scale (and a huge factor makes the
    // measuring modes' geometry run away).
    static constexpr float kMinCorrection = 0.1f;
    static constexpr float kMaxCorrection = 10.0f;

    RulerCanvas();
    ~RulerCanvas() override;
    const char* ClassName() const override { return "RulerCanvas"; }

    static void UpdateRulerValues();
    // Re-reads the density and the monitor's calibration factor after the display changed
    // (another monitor, or a density typed by the user), and redraws the whole ruler.
    static void FollowDisplay();
    static void UpdateRulerView();
    static void UpdateRulerViewHor();
    // Label count for `extent` pixels at `step` pixels per unit: floor(extent / step) + 1,
    // negative when the quotient is not finite (no labels), saturated when huge.
    static int NumbersCountFor(int extent, float step);
    // Font size of the labels: two thirds of a calibrated centimetre, within what text
    // rendering accepts.
    static int FontSizeFor(float labelBase);
    // How far the top strip (and, mirrored, the bottom one) reaches into the screen, in
    // pixels: its ticks and the whole height of its numbers. Controls stay clear of it.
    static float StripDepth();
    // How far the longest tick reaches into the screen, in pixels: about half a calibrated
    // centimetre, in either unit.
    static float TickDepth();
    // Resets the static state to its defaults (tests and a fresh scene).
    static void ResetStatics();
    // Reads a stored calibration factor: absent, not finite or out of bounds reads as 1.
    static float ReadStoredCorrection();

    void SetTopNumbersCount(int count);
    void SetBottomNumbersCount(int count);
    void SetLeftNumbersCount(int count);
    void SetTopInterval(float _interval);
    void SetBottomInterval(float _interval);
    void SetLeftInterval(float _interval);
    void SetLinesSpriteCm();
    void SetLinesSpriteInch();
    // Puts each white strip on the screen spot of its dark copy's corner (unit 0 at the
    // top-left, bottom-left and top-left corners), wherever the white copy is parented.
    void AlignWhiteStrips();
    // Shows or hides the top and bottom strips' numbers, ticks kept: for a page that must lay
    // something over where they stand. Labels added while hidden stay hidden.
    void ShowHorizontalNumbers(bool shown);

    // Scene wiring.
    std::shared_ptr<const platform::Sprite> linesCm, linesInch;
    platform::Template numbersWhiteTemplate, numbersDarkTemplate;
    std::vector<platform::Node*> linesTopWhite, linesTopDark, linesBottomWhite, linesBottomDark, linesLeftWhite,
        linesLeftDark;
    std::vector<platform::Image*> linesTopWhiteImages, linesTopDarkImages, linesBottomWhiteImages,
        linesBottomDarkImages, linesLeftWhiteImages, linesLeftDarkImages;
    platform::Node* numbersTopWhiteParent = nullptr;
    platform::Node* numbersTopDarkParent = nullptr;
    platform::Node* numbersBottomWhiteParent = nullptr;
    platform::Node* numbersBottomDarkParent = nullptr;
    platform::Node* numbersLeftWhiteParent = nullptr;
    platform::Node* numbersLeftDarkParent = nullptr;

    std::vector<Number> numbersTopWhite, numbersTopDark, numbersBottomWhite, numbersBottomDark, numbersLeftWhite,
        numbersLeftDark;
    int numbersTopCount = 0;
    int numbersBottomCount = 0;
    int numbersLeftCount = 0;
    int numbersCountMax = 50;
    // In a window (Display::IsWindow) the labels run to the screen's edge, up to this many.
    static constexpr int kWindowNumbersCountMax = 2000;

    void DumpState(platform::StateWriter& w) const override;
    static void WriteStatics(platform::StateWriter& w);

protected:
    void Start() override;
    // Follows a change of the screen size: realigns and refreshes the whole ruler.
    void Update() override;

private:
    struct StripLists {
        std::vector<Number>& white;
        std::vector<Number>& dark;
        platform::Node* whiteParent;
        platform::Node* darkParent;
        int& count;
    };
    void GrowStrip(StripLists strip, int count);
    void PlaceLabels(const std::vector<Number>& white, const std::vector<Number>& dark, int count, float v,
                     platform::Vec2 (*position)(int i, float v, float b), bool down);
    void CollectImages();
    // The tick artwork the strips show now.
    std::shared_ptr<const platform::Sprite> Artwork() const;
    void SetLinesSprite(const std::shared_ptr<const platform::Sprite>& sprite);
    bool imagesCollected_ = false;
    bool horizontalNumbersShown_ = true;
    int laidOutWidth_ = -1;
    int laidOutHeight_ = -1;
    unsigned long long displayChanges_ = 0;

private:
    static inline RulerCanvas* inst_ = nullptr;
};

}  // namespace ruler::scale
