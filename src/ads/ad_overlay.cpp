/*
 * Keeps the on-screen ad nodes in step with the simulated network by asking it what is showing,
 * with no ad state of its own. The network's present hook finds or builds the overlay in the
 * current scene; from then on the hook, both per-frame updates and the close button run the same
 * Sync. Ensure calls Build before handing the overlay out, because Sync returns early while its
 * node references are unset. Build makes the nodes once and leaves them hidden; Sync fills, shows
 * and hides them, using Layout for the full-screen page and placing the banner itself.
 */
#include "ads/ad_overlay.h"

#include <algorithm>
#include <cmath>

#include "platform/simulated/adsdk.h"
#include "platform/runtime/node.h"
#include "platform/runtime/scene.h"
#include "platform/drawing/accessibility.h"
#include "platform/drawing/widgets.h"

namespace ruler::ads {
namespace adsdk = platform::adsdk;
using platform::Color;
using platform::Label;
using platform::Node;
using platform::Vec2;

namespace {
constexpr const char* kOverlayName = "adOverlay";

Label* AddLabel(Node* node, const char* text, Color color) {
    auto* label = node->AddComponent<Label>();
    label->SetText(text);
    label->SetColor(color);
    label->SetAlign(platform::TextAlign::Center);
    return label;
}
}  // namespace

void AdOverlay::Install() {
    adsdk::AdNetwork::SetPresentHook([] {
        if (platform::Scene* scene = platform::Scene::Current()) Ensure(*scene)->Sync();
    });
}

AdOverlay* AdOverlay::Ensure(platform::Scene& scene) {
    // A child that is no longer alive can still carry this name, so it is passed over and a new
    // overlay is built.
    for (const auto& child : scene.Root()->Children())
        if (child->Name() == kOverlayName && child->IsAlive())
            if (auto* overlay = child->GetComponent<AdOverlay>()) return overlay;
    Node* node = scene.Root()->CreateChild(kOverlayName);
    node->Stretch();
    auto* overlay = node->AddComponent<AdOverlay>();
    overlay->Build();
    return overlay;
}

void AdOverlay::Build() {
    Node* root = GetNode();
    screen_ = root->CreateChild("adScreen");
    screen_->Stretch();
    screen_->AddComponent<platform::Image>()->SetColor({0.08f, 0.09f, 0.12f, 1});  // takes every press

    // Must stay the first child of screen_: Layout reaches the title through Children().front(),
    // not through a field. The labels of the close button and the banner are found the same way.
    Node* title = screen_->CreateChild("adTitle");
    AddLabel(title, "Test ad", {1, 1, 1, 1})->SetBold(true);
    format_ = screen_->CreateChild("adFormat");
    AddLabel(format_.get(), "", {0.75f, 0.78f, 0.85f, 1})->SetWrap(true);

    closeButton_ = screen_->CreateChild("adCloseButton");
    closeButton_->AddComponent<platform::Image>()->SetColor({0.95f, 0.95f, 0.95f, 1});
    closeButton_->AddComponent<platform::AccessibleControl>()->nameKey = "ruler.button.close";  // not "×"
    closeButton_->AddComponent<platform::Button>()->Bind([this] {
        adsdk::AdNetwork::CloseOpenAd();
        // Hides the page within this press instead of at the next update.
        Sync();
    });
    Node* cross = closeButton_->CreateChild("adCloseLabel");
    cross->Stretch();
    AddLabel(cross, "\u00d7", {0.1f, 0.1f, 0.1f, 1});

    banner_ = root->CreateChild("adBanner");
    banner_->AddComponent<platform::Image>()->SetColor({0.85f, 0.88f, 0.95f, 1});
    Node* bannerText = banner_->CreateChild("adBannerLabel");
    bannerText->Stretch();
    AddLabel(bannerText, "Test banner", {0.1f, 0.1f, 0.2f, 1});

    screen_->SetActive(false);
    banner_->SetActive(false);
}

void AdOverlay::Layout() {
    platform::Scene* scene = GetScene();
    Node* screen = screen_.get();
    Node* format = format_.get();
    Node* closeButton = closeButton_.get();
    if (!scene || !screen || !format || !closeButton) return;
    // The stored size starts at 0 x 0, so the first ad gets laid out. Sync calls this only while a
    // full-screen ad is open, so a resize between ads is picked up when the next one opens.
    if (scene->ScreenWidth() == laidOutWidth_ && scene->ScreenHeight() == laidOutHeight_) return;
    laidOutWidth_ = scene->ScreenWidth();
    laidOutHeight_ = scene->ScreenHeight();
    const float w = static_cast<float>(laidOutWidth_), h = static_cast<float>(laidOutHeight_);
    const float unit = std::min(w, h);
    // On a 1080 x 1920 screen unit is 1080, so the button is 130 (129.6 rounded) and its margin 43
    // (43.2 rounded); the shorter side gives the same sizes in either orientation.
    const float side = std::round(unit * 0.12f), margin = std::round(unit * 0.04f);
    closeButton->SetLayout({1, 1}, {1, 1}, {1, 1}, {-margin, -margin}, {side, side});
    closeButton->Children().front()->GetComponent<Label>()->SetFontSize(static_cast<int>(side * 0.7f));
    Node* title = screen->Children().front().get();
    title->SetLayout({0, 0.5f}, {1, 0.5f}, {0.5f, 0}, {0, unit * 0.02f}, {0, unit * 0.12f});
    title->GetComponent<Label>()->SetFontSize(static_cast<int>(unit * 0.08f));
    format->SetLayout({0, 0.5f}, {1, 0.5f}, {0.5f, 1}, {0, 0}, {-2 * margin, unit * 0.2f});
    format->GetComponent<Label>()->SetFontSize(static_cast<int>(unit * 0.035f));
}

void AdOverlay::Sync() {
    Node* screen = screen_.get();
    Node* format = format_.get();
    Node* bannerNode = banner_.get();
    if (!screen || !format || !bannerNode) return;
    const std::optional<adsdk::OpenAdInfo> open = adsdk::AdNetwork::OpenFullScreenAd();
    if (open) {
        Layout();
        const char* kind = open->format == adsdk::AdFormat::Rewarded ? "Rewarded" : "Interstitial";
        format->GetComponent<Label>()->SetText(std::string(kind) + "\n" + open->adUnitId);
        // Nodes added to the root later come after the overlay, so an open ad moves it back to the
        // end. At index 4 of 5 children it is already last and nothing is reordered.
        if (GetNode()->SiblingIndex() + 1 != static_cast<int>(GetNode()->Parent()->Children().size()))
            GetNode()->SetAsLastSibling();
    }
    screen->SetActive(open.has_value());

    const std::optional<adsdk::BannerInfo> banner = adsdk::AdNetwork::VisibleBanner();
    if (banner) {
        const float w = GetScene() ? static_cast<float>(GetScene()->ScreenWidth()) : 320.0f;
        // Stretches the banner to full width in its own proportions: 320 x 50 on a 1080 wide
        // screen gives 168.75, rounded to 169.
        const float height = std::round(w * static_cast<float>(banner->size.height) / static_cast<float>(banner->size.width));
        const bool top = banner->position == adsdk::AdPosition::Top;
        bannerNode->SetLayout({0, top ? 1.0f : 0.0f}, {1, top ? 1.0f : 0.0f}, {0.5f, top ? 1.0f : 0.0f}, {0, 0},
                              {0, height});
        bannerNode->Children().front()->GetComponent<Label>()->SetFontSize(static_cast<int>(height * 0.35f));
    }
    bannerNode->SetActive(banner.has_value());
}

}  // namespace ruler::ads
