// Localised labels: how the text is built, when it refreshes, and how the subscription to
// locale changes lives and ends.
#include "locale/locale_component.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "locale/locales_api.h"
#include "platform/world/prefs.h"
#include "platform/runtime/scene.h"
#include "platform/runtime/text.h"
#include "platform/drawing/widgets.h"

namespace ruler::locale {
namespace {

using platform::Label;
using platform::Node;
using platform::Prefs;
using platform::Scene;
using platform::Text;

const std::string kKeys = "code\nruler.cm\nunit.label\ngreeting\ncaps\n";
const std::string kEn = "10\ncm\nUnit\nhello world\nsave to USB drive\n";
// The greeting and caps lines are empty here, so under this locale those keys would show the
// English text.
const std::string kDe = "15\nZentimeter\nEinheit\n\n\n";
// The greeting has both a dotted "i" and a dotless "ı", so its capitals differ between Turkish and
// English case rules.
const std::string kTr = "37\nsantim\nbirim\nistanbul ılık\n\n";

class LocaleComponentTest : public ::testing::Test {
protected:
    // The tables are only handed over here. Each test calls Initialize itself, so a test can
    // create a label before anything is loaded. System language 42 matches none of the codes 10,
    // 15 and 37, so the first run settles on locale 0, English.
    void SetUp() override {
        Prefs::OpenInMemory();
        LocalesAPI::ResetForTests();
        LocalesAPI::SetSystemLanguageOverride(42);
        // The text locale outlives a single test, so the old name is read before it is replaced
        // and TearDown puts it back.
        previousTextLocale_ = Text::LocaleName();
        Text::SetLocaleForTests("en_US");
        LocalesAPI::SetAssets(kKeys, {kEn, kDe, kTr});
    }
    void TearDown() override {
        LocalesAPI::ResetForTests();
        Text::SetLocaleForTests(previousTextLocale_);
    }

    // A label node with a localised text component, set up by `configure` before Awake.
    template <class C = LocaleComponent, class F>
    C* MakeLabel(const char* name, F configure, const char* sceneText = "scene text") {
        // The build scope ends when this function returns, after `configure` has filled in the
        // fields. The label's first refresh therefore sees the final key and flags, and callers
        // can check the text straight away.
        Scene::BuildScope build(scene);
        Node* node = scene.Root()->CreateChild(name);
        node->AddComponent<Label>()->SetText(sceneText);
        C* c = node->AddComponent<C>();
        configure(*c);
        return c;
    }
    // Needs a Label on the component's own node; for a node without one, read LocalizedText()
    // instead.
    static std::string TextOf(const LocaleComponent* c) { return c->GetNode()->GetComponent<Label>()->GetText(); }

    // As a fixture member the scene is destroyed after TearDown, so its labels still exist when
    // LocalesAPI is reset.
    Scene scene{1080, 2400};

private:
    std::string previousTextLocale_;
};

TEST_F(LocaleComponentTest, TextIsBuiltFromKeyPrefixAndPostfix) {
    LocalesAPI::Initialize();
    struct Case {
        const char* name;
        std::string key, prefix;
        bool prefixIsKey, prefixSpace;
        std::string postfix;
        bool postfixIsKey, postfixSpace;
        const char* expected;
    };
    // The flags say whether a part is a key to look up and whether a space joins it to the text.
    // In the second case "unit.label" becomes "Unit", a space follows, then "cm". The empty
    // postfix also asks for a space but gets none, so the result is "Unit cm" with nothing
    // trailing. The fourth case checks the same for an empty prefix.
    const Case cases[] = {
        {"unit with full stop", "ruler.cm", "", false, false, ".", false, false, "cm."},
        {"key prefix with space, empty postfix with space", "ruler.cm", "unit.label", true, true, "", false, true,
         "Unit cm"},
        {"literal prefix without space", "ruler.cm", "(", false, false, ")", false, false, "(cm)"},
        {"key postfix with space", "unit.label", "", false, true, "ruler.cm", true, true, "Unit cm"},
        {"absent key keeps prefix and postfix", "nope", "[", false, false, "]", false, false, "[*null*]"},
        {"absent prefix key", "ruler.cm", "nope", true, true, "", false, false, "*null* cm"},
    };
    for (const Case& c : cases) {
        LocaleComponent* lc = MakeLabel(c.name, [&](LocaleComponent& l) {
            l.key = c.key;
            l.prefix = c.prefix;
            l.prefixIsKey = c.prefixIsKey;
            l.prefixSpace = c.prefixSpace;
            l.postfix = c.postfix;
            l.postfixIsKey = c.postfixIsKey;
            l.postfixSpace = c.postfixSpace;
        });
        // The label and the component's own string are compared separately, since a refresh has to
        // bring both to the same text.
        EXPECT_EQ(TextOf(lc), c.expected) << c.name;
        EXPECT_EQ(lc->LocalizedText(), c.expected) << c.name;
    }
}

TEST_F(LocaleComponentTest, LabelsFollowEveryLocaleChange) {
    LocalesAPI::Initialize();
    LocaleComponent* unit = MakeLabel("unit", [](LocaleComponent& l) {
        l.key = "ruler.cm";
        l.postfix = ".";
    });
    // The list starts with the text from creation, before any switch.
    std::vector<std::string> seen{TextOf(unit)};
    for (int i = 0; i < 3; ++i) {
        LocalesAPI::SetNextLocale();
        seen.push_back(TextOf(unit));
    }
    // Three steps over three files go 0, 1, 2 and back to 0. The literal postfix "." is added
    // again at each refresh and doesn't pile up.
    EXPECT_EQ(seen, (std::vector<std::string>{"cm.", "Zentimeter.", "santim.", "cm."}));
}

TEST_F(LocaleComponentTest, CaseFollowsTheRunningLocale) {
    LocalesAPI::Initialize();
    struct Case {
        const char* name;
        const char* textLocale;
        int locale;
        const char* key;
        bool upper, title;
        const char* expected;
    };
    // Title case raises first letters and leaves the rest of a word alone, so "save to USB drive"
    // becomes "Save To USB Drive" and not "Usb". The Turkish rows need "i" to become "İ" and "ı"
    // to become "I".
    const Case cases[] = {
        {"upper", "en_US", 0, "greeting", true, false, "HELLO WORLD"},
        {"upper wins over title", "en_US", 0, "greeting", true, true, "HELLO WORLD"},
        {"title", "en_US", 0, "greeting", false, true, "Hello World"},
        {"title keeps all-capital words", "en_US", 0, "caps", false, true, "Save To USB Drive"},
        {"Turkish upper", "tr_TR", 2, "greeting", true, false, "İSTANBUL ILIK"},
        {"Turkish title", "tr_TR", 2, "greeting", false, true, "İstanbul Ilık"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two separate settings matter: the text locale decides how letters are capitalised, and
        // the LocalesAPI index decides which words are shown. Both are set before the label is
        // made, because its text is built on creation.
        Text::SetLocaleForTests(c.textLocale);
        LocalesAPI::Setlocale(c.locale);
        LocaleComponent* lc = MakeLabel(c.name, [&](LocaleComponent& l) {
            l.key = c.key;
            l.isUpperCase = c.upper;
            l.isTitleCase = c.title;
        });
        EXPECT_EQ(TextOf(lc), c.expected);
    }
}

TEST_F(LocaleComponentTest, LabelMadeBeforeLoadingKeepsSceneTextThenFillsItself) {
    LocaleComponent* lc = MakeLabel("early", [](LocaleComponent& l) { l.key = "ruler.cm"; });
    // Runs the start hook as well, so the subscription count below also covers a repeated attempt
    // to subscribe.
    scene.StartPending();
    EXPECT_EQ(TextOf(lc), "scene text");
    EXPECT_EQ(lc->ValueId(), -2) << "no lookup before the tables load";
    EXPECT_EQ(LocalesAPI::OnLocaled.Count(), 1u) << "subscribed once, though three hooks ran";

    // Loading raises OnLocaled, which is how the waiting label gets its text without being
    // touched. Its id moves from -2, not looked up yet, to 1, the line of "ruler.cm"; an absent
    // key would give -1.
    LocalesAPI::Initialize();
    EXPECT_EQ(TextOf(lc), "cm");
    EXPECT_EQ(lc->ValueId(), 1);
}

TEST_F(LocaleComponentTest, WithoutEventsTheLabelWaitsForEnableOrADirectRefresh) {
    LocalesAPI::Initialize();
    LocaleComponent* lc = MakeLabel("quiet", [](LocaleComponent& l) {
        l.key = "ruler.cm";
        l.localeOnEvent = false;
    });
    EXPECT_EQ(LocalesAPI::OnLocaled.Count(), 0u);
    // The current locale is now 1, but with no subscription the label keeps the text from its
    // creation.
    LocalesAPI::SetNextLocale();
    EXPECT_EQ(TextOf(lc), "cm");
    // Switching the node off and on runs the enable hook, which refreshes the text even without
    // events.
    lc->GetNode()->SetActive(false);
    lc->GetNode()->SetActive(true);
    EXPECT_EQ(TextOf(lc), "Zentimeter");
    LocalesAPI::SetNextLocale();
    lc->DoLocale();
    EXPECT_EQ(TextOf(lc), "santim");
}

TEST_F(LocaleComponentTest, DisabledLabelStaysSubscribedAndDestroyedOneIsRemoved) {
    LocalesAPI::Initialize();
    LocaleComponent* lc = MakeLabel("label", [](LocaleComponent& l) { l.key = "ruler.cm"; });
    // Taken now because `lc` can't be used to reach the label once it has been destroyed.
    Label* label = lc->GetNode()->GetComponent<Label>();
    lc->SetEnabled(false);
    LocalesAPI::SetNextLocale();
    EXPECT_EQ(label->GetText(), "Zentimeter") << "disabling does not unsubscribe";

    // Only the component goes; the node and its Label stay, so the text can still be read. The
    // next step moves to locale 2, and a handler left behind would have written "santim".
    lc->Destroy();
    EXPECT_EQ(LocalesAPI::OnLocaled.Count(), 0u);
    LocalesAPI::SetNextLocale();
    EXPECT_EQ(label->GetText(), "Zentimeter");
}

// A label whose refresh destroys another label or itself, as a page closing on a language
// change would: the destroyed ones are not called again, the rest all refresh.
class DestroyingLabel : public LocaleComponent {
public:
    // Not owned, and null until the test has made all the labels.
    Node* victim = nullptr;
    void DoLocale() override {
        // The text is refreshed first because the victim may be this label's own node; nothing
        // here touches the object after the destruction.
        LocaleComponent::DoLocale();
        // Limited to locale 1, so creation at locale 0 destroys nothing, and the later step to
        // locale 2 doesn't follow a pointer to a node that is already gone.
        if (victim && LocalesAPI::currentLocale == 1) victim->Destroy();
    }
};

TEST_F(LocaleComponentTest, HandlersMayDestroyLabelsDuringALocaleChange) {
    LocalesAPI::Initialize();
    auto setKey = [](LocaleComponent& l) { l.key = "ruler.cm"; };
    // Creation order is the order in which the handlers are called, so the second label is
    // destroyed before its turn and the third during its own.
    auto* first = MakeLabel<DestroyingLabel>("first", setKey);
    LocaleComponent* second = MakeLabel("second", setKey);
    auto* third = MakeLabel<DestroyingLabel>("third", setKey);
    LocaleComponent* fourth = MakeLabel("fourth", setKey);
    first->victim = second->GetNode();
    third->victim = third->GetNode();
    // A Ref turns false when its target is destroyed, which a plain pointer couldn't show.
    const platform::Ref<Label> secondLabel(second->GetNode()->GetComponent<Label>());

    LocalesAPI::SetNextLocale();
    EXPECT_FALSE(secondLabel) << "destroyed before its turn";
    EXPECT_EQ(TextOf(fourth), "Zentimeter") << "later handlers still run";
    // Four labels subscribed, and the second and third were removed during the change.
    EXPECT_EQ(LocalesAPI::OnLocaled.Count(), 2u);
    scene.EndOfFrame();
    LocalesAPI::SetNextLocale();
    EXPECT_EQ(TextOf(first), "santim");
}

TEST_F(LocaleComponentTest, TargetsAndKeyAreResolvedAtRefreshTime) {
    LocalesAPI::Initialize();
    Node* other = scene.Root()->CreateChild("rich");
    Label* rich = other->AddComponent<Label>();
    LocaleComponent* lc = MakeLabel("label", [&](LocaleComponent& l) {
        l.key = "ruler.cm";
        l.richTextComponent = rich;
    });
    EXPECT_EQ(TextOf(lc), "cm") << "the label on the same node is taken";
    EXPECT_EQ(rich->GetText(), "cm");

    // Assigning the key changes nothing by itself; the next refresh looks it up again, and the id
    // goes from 1 to 2.
    lc->key = "unit.label";
    LocalesAPI::SetNextLocale();
    EXPECT_EQ(TextOf(lc), "Einheit");
    EXPECT_EQ(lc->ValueId(), 2);

    // This component is added without a build scope and gets its key afterwards, so DoLocale is
    // called by hand to read it.
    auto* orphan = scene.Root()->CreateChild("bare")->AddComponent<LocaleComponent>();
    orphan->key = "ruler.cm";
    orphan->DoLocale();
    EXPECT_EQ(orphan->LocalizedText(), "Zentimeter") << "no label anywhere is fine";
}

}  // namespace
}  // namespace ruler::locale
