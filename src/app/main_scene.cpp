#include "app/main_scene.h"

#include <string>

#include "app/app.h"
#include "ads/ads_harness.h"
#include "app/app_harness.h"
#include "app/startup/app_onboarding.h"
#include "app/startup/card_first.h"
#include "app/home/desktop_keys.h"
#include "app/home/keyboard_focus.h"
#include "app/home/home_layout.h"
#include "app/interface_canvas.h"
#include "app/startup/onboarding_views.h"
#include "app/home/overlay_button.h"
#include "app/shell_pages.h"
#include "app/notices/store_notice.h"
#include "locale/locale_component.h"
#include "locale/locales_custom.h"
#include "modes/edge_loupe.h"
#include "modes/main_controller.h"
#include "modes/mode_table.h"
#include "modes/mode_views.h"
#include "platform/drawing/accessibility.h"
#include "platform/harness/calls.h"
#include "platform/world/display.h"
#include "platform/world/notify.h"
#include "platform/runtime/scene.h"
#include "platform/world/settings.h"
#include "platform/runtime/state_writer.h"
#include "results/results_pages.h"
#include "results/save_window_script.h"
#include "ruler/button_inch_cm_script.h"
#include "ruler/card_calibration_view.h"
#include "ruler/density_page.h"
#include "ruler/mode0_controller.h"
#include "ruler/ruler_canvas.h"
#include "ruler/screen_density.h"
#include "ruler/tick_artwork.h"
#include "ui/android_toast_controller_script.h"
#include "platform/drawing/palette.h"
#include "ui/quit_button_script.h"
#include "ui/screen_log.h"
#include "ui/set60fps.h"
#include "ui/toast_view.h"
#include "ui/transition.h"
#include "ui/ui_factory.h"
#include "config/settings_table.h"

namespace ruler::app {

using modes::MainController;
using platform::Node;
using platform::Vec2;
using scale::RulerCanvas;
using ui::Anchor;
using platform::Tone;

namespace {

// Fills a label from the locale tables (and follows every language change).
void Localize(platform::Label* label, const char* key) {
    if (!label) return;
    auto* lc = label->GetNode()->AddComponent<locale::LocaleComponent>();
    lc->key = key;
}
void LocalizeButtonLabel(platform::Button* button, const char* key) {
    if (Node* n = button->GetNode()->FindDescendant("label")) Localize(n->GetComponent<platform::Label>(), key);
}

// Where a strip's unit 0 sits and which way its ticks point.
enum class StripSide { Top, Bottom, Left };

Anchor StripAnchor(StripSide side) { return side == StripSide::Bottom ? ui::kBottomLeft : ui::kTopLeft; }

// One strip copy: the node that holds its five tick segments and its number labels.
// A strip node has no size: its segments and labels are placed from its origin (unit 0).
// Dark copies are anchored to their screen corner; white copies travel between mask nodes
// and are put on the same spot by RulerCanvas::AlignWhiteStrips.
Node* MakeStrip(Node& parent, const std::string& name, StripSide side, std::vector<Node*>& segments,
                const std::string& segmentPrefix, platform::Paint ink,
                const std::shared_ptr<const platform::Sprite>& artwork) {
    Node* strip = ui::MakeNode(parent, name, StripAnchor(side), {0, 0}, {0, 0});
    for (int k = 0; k < 5; ++k) {
        Node* seg = strip->CreateChild(segmentPrefix + std::to_string(k));
        seg->SetLayout({0, 0}, {0, 0}, {0, 1}, {0, 0}, {0, 20});
        if (side == StripSide::Bottom) seg->SetScale({1, -1});
        if (side == StripSide::Left) {
            seg->SetRotation(-90);
            seg->SetScale({1, -1});
        }
        auto* img = seg->AddComponent<platform::Image>();
        img->SetSprite(artwork);
        img->SetColor(ink);
        img->SetRaycastTarget(false);
        segments.push_back(seg);
    }
    return strip;
}

platform::Template NumberTemplate(platform::Paint color, StripSide side) {
    return [color, side](Node& parent) {
        (void)side;
        Node* n = ui::MakeNode(parent, "Number", {{0, 0}, {0, 0}, {0.5f, 0.5f}}, {0, 0}, {240, 160});
        auto* label = n->AddComponent<platform::Label>();
        label->SetColor(color);
        label->SetAlign(platform::TextAlign::Center);
        return n;
    };
}

RulerCanvas* BuildRulerStrips(Node& rulerView, Node& whiteHome) {
    auto* rc = rulerView.AddComponent<RulerCanvas>();
    rc->linesCm = std::make_shared<scale::TickArtwork>(scale::TickArtwork::Unit::Centimetre);
    rc->linesInch = std::make_shared<scale::TickArtwork>(scale::TickArtwork::Unit::Inch);
    rc->numbersDarkTemplate = nullptr;  // set per strip below through the parent's side
    // Dark copies stay in the ruler view; white copies start in the plain ruler's mask.
    rc->numbersTopDarkParent =
        MakeStrip(rulerView, "numbersTopDarkParent", StripSide::Top, rc->linesTopDark, "linesTopDark", Tone::Ink, rc->linesCm);
    rc->numbersBottomDarkParent = MakeStrip(rulerView, "numbersBottomDarkParent", StripSide::Bottom,
                                            rc->linesBottomDark, "linesBottomDark", Tone::Ink, rc->linesCm);
    rc->numbersLeftDarkParent = MakeStrip(rulerView, "numbersLeftDarkParent", StripSide::Left, rc->linesLeftDark,
                                          "linesLeftDark", Tone::Ink, rc->linesCm);
    rc->numbersTopWhiteParent = MakeStrip(whiteHome, "numbersTopWhiteParent", StripSide::Top, rc->linesTopWhite,
                                          "linesTopWhite", Tone::OnAccent, rc->linesCm);
    rc->numbersBottomWhiteParent = MakeStrip(whiteHome, "numbersBottomWhiteParent", StripSide::Bottom,
                                             rc->linesBottomWhite, "linesBottomWhite", Tone::OnAccent, rc->linesCm);
    rc->numbersLeftWhiteParent = MakeStrip(whiteHome, "numbersLeftWhiteParent", StripSide::Left, rc->linesLeftWhite,
                                           "linesLeftWhite", Tone::OnAccent, rc->linesCm);
    return rc;
}

// What starts first: the texts, the keyboard and the app's start-up.
void BuildStartUp(Node& root) {
    // The locale tables load first: every later start may look texts up.
    root.CreateChild("Locales")->AddComponent<locale::LocalesCustom>();
    // The keyboard is answered before any page sees this frame's keys.
    Node* keyboard = root.CreateChild("Keyboard");
    keyboard->AddComponent<DesktopKeys>();
    keyboard->AddComponent<KeyboardFocus>();

    // Start-up: its creation hook configures and starts the ads and the services, before
    // any start hook runs. Its build flags are the build's settings.
    auto* app = root.CreateChild("App")->AddComponent<App>();
    app->IsTestAds = config::shipped::isTestAds.Get();
    app->IsLog = config::shipped::isLog.Get();
    app->SplashInOnboard = config::shipped::splashInOnboard.Get();
    app->environment = config::shipped::environment.Get();
}

// The components with no view of their own: the mode switcher, the introduction's
// controller, the toasts, the frame rate and the quit control.
MainController& BuildControllers(Node& root) {
    Node* controllers = root.CreateChild("Controllers");
    auto* main = controllers->AddComponent<MainController>();
    auto* appOnboarding = controllers->AddComponent<AppOnboarding>();
    main->onStarted = [appOnboarding] { appOnboarding->CheckAndCreate(); };
    controllers->AddComponent<CardFirstScript>()->onboarding = appOnboarding;
    main->onModeChosen = [] { App::TryToShowRepeatable(false); };
    main->androidToastControllerScript = controllers->AddComponent<ui::AndroidToastControllerScript>();
    controllers->AddComponent<ui::set60fps>();
    controllers->AddComponent<ui::QuitButtonScript>();
    return *main;
}

// The pixel-exact view: the plain ruler's panel, each mode's layer under the strips, and
// the strips themselves.
void BuildRulerView(Node& rulerView, MainController& main) {
    // Plain ruler: its panel and the (empty) mask that holds the white numbers in mode 1.
    Node* mode1Panel = ui::MakeNode(rulerView, "mode1Panel", ui::kStretch, {0, 0}, {0, 0});
    Node* mode1PanelMask = ui::MakeNode(*mode1Panel, "mode1PanelMask", ui::kBottomLeft, {0, 0}, {0, 0});
    mode1PanelMask->SetMask(true);

    // Each mode's pixel-view layer sits under the strips; its interface layer comes later.
    for (const modes::ModeEntry& entry : modes::ModeTable())
        main.slots.push_back({&entry, ui::MakeNode(rulerView, std::string(entry.layerName) + "Tr", ui::kStretch,
                                                   {0, 0}, {0, 0})});
    main.mode1Panel = mode1Panel;
    main.mode1PanelMask = mode1PanelMask;

    // Dark strips lie under every mode's shaded panel; the white copies ride in the panels'
    // masks above it, so numbers over a panel read white and the others dark.
    RulerCanvas* rc = BuildRulerStrips(rulerView, *mode1PanelMask);
    rc->numbersLeftDarkParent->SetSiblingIndex(0);
    rc->numbersBottomDarkParent->SetSiblingIndex(0);
    rc->numbersTopDarkParent->SetSiblingIndex(0);
    rc->numbersWhiteTemplate = [](Node& parent) {
        const bool bottom = parent.Name().find("Bottom") != std::string::npos;
        return NumberTemplate(Tone::OnAccent, bottom ? StripSide::Bottom : StripSide::Top)(parent);
    };
    rc->numbersDarkTemplate = [](Node& parent) {
        const bool bottom = parent.Name().find("Bottom") != std::string::npos;
        return NumberTemplate(Tone::Ink, bottom ? StripSide::Bottom : StripSide::Top)(parent);
    };
}

// The unit switch above the mode buttons; it starts in the centimetre state.
void BuildUnitSwitch(Node& grid, HomeLayout& layout) {
    auto* image = ui::MakeImage(grid, "unitSwitch", {{0.5f, 1}, {0.5f, 1}, {0.5f, 0}}, {0, 14}, {160, 44},
                                Tone::Accent);
    Node* sw = image->GetNode();
    layout.unitSwitch = sw;
    auto* unit = sw->AddComponent<scale::ButtonInchCmScript>();
    unit->image = image;
    unit->buttonSprite = scale::ButtonInchCmScript::MakeSwitchArtwork(false);
    unit->buttonSpriteFlip = scale::ButtonInchCmScript::MakeSwitchArtwork(true);
    image->SetSprite(unit->buttonSprite);
    auto half = [&](const char* name, float pivotX, const char* text, platform::Paint color) {
        Node* n = ui::MakeNode(*sw, name, {{pivotX, 0}, {pivotX + 0.5f, 1}, {0.5f, 0.5f}}, {0, 0}, {0, 0});
        n->AddComponent<platform::Image>()->SetColor({0, 0, 0, 0});
        // To a screen reader the halves are the two choices of one "Unit" group.
        auto* choice = n->AddComponent<platform::AccessibleControl>();
        choice->groupKey = "saveWindow.unit";
        const bool inch = pivotX > 0;
        choice->checked = [inch] { return scale::RulerCanvas::isInch == inch; };
        auto* label = ui::MakeLabel(*n, "label", ui::kStretch, {0, 0}, {0, 0}, text, 18, color);
        label->SetBold(true);
        return std::pair{n->AddComponent<platform::Button>(), label};
    };
    auto [cmButton, cmLabel] = half("buttonCm", 0, "cm", Tone::OnAccent);
    auto [inchButton, inchLabel] = half("buttonInch", 0.5f, "in", Tone::Ink);
    unit->textCm = cmLabel;
    unit->textInch = inchLabel;
    Localize(cmLabel, "ruler.cm");
    Localize(inchLabel, "ruler.inch");
    cmButton->OnClick.Subscribe<&scale::ButtonInchCmScript::OnButtonCmClick>(unit);
    inchButton->OnClick.Subscribe<&scale::ButtonInchCmScript::OnButtonInchClick>(unit);
}

// The plain ruler's page: the mode buttons, the unit switch, settings and saved results.
void BuildHomePage(Node& canvasUI, MainController& main) {
    // The plain ruler's controls: mode buttons as a grid in the middle (HomeLayout fits
    // them between the strips).
    Node* adapt = ui::MakeNode(canvasUI, "mode1AdaptPanel", ui::kStretch, {0, 0}, {0, 0});
    main.mode1AdaptPanel = adapt;
    Node* grid = ui::MakeNode(*adapt, "modeButtons", ui::kCenter, {0, 20}, {300, 330});
    auto* layout = adapt->AddComponent<HomeLayout>();
    layout->grid = grid;
    // Placed here as the phone's layout has them; HomeLayout places them again for the screen.
    const std::vector<const modes::ModeEntry*> order = modes::HomeGridOrder();
    for (std::size_t i = 0; i < order.size(); ++i) {
        const modes::ModeEntry& entry = *order[i];
        const float col = (i % 2 == 0 ? -1.0f : 1.0f) * 68.0f;
        const float row = 110.0f - 110.0f * static_cast<float>(i / 2);
        const bool alone = i + 1 == order.size() && i % 2 == 0;  // a short last row is centred
        const Vec2 pos = alone ? Vec2{0, row} : Vec2{col, row};
        const int mode = modes::ModeNumber(entry.mode);
        auto* button = ui::MakeIconButton(*grid, entry.buttonName, ui::kCenter, pos, {128, 100}, entry.makeIcon(),
                                          entry.buttonText, [mode] {
                                              if (MainController::Current()) MainController::Current()->SetMode(mode);
                                          });
        LocalizeButtonLabel(button, entry.textKey);
        if (entry.dressHomeButton) entry.dressHomeButton(*button->GetNode());
        layout->modeButtons.push_back(button->GetNode());
    }
    BuildUnitSwitch(*grid, *layout);
    // Settings and saved results at the sides.
    layout->buttonSettings =
        ui::MakeRoundButton(*adapt, "buttonSettings", {{1, 0.5f}, {1, 0.5f}, {1, 0.5f}}, {-14, 20}, 56,
                            ui::IconKind::Settings, "ruler.button.settings", [] { OpenSettingsPage(); })
            ->GetNode();
    layout->buttonSavedResults =
        ui::MakeRoundButton(*adapt, "buttonSavedResults", {{0, 0.5f}, {0, 0.5f}, {0, 0.5f}}, {14, 20}, 56,
                            ui::IconKind::SavedResults, "ruler.button.savedResults", results::OpenSavedResultsPage)
            ->GetNode();
}

// Each mode's interface layer, filled with its controls and controller.
void BuildModePages(Node& canvasUI, MainController& main, Vec2 screen) {
    for (modes::ModeSlot& slot : main.slots)
        slot.adapt =
            ui::MakeNode(canvasUI, std::string(slot.entry->layerName) + "TrAdapt", ui::kStretch, {0, 0}, {0, 0});
    modes::PopulateModeViews(main, screen, [](int mode) { results::SaveWindowScript::Open(mode); });
}

// Over the main view: the first-run introduction, and the splash screen over that.
void BuildIntroduction(Node& canvasUI, AppOnboarding& onboarding) {
    onboarding.onboardingParent = ui::MakeNode(canvasUI, "OnboardingParent", ui::kStretch, {0, 0}, {0, 0});
    onboarding.onboardingTemplate = OnboardingTemplate();
    onboarding.loadingScreen = BuildSplash(canvasUI);
}

// Over everything: the on-screen log (hidden until toggled).
void BuildScreenLog(Node& canvasUI) {
    Node* logNode = ui::MakeNode(canvasUI, "ScreenLog", ui::kStretch, {0, 0}, {0, 0});
    auto* log = logNode->AddComponent<ui::ScreenLog>();
    auto* panel = ui::MakeImage(*logNode, "logView", {{0, 0}, {1, 0}, {0.5f, 0}}, {0, 90}, {-20, 260},
                                {0, 0, 0, 0.75f}, 10);
    panel->SetRaycastTarget(false);
    log->logView = panel->GetNode();
    log->text = ui::MakeLabel(*panel->GetNode(), "logText", ui::kStretch, {0, 0}, {-16, -12}, "", 11,
                              platform::Color{1, 1, 1, 1}, platform::TextAlign::BottomLeft);
    log->text->SetWrap(true);
    log->logView->SetActive(false);
}

// Over everything, last: the toasts.
void BuildToastLayer(Node& canvasUI) {
    Node* toastLayer = ui::MakeNode(canvasUI, "ToastLayer", ui::kStretch, {0, 0}, {0, 0});
    auto* view = toastLayer->AddComponent<ui::ToastView>();
    // Across the screen, two lines high: a long result name wraps inside the pill.
    view->background = ui::MakeImage(*toastLayer, "toast", {{0, 0}, {1, 0}, {0.5f, 0}}, {0, 110}, {-48, 64},
                                     Tone::Toast, 22);
    view->background->SetRaycastTarget(false);
    view->text = ui::MakeLabel(*view->background->GetNode(), "toastText", ui::kStretch, {0, 0}, {-32, -8}, "", 16,
                               Tone::OnToast);
    view->text->SetWrap(true);
    view->text->SetKeepsEnd(true);  // a long name gives way before the value after it
    view->background->GetNode()->SetActive(false);
}

}  // namespace

void BuildMainScene(platform::Scene& scene) {
    RulerCanvas::ResetStatics();
    Node& root = *scene.Root();
    const Vec2 screen{static_cast<float>(scene.ScreenWidth()), static_cast<float>(scene.ScreenHeight())};

    BuildStartUp(root);
    // Pixel-exact view: one layout unit is one screen pixel.
    Node* rulerView = root.CreateChild("RulerView");
    rulerView->MakeCanvas(1);
    MainController& main = BuildControllers(root);
    BuildRulerView(*rulerView, main);

    // Scaled interface view, its pages from the bottom up.
    Node* canvasUI = root.CreateChild("CanvasUI");
    canvasUI->MakeCanvas(platform::Display::UiScale());
    canvasUI->AddComponent<InterfaceCanvas>();
    main.canvasUI = canvasUI;
    BuildHomePage(*canvasUI, main);
    AddOverlayButton(*main.mode1AdaptPanel.get());
    BuildModePages(*canvasUI, main, screen);
    results::BuildResultsPages(main, *canvasUI);
    BuildShellPages(main, *canvasUI);
    // Over the plain ruler while the density is unknown; the introduction comes over it.
    scale::BuildDensityPage(*canvasUI);
    scale::BuildCardCalibrationPage(*canvasUI);
    BuildIntroduction(*canvasUI, *main.GetNode()->GetComponent<AppOnboarding>());
    // Over the splash: what the user must know about the data store, until dismissed.
    BuildStoreNotice(*canvasUI);
    BuildScreenLog(*canvasUI);
    BuildToastLayer(*canvasUI);
    // Added last, so it reads what the modes and the card page dragged this frame.
    main.GetNode()->AddComponent<modes::EdgeLoupe>();
}

void RegisterHarness() {
    ads::RegisterAdsHarness();
    RegisterAppHarness();
    platform::DumpSections::Register("notifications", platform::Notify::WriteDump);
    platform::DumpSections::Register("screenLog", [](platform::StateWriter& w) {
        w.BeginArray("screenLog");
        const std::string& log = ui::ScreenLog::log;
        for (std::size_t start = 0; start < log.size();) {
            const std::size_t end = log.find('\n', start);
            const std::string line = log.substr(start, end == std::string::npos ? std::string::npos : end - start);
            if (!line.empty()) w.Field("", line);
            if (end == std::string::npos) break;
            start = end + 1;
        }
        w.EndArray();
    });
    RegisterStoreNoticeDump();
}

}  // namespace ruler::app
