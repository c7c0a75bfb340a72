// The window's event handling: touches (with the mouse as finger 0), lifecycle and text.
#include "engine/platform/app.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/platform/os.h"

using namespace eng;

namespace {

// One App with a hidden 200 by 100 window serves the whole fixture, while gtest builds a new
// fixture object for each test. So got and id start fresh, but whatever a test changes on the App,
// such as its size or a quit request, is still there for the next one.
class AppTest : public ::testing::Test {
 protected:
  static App& app() {
    // The static is filled on the first call and the App is never deleted. The result of open is
    // not looked at here; SetUp asks is_open instead.
    static App* a = [] {
      auto* x = new App();
      AppConfig c;
      c.width = 200;
      c.height = 100;
      c.hidden = true;
      x->open(c);
      return x;
    }();
    return *a;
  }
  void SetUp() override {
    // GTEST_SKIP returns from SetUp and skips the test body, but gtest still calls TearDown, so
    // the disconnect there needs the same guard.
    if (!app().is_open()) GTEST_SKIP() << "no window";
    id = app().touch.connect(nullptr, [this](const TouchEvent& e) { got.push_back(e); });
  }
  void TearDown() override {
    // The slot captures this fixture object; left connected, the shared App would call it after
    // the object is gone.
    if (app().is_open()) app().touch.disconnect(id);
  }
  void send(const SDL_Event& e) { app().handle_event(&e); }
  // SDL puts SDL_TOUCH_MOUSEID in which when it derives a mouse event from a touch; the default 0
  // passes for a real mouse.
  SDL_Event mouse_button(bool down, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                         Uint32 which = 0) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.button = button;
    e.button.which = which;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  SDL_Event mouse_move(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
  // SDL gives finger positions as fractions of the window, not pixels. The default touch id
  // differs from SDL_MOUSE_TOUCHID, so the event counts as a real touch.
  SDL_Event finger(Uint32 type, SDL_FingerID f, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = f;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  std::vector<TouchEvent> got;
  int id = 0;
};

}  // namespace

TEST_F(AppTest, LeftMouseArrivesAsFingerZeroWithDragMovement) {
  std::vector<glm::vec2> hovers;
  const int hover_id = app().hover.connect(nullptr, [&](glm::vec2 p) { hovers.push_back(p); });
  send(mouse_move(5, 5));  // hovering: no touch, only a hover
  send(mouse_button(true, 10, 20));
  send(mouse_move(14, 17));
  send(mouse_move(20, 17));
  send(mouse_button(false, 20, 17));
  send(mouse_button(true, 1, 1, SDL_BUTTON_RIGHT));  // other buttons are not touches
  // Four of the six events count: the first move is a hover and the right button is dropped.
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0].phase, TouchPhase::Down);
  EXPECT_EQ(got[0].finger, 0);
  EXPECT_EQ(got[0].pos, glm::vec2(10, 20));
  EXPECT_EQ(got[1].phase, TouchPhase::Drag);
  // Movement is measured from the previous position: (14, 17) minus (10, 20) is (4, -3), and the
  // next move adds (6, 0).
  EXPECT_EQ(got[1].rel, glm::vec2(4, -3));
  EXPECT_EQ(got[2].rel, glm::vec2(6, 0));
  EXPECT_EQ(got[3].phase, TouchPhase::Up);
  EXPECT_EQ(got[3].pos, glm::vec2(20, 17));
  app().hover.disconnect(hover_id);
  ASSERT_EQ(hovers.size(), 1u);  // moves with the button held are drags, not hovers
  EXPECT_EQ(hovers[0], glm::vec2(5, 5));
}

// SDL can report one press both as mouse and as touch, marking the derived event with these ids.
// Letting the copies through would deliver the same press twice.
TEST_F(AppTest, SyntheticCopiesOfTouchAndMouseAreDropped) {
  send(mouse_button(true, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID));
  send(mouse_move(12, 12, SDL_TOUCH_MOUSEID));
  send(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID));
  EXPECT_TRUE(got.empty());
}

TEST_F(AppTest, FingersGetTheLowestFreeIndexAndWindowPixels) {
  send(finger(SDL_FINGERDOWN, 100, 0.5f, 0.5f));
  send(finger(SDL_FINGERDOWN, 200, 0.25f, 0.5f));
  // On the 200 by 100 window the step from (0.25, 0.5) to (0.3, 0.6) is 0.05 * 200 by 0.1 * 100,
  // so 10 pixels each way.
  send(finger(SDL_FINGERMOTION, 200, 0.3f, 0.6f));
  send(finger(SDL_FINGERUP, 100, 0.5f, 0.5f));
  send(finger(SDL_FINGERDOWN, 300, 0.1f, 0.1f));    // takes the freed index 0
  send(finger(SDL_FINGERMOTION, 999, 0.1f, 0.1f));  // never went down: ignored
  send(finger(SDL_FINGERUP, 200, 0.3f, 0.6f));
  send(finger(SDL_FINGERUP, 300, 0.1f, 0.1f));
  // Eight events give seven touches, as finger 999 has no Down. The last three are 300 down, 200
  // up and 300 up, so no index stays taken on the shared App.
  ASSERT_EQ(got.size(), 7u);
  EXPECT_EQ(got[0].finger, 0);
  EXPECT_EQ(got[0].pos, glm::vec2(100, 50));
  EXPECT_EQ(got[1].finger, 1);
  EXPECT_EQ(got[2].finger, 1);
  EXPECT_EQ(got[2].phase, TouchPhase::Drag);
  EXPECT_NEAR(got[2].rel.x, 10.0f, 1e-3f);
  EXPECT_NEAR(got[2].rel.y, 10.0f, 1e-3f);
  EXPECT_EQ(got[3].phase, TouchPhase::Up);
  EXPECT_EQ(got[3].finger, 0);
  EXPECT_EQ(got[4].finger, 0);
  EXPECT_EQ(got[5].finger, 1);
  EXPECT_EQ(got[6].finger, 0);
}

TEST_F(AppTest, LifecycleEventsBecomeSignalsAndCloseQuits) {
  int paused = 0, resumed = 0, lost = 0, gained = 0, close = 0;
  app().app_paused.connect(nullptr, [&] { ++paused; });
  app().app_resumed.connect(nullptr, [&] { ++resumed; });
  app().focus_lost.connect(nullptr, [&] { ++lost; });
  app().focus_gained.connect(nullptr, [&] { ++gained; });
  int cid = app().close_requested.connect(nullptr, [&] { ++close; });
  SDL_Event e{};
  e.type = SDL_APP_WILLENTERBACKGROUND;
  send(e);
  e.type = SDL_APP_DIDENTERFOREGROUND;
  send(e);
  e = SDL_Event{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  send(e);
  e.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  send(e);
  EXPECT_EQ(paused, 1);
  EXPECT_EQ(resumed, 1);
  EXPECT_EQ(lost, 1);
  EXPECT_EQ(gained, 1);

  // The refusing half runs first because nothing in this test clears quit_requested once it is
  // true. The signal fires in both modes; the setting decides only whether the quit request is
  // recorded.
  app().set_auto_accept_quit(false);
  e = SDL_Event{};
  e.type = SDL_QUIT;
  send(e);
  EXPECT_EQ(close, 1);
  EXPECT_FALSE(app().quit_requested());  // the game decides
  app().set_auto_accept_quit(true);
  send(e);
  EXPECT_EQ(close, 2);
  EXPECT_TRUE(app().quit_requested());
  app().close_requested.disconnect(cid);
}

TEST_F(AppTest, TextInputAndEditingArriveAsText) {
  std::string text;
  TextEditingEvent edit;
  int a = app().text_input.connect(nullptr, [&](const std::string& s) { text += s; });
  int b = app().text_editing.connect(nullptr, [&](const TextEditingEvent& e) { edit = e; });
  app().start_text_input();
  EXPECT_TRUE(app().text_input_active());
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strcpy(e.text.text, "ğü");
  send(e);
  // The members of SDL_Event share one union, so the event is cleared before it is filled as
  // another kind.
  e = SDL_Event{};
  e.type = SDL_TEXTEDITING;
  std::strcpy(e.edit.text, "ka");
  e.edit.start = 1;
  e.edit.length = 0;
  send(e);
  app().stop_text_input();
  EXPECT_FALSE(app().text_input_active());
  EXPECT_EQ(text, "ğü");
  EXPECT_EQ(edit.text, "ka");
  EXPECT_EQ(edit.start, 1);
  app().text_input.disconnect(a);
  app().text_editing.disconnect(b);
}

TEST_F(AppTest, WindowControlsAndGlContext) {
  EXPECT_EQ(app().window_size(), glm::ivec2(200, 100));
  // The new size outlives this test, as the App is shared. Tests that count on 200 by 100 pixels,
  // such as the finger positions, stand before this one.
  app().set_window_size(320, 240);
  EXPECT_EQ(app().window_size(), glm::ivec2(320, 240));
  IRect area = app().usable_display_area();
  EXPECT_GT(area.w, 0);
  EXPECT_GT(area.h, 0);
  EXPECT_GE(app().gl_major(), 3);
  app().set_gl_renderer("llvmpipe");
  EXPECT_EQ(gl_renderer_name(), "llvmpipe");
  EXPECT_NE(App::gl_loader()("glDrawArrays"), nullptr);
  EXPECT_TRUE(set_clipboard_text("leaf"));
  EXPECT_EQ(clipboard_text(), "leaf");
}
