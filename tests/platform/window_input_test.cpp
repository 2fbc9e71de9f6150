// Window events to the per-frame input snapshot, fed as synthetic SDL events: finger ids,
// phases, taps shorter than a frame, the back key, bottom-left coordinates. The last test
// opens a real window and is skipped where there is no display.
#include <gtest/gtest.h>

#include <SDL.h>

#include <vector>

#include "platform/runtime/input.h"
#include "platform/drawing/renderer.h"
#include "platform/runtime/scene.h"
#include "platform/drawing/widgets.h"
#include "platform/world/window.h"

using namespace ruler::platform;

namespace {
// Turns lists of synthetic SDL events into input frames through a window created detached from any
// display, then checks what Input publishes. Frame opens an input frame, applies the events in
// order and closes it; the touches, mouse state and back key read afterwards belong to that frame.
// The window carries fingers and buttons over from one frame to the next, so the calls within a
// test build on each other. Sizes are small and unequal, so swapped axes would show.
constexpr int kW = 200, kH = 100;

// SDL gives finger positions as fractions of the window, 0 to 1 from the top left. The touch
// device id only has to differ from SDL_MOUSE_TOUCHID, whose fingers are ignored.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float fx, float fy) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 7;
    e.tfinger.fingerId = id;
    e.tfinger.x = fx;
    e.tfinger.y = fy;
    return e;
}
// SDL_Event is a union, so the member filled in must be the one that belongs to the type. Mouse
// positions are whole pixels from the top left.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.which = which;
        e.motion.x = x;
        e.motion.y = y;
    } else {
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
    }
    return e;
}
SDL_Event Key(SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}

class WindowInput : public ::testing::Test {
protected:
    // Input is shared by the process, so it is cleared on both sides of a test; the window is new
    // each time.
    WindowInput() : window_(Window::CreateDetached(kW, kH)) { Input::Reset(); }
    ~WindowInput() override { Input::Reset(); }

    // One frame with these events; returns the published touch list.
    const std::vector<Touch>& Frame(std::initializer_list<SDL_Event> events = {}) {
        // Events count only between these two calls, and the touch list is read after the second.
        // The reference returned is to Input's own list, so compare it before the next Frame.
        window_->BeginInputFrame();
        for (const SDL_Event& e : events) window_->ApplyEvent(e);
        window_->EndInputFrame();
        return Input::Touches();
    }
    struct T {
        int id;
        TouchPhase phase;
        friend bool operator==(const T&, const T&) = default;
    };
    // Drops positions but keeps the list's order, which the tests compare too.
    static std::vector<T> Phases(const std::vector<Touch>& touches) {
        std::vector<T> out;
        for (const auto& t : touches) out.push_back({t.fingerId, t.phase});
        return out;
    }

    std::unique_ptr<Window> window_;
};

using P = TouchPhase;

TEST_F(WindowInput, FingersGetTheSmallestFreeIdAndKeepItForTheirLife) {
    EXPECT_EQ(Phases(Frame({Finger(SDL_FINGERDOWN, 1001, 0.1f, 0.1f), Finger(SDL_FINGERDOWN, 2002, 0.2f, 0.2f)})),
              (std::vector<T>{{0, P::Began}, {1, P::Began}}));
    EXPECT_EQ(Phases(Frame({Finger(SDL_FINGERMOTION, 2002, 0.3f, 0.3f)})),
              (std::vector<T>{{0, P::Stationary}, {1, P::Moved}}));
    // The first finger lifts; its id stays taken while it reports Ended, so a finger landing
    // in the same frame gets the next free one.
    EXPECT_EQ(Phases(Frame({Finger(SDL_FINGERUP, 1001, 0.1f, 0.1f), Finger(SDL_FINGERDOWN, 3003, 0.5f, 0.5f)})),
              (std::vector<T>{{0, P::Ended}, {1, P::Stationary}, {2, P::Began}}));
    // Once gone, id 0 is free again.
    EXPECT_EQ(Phases(Frame({Finger(SDL_FINGERDOWN, 4004, 0.6f, 0.6f)})),
              (std::vector<T>{{1, P::Stationary}, {2, P::Stationary}, {0, P::Began}}));
    // The list stays in order of landing, not of id: the finger that reused id 0 came last and is
    // still last.
    EXPECT_EQ(Phases(Frame({Finger(SDL_FINGERUP, 2002, 0, 0), Finger(SDL_FINGERUP, 3003, 0, 0),
                            Finger(SDL_FINGERUP, 4004, 0, 0)})),
              (std::vector<T>{{1, P::Ended}, {2, P::Ended}, {0, P::Ended}}));
    EXPECT_TRUE(Frame().empty());
    // Events for fingers that are not down, and fingers of the mouse's touch device, are ignored.
    SDL_Event fromMouse = Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f);
    fromMouse.tfinger.touchId = SDL_MOUSE_TOUCHID;
    EXPECT_TRUE(
        Frame({Finger(SDL_FINGERMOTION, 9, 0.1f, 0.1f), Finger(SDL_FINGERUP, 9, 0.1f, 0.1f), fromMouse}).empty());
}

TEST_F(WindowInput, ATapInsideOneFrameIsNotLost) {
    // A finger that lands and lifts in one frame reports Began now, and its Ended is held back
    // until the next frame. The mouse button below does the same with down and up.
    EXPECT_EQ(Phases(Frame({Finger(SDL_FINGERDOWN, 5, 0.5f, 0.5f), Finger(SDL_FINGERUP, 5, 0.5f, 0.5f)})),
              (std::vector<T>{{0, P::Began}}));
    EXPECT_EQ(Phases(Frame()), (std::vector<T>{{0, P::Ended}}));
    EXPECT_TRUE(Frame().empty());

    auto pointer = [] {
        const PointerState p = Input::RawMouse();
        return std::vector<bool>{p.down, p.held, p.up};
    };
    Frame({Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), Mouse(SDL_MOUSEBUTTONUP, 10, 10)});
    EXPECT_EQ(pointer(), (std::vector<bool>{true, true, false}));
    Frame();
    EXPECT_EQ(pointer(), (std::vector<bool>{false, false, true}));
    Frame();
    EXPECT_EQ(pointer(), (std::vector<bool>{false, false, false}));
    // An ordinary click over several frames.
    Frame({Mouse(SDL_MOUSEBUTTONDOWN, 10, 10)});
    EXPECT_EQ(pointer(), (std::vector<bool>{true, true, false}));
    Frame({Mouse(SDL_MOUSEMOTION, 12, 10)});
    EXPECT_EQ(pointer(), (std::vector<bool>{false, true, false}));
    Frame({Mouse(SDL_MOUSEBUTTONUP, 12, 10)});
    EXPECT_EQ(pointer(), (std::vector<bool>{false, false, true}));
}

TEST_F(WindowInput, PositionsAreBottomLeftPixels) {
    struct Case {
        SDL_Event event;
        Vec2 want;
    } cases[] = {
        {Mouse(SDL_MOUSEMOTION, 0, 0), {0.5f, kH - 0.5f}},            // top-left pixel's centre
        {Mouse(SDL_MOUSEMOTION, kW - 1, kH - 1), {kW - 0.5f, 0.5f}},  // bottom-right pixel
        {Mouse(SDL_MOUSEBUTTONDOWN, 20, 30), {20.5f, kH - 30.5f}},
        {Finger(SDL_FINGERDOWN, 1, 0.25f, 0.25f), {0.25f * kW, 0.75f * kH}},
        {Finger(SDL_FINGERDOWN, 2, 0, 1), {0, 0}},
    };
    for (const auto& c : cases) {
        Input::Reset();
        Frame({c.event});
        // The window is shared by the cases and Input::Reset does not lift its fingers, so finger
        // 1 may still be listed when finger 2 lands; the newest touch is at the back. A mouse
        // position is moved to the pixel's centre, so y 30 becomes 100 - 30.5 = 69.5, while a
        // finger's fraction is just scaled: 0.25 gives x 50 and y 75.
        const Vec2 got = c.event.type == SDL_FINGERDOWN ? Input::Touches().back().position : Input::RawMouse().position;
        EXPECT_FLOAT_EQ(got.x, c.want.x) << c.event.type;
        EXPECT_FLOAT_EQ(got.y, c.want.y) << c.event.type;
    }
    // The mouse that SDL would make from a touch is not a second pointer.
    Input::Reset();
    Frame({Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_TOUCH_MOUSEID)});
    EXPECT_FALSE(Input::RawMouse().down);
}

TEST_F(WindowInput, EscapeIsTheBackKeyForOneFrameAndOtherEventsReachTheHook) {
    std::vector<Uint32> seen;
    window_->extraEventHandler = [&](const SDL_Event& e) { seen.push_back(e.type); };
    Frame({Key(SDLK_ESCAPE)});
    EXPECT_TRUE(Input::BackKeyDown());
    Frame();
    EXPECT_FALSE(Input::BackKeyDown());
    // A phone's back button (and the browser's back action, delivered as one) is the same key.
    Frame({Key(SDLK_AC_BACK)});
    EXPECT_TRUE(Input::BackKeyDown());
    // A page that answers it takes it; the frame remembers that it was taken, not the next.
    EXPECT_FALSE(Input::BackKeyTaken());
    EXPECT_TRUE(Input::TakeBackKey());
    EXPECT_FALSE(Input::BackKeyDown());
    EXPECT_TRUE(Input::BackKeyTaken());
    Frame();
    EXPECT_FALSE(Input::BackKeyTaken());
    EXPECT_FALSE(Input::TakeBackKey()) << "no back key to take";
    EXPECT_FALSE(Input::BackKeyTaken());
    Frame({Key(SDLK_ESCAPE, true), Key(SDLK_a)});
    EXPECT_FALSE(Input::BackKeyDown());
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    Frame({text});
    EXPECT_EQ(seen, (std::vector<Uint32>{SDL_KEYDOWN, SDL_KEYDOWN, SDL_KEYDOWN, SDL_KEYDOWN, SDL_TEXTINPUT}));
}

TEST_F(WindowInput, ResizeAndQuit) {
    SDL_Event resize{};
    resize.type = SDL_WINDOWEVENT;
    resize.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    resize.window.data1 = 300;
    resize.window.data2 = 500;
    EXPECT_FALSE(window_->WasResized());
    Frame({resize});
    EXPECT_TRUE(window_->WasResized());
    // WasResized clears its flag when read, so one resize is reported once.
    EXPECT_FALSE(window_->WasResized());
    EXPECT_EQ(window_->Width(), 300);
    EXPECT_EQ(window_->Height(), 500);
    Frame({Mouse(SDL_MOUSEMOTION, 0, 0)});
    // The flip uses the new height: 500 - 0.5.
    EXPECT_FLOAT_EQ(Input::RawMouse().position.y, 499.5f);

    EXPECT_EQ(window_->QueryDensity(), std::nullopt);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    // The quit is remembered by the window and reported by the next PumpEvents.
    window_->ApplyEvent(quit);
    EXPECT_FALSE(window_->PumpEvents());
}

// The browser's page asks for a size after every resize of the page, whose canvas SDL may
// have cleared even where the size stayed: the window then counts as exposed once, so the
// loop draws it whole.
TEST_F(WindowInput, ARequestedSizeRedrawsTheWholeWindowOnce) {
    EXPECT_TRUE(window_->PumpEvents());
    EXPECT_FALSE(window_->WasExposed());
    Window::RequestSize(kW, kH);
    EXPECT_TRUE(window_->PumpEvents());
    EXPECT_TRUE(window_->WasExposed());
    EXPECT_FALSE(window_->WasExposed());
    EXPECT_TRUE(window_->PumpEvents());
    EXPECT_FALSE(window_->WasExposed());
}

// Needs a display (run under xvfb-run for this one); skipped otherwise.
TEST(WindowOnDisplay, OpensDrawsAndReportsSizes) {
    auto window = Window::Open(160, 120, "test");
    if (!window) GTEST_SKIP() << "no display";
    EXPECT_GT(window->Width(), 0);
    EXPECT_GT(window->Height(), 0);
    // Even a real display may not report a density, so only a value that is present is checked.
    if (auto d = window->QueryDensity()) {
        EXPECT_GT(d->xdpi, 0);
        EXPECT_GT(d->ydpi, 0);
    }
    EXPECT_TRUE(window->PumpEvents());
    {
        // The inner block ends the renderer's life before that of the window whose handle it uses.
        auto renderer = Renderer::CreateForWindow(window->Handle());
        ASSERT_NE(renderer, nullptr);
        Scene scene(window->Width(), window->Height());
        Node* box = scene.Root()->CreateChild("box");
        box->SetLayout({0, 0}, {0, 0}, {0, 0}, {0, 0}, {10, 10});
        box->AddComponent<Image>()->SetColor({1, 0, 0, 1});
        renderer->Render(scene);
        // Pixels are read before Present, since a back buffer's contents are not guaranteed
        // afterwards. The point (5, 5) is the middle of the 10 x 10 box in the corner.
        const auto px = renderer->ReadPixels();
        EXPECT_EQ(px.At(5, 5), (std::array<std::uint8_t, 4>{255, 0, 0, 255}));
        renderer->Present();
    }
}

}  // namespace
