#pragma once
// The SDL application: one window with an OpenGL ES 3.0 context, the event pump, the frame loop
// with its frame cap, and the lifecycle and input signals. This folder is the only place that
// includes SDL; everything above sees the plain types declared here.
#include <cstdint>
#include <functional>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string>
#include <unordered_map>

#include "engine/core/signal.h"
#include "engine/platform/input.h"

namespace eng {

struct AppConfig {
  std::string title;  // the window title; the game passes its name
  int width = 1280;
  int height = 720;
  bool resizable = true;
  bool vsync = true;
  bool hidden = false;  // create the window without showing it (tools, tests)
  int max_fps = 0;      // 0: no cap beyond vsync
};

// A rectangle in pixels: x, y, w, h.
struct IRect {
  int x = 0, y = 0, w = 0, h = 0;
};

using GlProcLoader = void* (*)(const char* name);

class App {
 public:
  App();
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  // The application that is open, or nullptr.
  static App* current();

  // Opens the window and its GL context. False (with a log line) when SDL or GL is unavailable.
  bool open(const AppConfig& config);
  void close();
  bool is_open() const { return _window != nullptr; }

  // --- window -----------------------------------------------------------------------------
  glm::ivec2 window_size() const;    // logical window size
  glm::ivec2 drawable_size() const;  // pixels of the GL surface
  void set_window_size(int w, int h);
  glm::ivec2 window_position() const;
  void set_window_position(int x, int y);
  void set_resizable(bool on);
  void set_title(const std::string& title);
  IRect usable_display_area() const;  // desktop area without task bars, of the window's display
  // The part of the window not covered by notches or system bars; the whole window on a desktop.
  IRect safe_area() const;
  bool set_vsync(bool on);  // false when the driver refused
  bool vsync() const { return _vsync; }
  void set_max_fps(int fps) { _max_fps = fps < 0 ? 0 : fps; }
  int max_fps() const { return _max_fps; }

  // --- frame loop -----------------------------------------------------------------------------
  // Runs frames until quit() is called: pump events, call frame(dt), swap, sleep for the cap.
  void run(const std::function<void(double dt)>& frame);
  // The loop's pieces, for callers that drive frames themselves (tests, tools).
  void pump_events();
  double next_frame_time();  // seconds since the previous call (0 on the first)
  void swap();               // present and then wait out the frame cap
  void quit() { _quit_requested = true; }
  bool quit_requested() const { return _quit_requested; }
  uint64_t frames_drawn() const { return _frames; }
  // When true (the default) a close request also quits once its signal handlers have run.
  void set_auto_accept_quit(bool on) { _auto_accept_quit = on; }

  // --- lifecycle ------------------------------------------------------------------------------
  Signal<> app_paused;
  Signal<> app_resumed;
  Signal<> focus_lost;
  Signal<> focus_gained;
  Signal<> close_requested;
  Signal<int, int> resized;  // new drawable size in pixels

  // --- input ----------------------------------------------------------------------------------
  Signal<const TouchEvent&> touch;
  Signal<glm::vec2> hover;  // the mouse moving with no button held (desktop), window pixels
  Signal<const KeyEvent&> key;
  Signal<const std::string&> text_input;
  Signal<const TextEditingEvent&> text_editing;
  void start_text_input();
  void stop_text_input();
  bool text_input_active() const;
  // Height of the on-screen keyboard in window pixels; 0 when none is shown (always on desktop).
  int screen_keyboard_height() const;

  // Handles one SDL event (an opaque pointer to SDL_Event). Public so tests can push events.
  void handle_event(const void* sdl_event);

  // --- GL -------------------------------------------------------------------------------------
  static GlProcLoader gl_loader();
  // The renderer name of the GL context ("llvmpipe (LLVM ...)"), as the renderer layer reported
  // it once the context existed (set_gl_renderer); "" before.
  const std::string& gl_renderer() const { return _gl_renderer; }
  void set_gl_renderer(const std::string& name) { _gl_renderer = name; }
  int gl_major() const { return _gl_major; }
  int gl_minor() const { return _gl_minor; }

 private:
  int finger_index(int64_t touch_id, int64_t finger_id, bool allocate);
  void release_finger(int64_t touch_id, int64_t finger_id);

  void* _window = nullptr;   // SDL_Window*
  void* _context = nullptr;  // SDL_GLContext
  bool _vsync = true;
  int _max_fps = 0;
  bool _quit_requested = false;
  bool _auto_accept_quit = true;
  bool _mouse_down = false;
  glm::vec2 _mouse_last{0.0f};
  uint64_t _last_counter = 0;
  uint64_t _frame_deadline = 0;
  uint64_t _frames = 0;
  std::string _gl_renderer;
  int _gl_major = 0, _gl_minor = 0;
  // SDL finger ids mapped to small finger indices; touches start at 0 like the mouse.
  struct FingerKey {
    int64_t touch, finger;
    bool operator==(const FingerKey& o) const { return touch == o.touch && finger == o.finger; }
  };
  struct FingerHash {
    size_t operator()(const FingerKey& k) const {
      return std::hash<int64_t>()(k.touch * 31 + k.finger);
    }
  };
  std::unordered_map<FingerKey, int, FingerHash> _fingers;
  std::unordered_map<int, glm::vec2> _finger_last;
};

}  // namespace eng
