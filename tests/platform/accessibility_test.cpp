// The list of controls a screen reader is offered: which buttons are in it (the ones a press at
// their centre reaches), what names them (an icon's key in the running language, else the
// caption shown), radio choices, fields; and the language's direction.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "platform/drawing/accessibility.h"
#include "platform/drawing/text_field.h"
#include "platform/drawing/widgets.h"
#include "platform/runtime/scene.h"

using namespace ruler::platform;

namespace {

// The language and the lookUp function belong to Accessibility itself and not to a scene, so they
// are reset on both sides of a test to keep one test's settings out of the next.
class AccessibilityTest : public ::testing::Test {
protected:
    AccessibilityTest() : scene_(400, 800) { Accessibility::ResetForTests(); }
    ~AccessibilityTest() override { Accessibility::ResetForTests(); }

    // With the first three layout arguments at zero, r can be given directly as position and size
    // in the parent: a box at (10, 10) under the root is listed at (10, 10). The Image gives the
    // node a surface that a press can hit, and that can cover what was drawn before it.
    Node* Box(Node* parent, Rect r, const char* name) {
        Node* n = parent->CreateChild(name);
        n->SetLayout({0, 0}, {0, 0}, {0, 0}, {r.x, r.y}, {r.w, r.h});
        n->AddComponent<Image>();
        return n;
    }
    Button* MakeButton(Node* parent, Rect r, const char* name, const char* caption = nullptr) {
        Node* n = Box(parent, r, name);
        if (caption) {
            Node* text = n->CreateChild("label");
            text->Stretch();
            auto* l = text->AddComponent<Label>();
            l->SetText(caption);
            // The caption is stretched over the whole button, so as a press target it would catch
            // the press meant for the button beneath it.
            l->SetRaycastTarget(false);
        }
        return n->AddComponent<Button>();
    }
    std::map<std::string, AccessibleItem> Listed() {
        std::map<std::string, AccessibleItem> byName;
        // The key is the part of the id after its last slash. Without a slash rfind gives npos,
        // and adding 1 wraps to 0, so the whole id is kept. Two controls with the same node name
        // would overwrite each other here, so tests give them different names.
        for (auto& item : Accessibility::Controls(scene_)) byName[item.id.substr(item.id.rfind('/') + 1)] = item;
        return byName;
    }

    Scene scene_;
};

// Each button stands for one reason to be listed or left out, and they lie far enough apart not to
// disturb one another.
TEST_F(AccessibilityTest, ListsWhatAPressAtTheCentreReaches) {
    Node* root = scene_.Root();
    MakeButton(root, {10, 10, 100, 50}, "shown", "Segment");
    MakeButton(root, {10, 100, 100, 50}, "off")->SetInteractable(false);
    MakeButton(root, {10, 200, 100, 50}, "inactive")->GetNode()->SetActive(false);
    // The full button runs from x = 390 to 490 and its centre, 440, is off the 400 wide screen. It
    // is listed all the same, because what counts is the centre of the visible part, 390 to 400.
    MakeButton(root, {390, 300, 100, 50}, "halfOffScreen", "Edge");
    MakeButton(root, {500, 300, 100, 50}, "offScreen");
    Node* faded = root->CreateChild("faded");
    faded->Stretch();
    faded->SetOpacity(0);
    MakeButton(faded, {10, 400, 100, 50}, "inFadedGroup");
    MakeButton(root, {10, 500, 100, 50}, "covered");
    MakeButton(root, {200, 500, 100, 50}, "cornerCovered");
    // The centre of "covered" is (60, 525), inside this box. The centre of "cornerCovered" is
    // (250, 525), and the box on its corner ends at x = 220.
    Box(root, {0, 480, 150, 100}, "page");       // drawn later: over "covered"
    Box(root, {180, 530, 40, 40}, "cornerPage");  // over a corner only: the centre is free

    const auto listed = Listed();
    std::vector<std::string> names;
    for (const auto& [name, item] : listed) names.push_back(name);
    // The map sorts by name, so the expected list is alphabetical and not in the order the buttons
    // were made.
    EXPECT_EQ(names, (std::vector<std::string>{"cornerCovered", "halfOffScreen", "shown"}));
    const AccessibleItem& shown = listed.at("shown");
    EXPECT_EQ(shown.name, "Segment");
    EXPECT_EQ(shown.role, AccessibleRole::Button);
    EXPECT_EQ(shown.id, "shown");
    EXPECT_FLOAT_EQ(shown.rect.x, 10);
    EXPECT_FLOAT_EQ(shown.rect.y, 10);
    // Only the part on the screen: the mirror is placed and pressed there.
    const Rect edge = listed.at("halfOffScreen").rect;
    EXPECT_FLOAT_EQ(edge.x, 390);
    EXPECT_FLOAT_EQ(edge.w, 10);
    EXPECT_EQ(listed.at("cornerCovered").name, "cornerCovered");  // nothing better: its node's name
}

TEST_F(AccessibilityTest, IconsAreNamedInTheRunningLanguageAndRadiosSayTheirChoice) {
    Node* root = scene_.Root();
    Button* icon = MakeButton(root, {10, 10, 50, 50}, "buttonSettings");
    icon->GetNode()->AddComponent<AccessibleControl>()->nameKey = "settings";
    Button* captioned = MakeButton(root, {100, 10, 50, 50}, "buttonSave", "Save");
    captioned->GetNode()->AddComponent<AccessibleControl>()->nameKey = "missing";  // no text: the caption
    bool inch = false;
    for (auto [name, x, isInch] : {std::tuple{"buttonCm", 10.0f, false}, std::tuple{"buttonInch", 60.0f, true}}) {
        auto* about = MakeButton(root, {x, 100, 50, 40}, name, isInch ? "in" : "cm")->GetNode()->AddComponent<AccessibleControl>();
        about->groupKey = "unit";
        // isInch is copied because the callback outlives its turn of the loop, while inch is held
        // by reference so that changing it later changes both answers. One of the two radios is
        // therefore checked at any time.
        about->checked = [&inch, isInch = isInch] { return inch == isInch; };
    }
    std::string language = "en";
    // Reads language at every call, so listing the controls again is enough to get the new names.
    // An empty answer means there is no text for the key, and the button's caption is used
    // instead.
    Accessibility::lookUp = [&](std::string_view key) -> std::string {
        if (key == "settings") return language == "en" ? "Settings" : "Einstellungen";
        if (key == "unit") return language == "en" ? "Unit" : "Einheit";
        return {};
    };

    auto listed = Listed();
    EXPECT_EQ(listed.at("buttonSettings").name, "Settings");
    EXPECT_EQ(listed.at("buttonSave").name, "Save");
    EXPECT_EQ(listed.at("buttonCm").role, AccessibleRole::Radio);
    EXPECT_EQ(listed.at("buttonCm").group, "Unit");
    EXPECT_TRUE(listed.at("buttonCm").checked);
    EXPECT_FALSE(listed.at("buttonInch").checked);

    language = "de";
    inch = true;
    listed = Listed();
    EXPECT_EQ(listed.at("buttonSettings").name, "Einstellungen");
    EXPECT_EQ(listed.at("buttonInch").group, "Einheit");
    EXPECT_FALSE(listed.at("buttonCm").checked);
    EXPECT_TRUE(listed.at("buttonInch").checked);
}

// The texts are joined with a comma, without the inactive one and the bare arrow symbol. The inner
// button's text is left out as well, since that button is listed under its own name.
TEST_F(AccessibilityTest, ACaptionIsTheTextsThatSaySomethingLeavingOutInnerControls) {
    Button* card = MakeButton(scene_.Root(), {10, 10, 300, 100}, "languageCard", "Language");
    Node* value = card->GetNode()->CreateChild("value");
    value->AddComponent<Label>()->SetText("English");
    Node* hidden = card->GetNode()->CreateChild("hidden");
    hidden->AddComponent<Label>()->SetText("not shown");
    hidden->SetActive(false);
    Node* arrow = card->GetNode()->CreateChild("next");
    arrow->AddComponent<Label>()->SetText("\u203A");
    // Its place inside the card is clear of the card's centre at (160, 60). Over that point it
    // would take the press and the card would drop out of the list.
    MakeButton(card->GetNode(), {200, 10, 50, 50}, "previous", "\u2039");
    const auto listed = Listed();
    EXPECT_EQ(listed.at("languageCard").name, "Language, English");
    EXPECT_EQ(listed.at("previous").name, "\u2039") << "only a symbol: still better than nothing";
}

TEST_F(AccessibilityTest, FieldsAreListedWithTheirPlaceholderAndText) {
    Node* n = Box(scene_.Root(), {10, 10, 200, 40}, "inputField_Name");
    auto* field = n->AddComponent<TextField>();
    Node* hint = n->CreateChild("placeholder");
    auto* placeholder = hint->AddComponent<Label>();
    placeholder->SetText("Name");
    // The field takes its name from this label, while value holds only the typed text and stays
    // empty as long as there is none.
    field->placeholder = placeholder;
    const auto listed = Listed();
    // Checked first because at() throws for a missing key, which would hide the plain failure.
    ASSERT_EQ(listed.count("inputField_Name"), 1u);
    EXPECT_EQ(listed.at("inputField_Name").role, AccessibleRole::Field);
    EXPECT_EQ(listed.at("inputField_Name").name, "Name");
    EXPECT_EQ(listed.at("inputField_Name").value, "");
}

TEST_F(AccessibilityTest, TheLanguageSaysItsDirection) {
    const struct {
        const char* tag;
        bool rightToLeft;
    } cases[] = {{"ar", true}, {"he", true}, {"en", false}, {"pt", false}, {"zh-Hant", false}, {"ja", false}, {"und", false}};
    for (const auto& c : cases) {
        Accessibility::SetLanguage(c.tag);
        EXPECT_EQ(Accessibility::Language(), c.tag);
        EXPECT_EQ(Accessibility::RightToLeft(), c.rightToLeft) << c.tag;
    }
}

}  // namespace
