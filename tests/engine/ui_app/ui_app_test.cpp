// The window's touches and keys as the widget tree receives them.
// Covers: engine/ui_app/ui_app.cpp.
#include "engine/ui_app/ui_app.h"

#include <gtest/gtest.h>

namespace eng {
namespace {

TEST(AppEvents, PlatformTouchesAndKeysBecomeInterfaceEvents) {
  struct Case {
    TouchPhase phase;
    UiTouch::Type type;
  };
  for (Case c :
       {Case{TouchPhase::Down, UiTouch::Type::Press}, Case{TouchPhase::Drag, UiTouch::Type::Drag},
        Case{TouchPhase::Up, UiTouch::Type::Release}}) {
    TouchEvent e{c.phase, 2, {30, 40}, {1, -2}};
    UiTouch t = to_ui_touch(e);
    EXPECT_EQ(t.type, c.type);
    EXPECT_EQ(t.finger, 2);
    EXPECT_EQ(t.pos, glm::vec2(30, 40));
    EXPECT_EQ(t.relative, glm::vec2(1, -2));
  }
  KeyEvent k;
  k.key = Key::V;
  k.ctrl = true;
  UiKeyEvent u = to_ui_key(k);
  EXPECT_EQ(u.key, UiKey::V);
  EXPECT_TRUE(u.ctrl);
  k.key = Key::Back;  // not a text-editing key
  EXPECT_EQ(to_ui_key(k).key, UiKey::None);
}

}  // namespace
}  // namespace eng
