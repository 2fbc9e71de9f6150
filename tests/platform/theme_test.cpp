/*
 * Checks the colours of each look, how the current look is chosen, and how the desktop's own
 * preference is read. The palette tests measure contrast ratios between tones. The theme tests go
 * from a chosen or stored name, or the system's look, to the look in force, and on to the colours
 * that widgets show. The last tests feed fixed text to the parsers that recognise a dark desktop.
 * Theme and Prefs are shared by the whole process, so the tests that change the look reset it
 * first, and most of them do so again at the end.
 */
#include "platform/drawing/theme.h"
#include "platform/harness/stored_theme.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/drawing/paint.h"
#include "platform/drawing/widgets.h"
#include "platform/runtime/node.h"
#include "platform/world/prefs.h"
#include "platform/world/system_look.h"

namespace ruler::platform {
namespace {

// The ratio is (lighter luminance + 0.05) / (darker luminance + 0.05), so white on black gives
// 1.05 / 0.05 = 21. The grey 118/255 has a luminance of about 0.181, and 1.05 / 0.231 gives 4.54.
TEST(PaletteTest, ContrastRatioFollowsTheWcagFormula) {
    struct Case {
        Color a, b;
        double want;
    };
    const Case cases[] = {
        {{0, 0, 0, 1}, {1, 1, 1, 1}, 21.0},
        {{1, 1, 1, 1}, {0, 0, 0, 1}, 21.0},                  // either order
        {{0.5f, 0.5f, 0.5f, 1}, {0.5f, 0.5f, 0.5f, 1}, 1.0},
        {{118 / 255.0f, 118 / 255.0f, 118 / 255.0f, 1}, {1, 1, 1, 1}, 4.54},  // the classic #767676 on white
    };
    for (const Case& c : cases) EXPECT_NEAR(ContrastRatio(c.a, c.b), c.want, 0.01);
}

// Every text the interface draws, on every background it is drawn on, reads at the look's
// least ratio: 7:1 in high contrast, 4.5:1 in dark.
TEST(PaletteTest, EveryTextPairReadsAtItsLooksLeastRatio) {
    struct Case {
        Look look;
        double least;
    };
    for (const Case c : {Case{Look::Contrast, 7.0}, Case{Look::Dark, 4.5}}) {
        const Palette& p = Theme::PaletteOf(c.look);
        for (const TonePair pair : TextPairs()) {
            const double ratio = ContrastRatio(p.Of(pair.text), p.Of(pair.background));
            // A failure prints the tones as numbers, which are their positions in the Tone
            // enumeration.
            EXPECT_GE(ratio, c.least) << Theme::NameOf(c.look) << ": tone " << static_cast<int>(pair.text) << " on tone "
                                      << static_cast<int>(pair.background) << " is " << ratio << ":1";
        }
    }
}

// The focus ring is drawn in the accent around controls on the face and on cards: it must
// stand out from both (3:1 is the least for a control's outline; high contrast asks 7:1).
TEST(PaletteTest, FocusRingStandsOutInEveryLook) {
    for (Look look : {Look::Light, Look::Dark, Look::Contrast}) {
        const Palette& p = Theme::PaletteOf(look);
        const double least = look == Look::Contrast ? 7.0 : 3.0;
        for (Tone behind : {Tone::Face, Tone::Card})
            EXPECT_GE(ContrastRatio(p.Of(Tone::Accent), p.Of(behind)), least) << Theme::NameOf(look);
    }
}

TEST(ThemeTest, ChoiceOfALookOrTheSystem) {
    Theme::Reset();
    EXPECT_EQ(Theme::Current(), Look::Light);  // nothing asked yet: light
    EXPECT_TRUE(Theme::FollowsSystem());

    // The system's look is remembered even while a chosen look hides it: Light arrives below while
    // contrast is in force, and shows once "system" is set again.
    Theme::SetSystemLook(Look::Dark);
    EXPECT_EQ(Theme::Current(), Look::Dark) << "following the system";
    EXPECT_TRUE(Theme::Set("contrast"));
    EXPECT_FALSE(Theme::FollowsSystem());
    Theme::SetSystemLook(Look::Light);
    EXPECT_EQ(Theme::Current(), Look::Contrast) << "a chosen look ignores the system";
    EXPECT_TRUE(Theme::Set("system"));
    EXPECT_EQ(Theme::Current(), Look::Light) << "back to the system's latest look";

    // Names must match exactly, in case and without stray spaces. A refused name changes neither
    // the look nor whether the system is followed.
    for (const char* bad : {"", "Dark", "sepia", "dark "}) {
        EXPECT_FALSE(Theme::Set(bad)) << bad;
        EXPECT_EQ(Theme::Current(), Look::Light) << bad;
        EXPECT_TRUE(Theme::FollowsSystem()) << bad;
    }
}

TEST(ThemeTest, StoredChoiceIsAppliedAndAnUnknownOneFollowsTheSystem) {
    Prefs::OpenInMemory();
    struct Case {
        const char* stored;  // nullptr: no key
        Look want;
        bool followsSystem;
    };
    // The unknown word "neon" must give the same result as no key at all. In the "dark" row the
    // look equals the system's, so the last column alone tells a chosen look from a followed one.
    const Case cases[] = {
        {nullptr, Look::Dark, true}, {"system", Look::Dark, true},      {"light", Look::Light, false},
        {"dark", Look::Dark, false}, {"contrast", Look::Contrast, false}, {"neon", Look::Dark, true},
    };
    for (const Case& c : cases) {
        Theme::Reset();
        // Starting from a chosen contrast look shows that applying the stored choice also undoes
        // an earlier one. The system is dark because Light is what a reset theme shows, and would
        // not prove that the system was followed.
        Theme::Set("contrast");  // whatever was shown before
        Theme::SetSystemLook(Look::Dark);
        // The key of the previous row is still stored, and the row without a key needs it gone.
        Prefs::DeleteKey("theme");
        if (c.stored) Prefs::SetString("theme", c.stored);
        ApplyStoredTheme();
        EXPECT_EQ(Theme::Current(), c.want) << (c.stored ? c.stored : "(none)");
        EXPECT_EQ(Theme::FollowsSystem(), c.followsSystem) << (c.stored ? c.stored : "(none)");
    }
    Prefs::Close();
    Theme::Reset();
}

// An element painted with a tone shows the current look's colour of it, and a change of look
// asks for a new frame; a colour given outright stays as it is.
TEST(ThemeTest, TonedElementsFollowTheLookAndOutrightColoursStay) {
    Theme::Reset();
    Node root("root");
    auto* toned = root.CreateChild("toned")->AddComponent<Label>();
    toned->SetColor(Tone::Ink);
    auto* faint = root.CreateChild("faint")->AddComponent<Image>();
    // The second argument multiplies the alpha of the tone's colour rather than replacing it, as
    // the expected value below does.
    faint->SetColor(Paint(Tone::Accent, 0.3f));
    auto* fixed = root.CreateChild("fixed")->AddComponent<Image>();
    const Color gold{0.98f, 0.73f, 0.13f, 1};
    fixed->SetColor(gold);

    // Light comes last because the theme starts there after the reset; as the first step it would
    // be no change, and the count would not rise.
    for (Look look : {Look::Dark, Look::Contrast, Look::Light}) {
        const unsigned long long before = Node::ChangeCount();
        Theme::Set(Theme::NameOf(look));
        EXPECT_GT(Node::ChangeCount(), before) << Theme::NameOf(look);
        const Palette& p = Theme::PaletteOf(look);
        EXPECT_EQ(toned->GetColor(), p.Of(Tone::Ink));
        Color accent = p.Of(Tone::Accent);
        accent.a *= 0.3f;
        EXPECT_EQ(faint->GetColor(), accent);
        EXPECT_EQ(fixed->GetColor(), gold);
    }
    // The loop ended on light, so this sets the look already in force.
    const unsigned long long before = Node::ChangeCount();
    Theme::Set("light");
    EXPECT_EQ(Node::ChangeCount(), before) << "the same look again draws nothing new";
    Theme::Reset();
}

TEST(SystemLookTest, ReadsThePortalsReplies) {
    struct Case {
        const char* reply;
        std::optional<unsigned> want;
    };
    // An answer of 0 must stay distinct from no answer, hence the optional. A reply whose type is
    // not an unsigned number, or which has the type but no digits, gives nothing.
    const Case cases[] = {
        {"(<<uint32 1>>,)", 1u},      // gdbus, Read
        {"(<uint32 2>,)", 2u},        // gdbus, ReadOne
        {"v v u 1", 1u},              // busctl, Read
        {"v u 0", 0u},                // busctl, ReadOne
        {"", std::nullopt},           // no answer
        {"Error: GDBus.Error:org.freedesktop.DBus.Error.ServiceUnknown", std::nullopt},
        {"(<<uint32 >>,)", std::nullopt},
        {"v s \"dark\"", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(SystemLook::PortalNumber(c.reply), c.want) << c.reply;
}

TEST(SystemLookTest, TellsDarkGtkThemesAndSettings) {
    // Dark is recognised as an ending after '-' or ':', in either case, with or without quotes and
    // a trailing newline. The word alone, or as the start of a longer one, does not count.
    for (const char* dark : {"'prefer-dark'", "'Adwaita-dark'", "Adwaita:dark", "\"Yaru-Dark\"\n"})
        EXPECT_TRUE(SystemLook::NamesDark(dark)) << dark;
    for (const char* light : {"'default'", "'prefer-light'", "'Adwaita'", "", "'Darkish'", "dark"})
        EXPECT_FALSE(SystemLook::NamesDark(light)) << light;

    struct Case {
        const char* ini;
        bool dark;
    };
    // Either key is enough to prefer dark, and spaces around '=' are allowed. A line without '='
    // is read as no preference.
    const Case cases[] = {
        {"[Settings]\ngtk-application-prefer-dark-theme=1\n", true},
        {"[Settings]\ngtk-application-prefer-dark-theme = true\n", true},
        {"[Settings]\ngtk-theme-name=Arc-Dark\n", true},
        {"[Settings]\ngtk-application-prefer-dark-theme=0\ngtk-theme-name=Adwaita\n", false},
        {"", false},
        {"gtk-theme-name", false},
    };
    for (const Case& c : cases) EXPECT_EQ(SystemLook::SettingsIniPrefersDark(c.ini), c.dark) << c.ini;
}

}  // namespace
}  // namespace ruler::platform
