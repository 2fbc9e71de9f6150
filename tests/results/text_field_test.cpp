// The text input field under the window's real event mapping: a tap focuses it, typed and
// composed text arrive as the input method sends them, backspace removes whole characters,
// enter or a press elsewhere ends the edit, and only the focused field takes the text.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/runtime/input.h"
#include "platform/runtime/node.h"
#include "platform/runtime/scene.h"
#include "platform/drawing/text_field.h"
#include "platform/runtime/time.h"
#include "platform/drawing/ui_events.h"
#include "platform/drawing/widgets.h"
#include "platform/world/window.h"

namespace ruler::platform {
namespace {

// The fields are 160 by 40 around (100, 200) and (100, 100), so they cover x 20 to 180 and y 180
// to 220 or 80 to 120. A press at (350, 280) is inside the window but on neither.
constexpr int kW = 400, kH = 300;

// The type picks the union member: SDL_TEXTINPUT fills e.text, anything else is written as e.edit.
// Copying one byte less than the buffer into a zeroed event keeps the terminator, and a longer
// text would be cut.
SDL_Event TextEvent(Uint32 type, const char* utf8) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_TEXTINPUT) std::strncpy(e.text.text, utf8, sizeof e.text.text - 1);
    else std::strncpy(e.edit.text, utf8, sizeof e.edit.text - 1);
    return e;
}
SDL_Event KeyEvent(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

class TextFieldTest : public ::testing::Test {
protected:
    // Input and UiEvents keep state outside the fixture, so both are cleared before the scene is
    // installed.
    void SetUp() override {
        Input::Reset();
        UiEvents::Reset();
        UiEvents::Install(scene);
        {
            // The scope closes with this block, so both fields are fully wired before StartPending
            // runs.
            Scene::BuildScope build(scene);
            a = MakeField("fieldA", {100, 200});
            b = MakeField("fieldB", {100, 100});
        }
        scene.StartPending();
        // Only field a is recorded. An edit of b leaves changes and ends as they were.
        a->OnValueChanged.Subscribe(this, nullptr, [this](const std::string& t) { changes.push_back(t); });
        a->OnEndEdit.Subscribe(this, nullptr, [this](const std::string& t) { ends.push_back(t); });
    }
    // Runs while the scene still exists; the members are destroyed afterwards, so UiEvents lets go
    // of the scene first.
    void TearDown() override {
        Input::Reset();
        UiEvents::Reset();
    }
    TextField* MakeField(const char* name, Vec2 centre) {
        Node* n = scene.Root()->CreateChild(name);
        n->SetLayout({0, 0}, {0, 0}, {0.5f, 0.5f}, centre, {160, 40});
        n->AddComponent<Image>();
        n->AddComponent<Button>();
        Node* text = n->CreateChild("text");
        text->Stretch();
        Node* hint = n->CreateChild("placeholder");
        hint->Stretch();
        auto* field = n->AddComponent<TextField>();
        field->textComponent = Ref<Label>(text->AddComponent<Label>());
        field->placeholder = Ref<Label>(hint->AddComponent<Label>());
        field->placeholder->SetText("Name");
        return field;
    }
    // One frame of window events, the way the runner pumps them, then the scene's frame.
    void Events(std::initializer_list<SDL_Event> events) {
        // All events of one call fall into a single frame and are applied in order, before the
        // scene's frame runs.
        window->BeginInputFrame();
        for (const SDL_Event& e : events) window->ApplyEvent(e);
        window->EndInputFrame();
        Time::BeginFrame(1.0f / 60);
        scene.Frame();
    }
    // Sets Input directly instead of going through the window. Press and release take a frame
    // each, and the final Clear keeps the ended touch out of later frames.
    void Tap(Vec2 at) {
        Input::SetFrame({Touch{0, at, TouchPhase::Began}}, {}, false);
        scene.Frame();
        Input::SetFrame({Touch{0, at, TouchPhase::Ended}}, {}, false);
        scene.Frame();
        Input::Clear();
    }
    std::string Shown(const TextField* f) const { return f->textComponent->GetText(); }

    Scene scene{kW, kH};
    std::unique_ptr<Window> window = Window::CreateDetached(kW, kH);
    TextField* a = nullptr;
    TextField* b = nullptr;
    std::vector<std::string> changes, ends;
};

TEST_F(TextFieldTest, TypingReachesOnlyTheFocusedField) {
    Events({TextEvent(SDL_TEXTINPUT, "lost")});
    EXPECT_EQ(a->GetText(), "");
    Tap({100, 200});
    ASSERT_TRUE(a->IsFocused());
    // Two text events in one frame must both arrive. The result also has no "lost" in it, so text
    // typed without a focus is dropped, not kept for the next field focused.
    Events({TextEvent(SDL_TEXTINPUT, "Dé"), TextEvent(SDL_TEXTINPUT, "sk 日本")});
    EXPECT_EQ(a->GetText(), "Désk 日本");
    EXPECT_EQ(Shown(a), "Désk 日本");
    EXPECT_FALSE(a->placeholder->Enabled());
    // One change per text event, each carrying the whole text so far and not just the piece added.
    EXPECT_EQ(changes, (std::vector<std::string>{"Dé", "Désk 日本"}));
    // Tapping the other field moves the focus and ends this edit.
    Tap({100, 100});
    EXPECT_TRUE(b->IsFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"Désk 日本"});
    Events({TextEvent(SDL_TEXTINPUT, "x")});
    EXPECT_EQ(b->GetText(), "x");
    EXPECT_EQ(a->GetText(), "Désk 日本");
}

TEST_F(TextFieldTest, CompositionShowsUntilTheInputMethodCommits) {
    Tap({100, 200});
    Events({TextEvent(SDL_TEXTINPUT, "A ")});
    Events({TextEvent(SDL_TEXTEDITING, "に")});
    Events({TextEvent(SDL_TEXTEDITING, "にほ")});
    // The composition is only in the label: GetText keeps the committed "A " while the label reads
    // "A にほ". Each editing event replaces the one before, so "に" does not stay in front of "にほ".
    EXPECT_EQ(a->GetText(), "A ");
    EXPECT_EQ(Shown(a), "A にほ");
    // Backspace belongs to the input method while it composes.
    Events({KeyEvent(SDLK_BACKSPACE)});
    EXPECT_EQ(a->GetText(), "A ");
    // The input method empties its composition and commits in the same frame, so the label must
    // show "日本" once, with nothing left of "にほ".
    Events({TextEvent(SDL_TEXTEDITING, ""), TextEvent(SDL_TEXTINPUT, "日本")});
    EXPECT_EQ(a->GetText(), "A 日本");
    EXPECT_EQ(Shown(a), "A 日本");
    EXPECT_EQ(a->Composition(), "");
}

TEST_F(TextFieldTest, BackspaceRemovesWholeCharacters) {
    Tap({100, 200});
    // One character of each UTF-8 length: 1, 2, 3 and 4 bytes, 10 in all. Deleting from the end
    // leaves 6, 3, 1 and 0 bytes.
    Events({TextEvent(SDL_TEXTINPUT, "aé日😀")});
    const std::vector<std::string> after = {"aé日", "aé", "a", ""};
    for (const std::string& want : after) {
        // Marked as a repeat, so a held key deletes one character per event just as a fresh press
        // does.
        Events({KeyEvent(SDLK_BACKSPACE, true)});
        EXPECT_EQ(a->GetText(), want);
    }
    Events({KeyEvent(SDLK_BACKSPACE)});
    EXPECT_EQ(a->GetText(), "");
    EXPECT_TRUE(a->placeholder->Enabled());
    // Five continuation bytes with no lead byte. A UTF-8 character has at most four bytes, so one
    // deletion stops after four and leaves the fifth.
    a->SetText("bad\x80\x80\x80\x80\x80");
    a->DeleteBackward();
    EXPECT_EQ(a->GetText(), "bad\x80") << "stray continuation bytes go at most four at a time";
}

TEST_F(TextFieldTest, EnterOrAPressElsewhereEndsTheEdit) {
    Tap({100, 200});
    // The text comes before enter in the same frame, so the edit must end with "one" and not with
    // an empty text.
    Events({TextEvent(SDL_TEXTINPUT, "one"), KeyEvent(SDLK_RETURN)});
    EXPECT_FALSE(a->IsFocused());
    EXPECT_EQ(ends, std::vector<std::string>{"one"});
    Events({TextEvent(SDL_TEXTINPUT, "lost")});
    EXPECT_EQ(a->GetText(), "one");

    Tap({100, 200});
    Tap({350, 280});  // nothing there
    EXPECT_EQ(TextField::Focused(), nullptr);
    // The second edit changed nothing, yet its end is reported all the same.
    EXPECT_EQ(ends.size(), 2u);

    // Hiding a focused field ends its edit too.
    Tap({100, 200});
    // No frame runs between hiding and the checks, so the focus must go and the end must fire
    // within SetActive itself.
    a->GetNode()->SetActive(false);
    EXPECT_EQ(TextField::Focused(), nullptr);
    EXPECT_EQ(ends.size(), 3u);
}

TEST_F(TextFieldTest, TypedByAScriptFiresOneChangeAndOneEnd) {
    // No tap comes first: the call needs no focus and reports both the change and the end by
    // itself.
    a->SetTextAsTyped("Window");
    EXPECT_EQ(a->GetText(), "Window");
    EXPECT_EQ(Shown(a), "Window");
    EXPECT_EQ(changes, std::vector<std::string>{"Window"});
    EXPECT_EQ(ends, std::vector<std::string>{"Window"});
    a->SetText("quiet");
    EXPECT_EQ(changes.size(), 1u) << "a program's SetText is no edit";
}

// A platform's own editor (the browser's, under a soft keyboard) hands over its whole state:
// the text around the caret and what the input method composes there. A text is an edit
// only when it changed; a selection ends; a one-line field keeps one line.
TEST_F(TextFieldTest, AnEditorsStateBecomesTheFieldsTextCaretAndComposition) {
    Tap({100, 200});
    a->SetText("Desk");
    // Selected on purpose, so that the first case shows the editor's state clearing a selection.
    a->SelectAll();
    // The text is before + after, the caret is the byte length of before ("日本" gives 6), and the
    // label shows the composition between them. The cases build on each other: the second moves
    // the caret from 1 to 0 but leaves "B", so it is no change, and the fourth repeats the third.
    // In the last, newline and tab each become a space.
    struct Case {
        const char *before, *composition, *after;
        const char* text;
        std::size_t caret;
        const char* shown;
        bool isChange;
    } cases[] = {
        {"B", "", "", "B", 1, "B", true},
        {"", "にほ", "B", "B", 0, "にほB", false},
        {"日本", "", "B", "日本B", 6, "日本B", true},
        {"日本", "", "B", "日本B", 6, "日本B", false},
        {"a\nb", "", "\tc", "a b c", 3, "a b c", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + "|" + c.composition + "|" + c.after);
        changes.clear();
        a->ApplyEditorState(c.before, c.composition, c.after);
        EXPECT_EQ(a->GetText(), c.text);
        EXPECT_EQ(a->Caret(), c.caret);
        EXPECT_EQ(a->Composition(), c.composition);
        EXPECT_EQ(Shown(a), c.shown);
        EXPECT_FALSE(a->IsAllSelected());
        EXPECT_EQ(changes.size(), c.isChange ? 1u : 0u);
    }
    EXPECT_TRUE(a->IsFocused()) << "the editor's state is no end of the edit";
    EXPECT_TRUE(ends.empty());
}

}  // namespace
}  // namespace ruler::platform
