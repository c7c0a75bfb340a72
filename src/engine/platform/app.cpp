#include "engine/platform/app.h"

#include <SDL.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/log.h"

namespace eng {

namespace {

App* g_current = nullptr;

SDL_Window* win(void* w) {
  return static_cast<SDL_Window*>(w);
}

void* sdl_gl_proc(const char* name) {
  return SDL_GL_GetProcAddress(name);
}

Key map_key(SDL_Keycode k) {
  switch (k) {
    case SDLK_BACKSPACE:
      return Key::Backspace;
    case SDLK_DELETE:
      return Key::Delete;
    case SDLK_LEFT:
      return Key::Left;
    case SDLK_RIGHT:
      return Key::Right;
    case SDLK_UP:
      return Key::Up;
    case SDLK_DOWN:
      return Key::Down;
    case SDLK_HOME:
      return Key::Home;
    case SDLK_END:
      return Key::End;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return Key::Enter;
    case SDLK_ESCAPE:
      return Key::Escape;
    case SDLK_TAB:
      return Key::Tab;
    case SDLK_AC_BACK:
      return Key::Back;
    case SDLK_a:
      return Key::A;
    case SDLK_c:
      return Key::C;
    case SDLK_v:
      return Key::V;
    case SDLK_x:
      return Key::X;
    default:
      return Key::Unknown;
  }
}

// A frame takes and frees tens of megabytes of short-lived memory: the software rasteriser bins
// every triangle of the frame with its interpolants. By default glibc hands free pages at the top
// of the heap back to the kernel as soon as 128 KiB are free, so every frame faults the same
// memory in again: about 9,000 page faults a frame on the grass field, a third of its time. The
// process keeps up to 128 MiB of freed heap instead, and blocks up to 32 MiB come from the heap
// rather than from a mapping of their own (the default would grow to that limit by itself; setting
// the trim threshold stops it from growing, so it is set too).
void keep_freed_heap() {
#if defined(__GLIBC__)
  static bool done = false;
  if (done) return;
  done = true;
  mallopt(M_TRIM_THRESHOLD, 128 << 20);
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
#endif
}

}  // namespace

App::App() {}

App::~App() {
  close();
}

App* App::current() {
  return g_current;
}

GlProcLoader App::gl_loader() {
  return &sdl_gl_proc;
}

bool App::open(const AppConfig& config) {
  if (_window) return true;
  keep_freed_heap();
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    log_error(std::string("[platform] SDL_Init failed: ") + SDL_GetError());
    return false;
  }
  // Mouse and touch arrive separately; SDL's copies of one as the other are dropped below.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  SDL_Window* w =
      SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                       std::max(1, config.width), std::max(1, config.height), flags);
  if (!w) {
    log_error(std::string("[platform] window could not be created: ") + SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) {
    log_error(std::string("[platform] OpenGL ES 3.0 context could not be created: ") +
              SDL_GetError());
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    return false;
  }
  _window = w;
  _context = ctx;
  SDL_GL_MakeCurrent(w, ctx);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &_gl_major);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &_gl_minor);
  set_vsync(config.vsync);
  _max_fps = std::max(0, config.max_fps);
  _quit_requested = false;
  _last_counter = 0;
  _frames = 0;
  g_current = this;
  return true;
}

void App::close() {
  if (!_window) return;
  if (SDL_IsTextInputActive()) SDL_StopTextInput();
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(_context));
  SDL_DestroyWindow(win(_window));
  _context = nullptr;
  _window = nullptr;
  _fingers.clear();
  _finger_last.clear();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (g_current == this) g_current = nullptr;
}

glm::ivec2 App::window_size() const {
  int w = 0, h = 0;
  if (_window) SDL_GetWindowSize(win(_window), &w, &h);
  return {w, h};
}

glm::ivec2 App::drawable_size() const {
  int w = 0, h = 0;
  if (_window) SDL_GL_GetDrawableSize(win(_window), &w, &h);
  return {w, h};
}

void App::set_window_size(int w, int h) {
  if (_window) SDL_SetWindowSize(win(_window), std::max(1, w), std::max(1, h));
}

glm::ivec2 App::window_position() const {
  int x = 0, y = 0;
  if (_window) SDL_GetWindowPosition(win(_window), &x, &y);
  return {x, y};
}

void App::set_window_position(int x, int y) {
  if (_window) SDL_SetWindowPosition(win(_window), x, y);
}

void App::set_resizable(bool on) {
  if (_window) SDL_SetWindowResizable(win(_window), on ? SDL_TRUE : SDL_FALSE);
}

void App::set_title(const std::string& title) {
  if (_window) SDL_SetWindowTitle(win(_window), title.c_str());
}

IRect App::usable_display_area() const {
  int display = _window ? SDL_GetWindowDisplayIndex(win(_window)) : 0;
  if (display < 0) display = 0;
  SDL_Rect r{0, 0, 0, 0};
  if (SDL_GetDisplayUsableBounds(display, &r) != 0) {
    if (SDL_GetDisplayBounds(display, &r) != 0) {
      glm::ivec2 s = window_size();
      return {0, 0, s.x, s.y};
    }
  }
  return {r.x, r.y, r.w, r.h};
}

IRect App::safe_area() const {
  glm::ivec2 s = window_size();
  return {0, 0, s.x, s.y};
}

bool App::set_vsync(bool on) {
  if (!_window) {
    _vsync = on;
    return false;
  }
  bool ok = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
  _vsync = ok ? on : (SDL_GL_GetSwapInterval() != 0);
  return ok;
}

void App::run(const std::function<void(double)>& frame) {
  while (!_quit_requested) {
    pump_events();
    if (_quit_requested) break;
    double dt = next_frame_time();
    if (frame) frame(dt);
    swap();
  }
}

double App::next_frame_time() {
  uint64_t now = SDL_GetPerformanceCounter();
  double dt = 0.0;
  if (_last_counter != 0) dt = double(now - _last_counter) / double(SDL_GetPerformanceFrequency());
  _last_counter = now;
  return dt;
}

void App::swap() {
  if (_window) SDL_GL_SwapWindow(win(_window));
  ++_frames;
  if (_max_fps <= 0) {
    _frame_deadline = 0;
    return;
  }
  // Sleep until this frame's slot ends. The deadline advances by whole frames so the rate holds
  // on average; after a long stall it restarts from now instead of racing to catch up.
  const uint64_t freq = SDL_GetPerformanceFrequency();
  const uint64_t period = freq / uint64_t(_max_fps);
  uint64_t now = SDL_GetPerformanceCounter();
  if (_frame_deadline == 0 || now > _frame_deadline + period) _frame_deadline = now;
  _frame_deadline += period;
  if (_frame_deadline > now) {
    double wait = double(_frame_deadline - now) / double(freq);
    std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
}

void App::pump_events() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle_event(&e);
}

int App::finger_index(int64_t touch_id, int64_t finger_id, bool allocate) {
  FingerKey k{touch_id, finger_id};
  auto it = _fingers.find(k);
  if (it != _fingers.end()) return it->second;
  if (!allocate) return -1;
  // The lowest index not in use, so a lone finger is always 0.
  int idx = 0;
  for (;;) {
    bool used = false;
    for (auto& [key, v] : _fingers) used = used || v == idx;
    if (!used) break;
    ++idx;
  }
  _fingers[k] = idx;
  return idx;
}

void App::release_finger(int64_t touch_id, int64_t finger_id) {
  auto it = _fingers.find(FingerKey{touch_id, finger_id});
  if (it == _fingers.end()) return;
  _finger_last.erase(it->second);
  _fingers.erase(it);
}

void App::handle_event(const void* ev) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(ev);
  switch (e.type) {
    case SDL_QUIT:  // also what closing the single window sends
      close_requested.emit();
      if (_auto_accept_quit) _quit_requested = true;
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      app_paused.emit();
      break;
    case SDL_APP_DIDENTERFOREGROUND:
      app_resumed.emit();
      break;
    case SDL_WINDOWEVENT:
      switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          focus_gained.emit();
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          focus_lost.emit();
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED: {
          glm::ivec2 s = drawable_size();
          resized.emit(s.x, s.y);
          break;
        }
        default:
          break;
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
      bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (down == _mouse_down) break;
      _mouse_down = down;
      TouchEvent t;
      t.phase = down ? TouchPhase::Down : TouchPhase::Up;
      t.finger = 0;
      t.pos = {float(e.button.x), float(e.button.y)};
      _mouse_last = t.pos;
      touch.emit(t);
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      if (!_mouse_down) {  // no finger is down: only the interface's hover looks at this
        hover.emit(glm::vec2(float(e.motion.x), float(e.motion.y)));
        break;
      }
      TouchEvent t;
      t.phase = TouchPhase::Drag;
      t.finger = 0;
      t.pos = {float(e.motion.x), float(e.motion.y)};
      t.rel = t.pos - _mouse_last;
      _mouse_last = t.pos;
      touch.emit(t);
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;  // mouse copied as touch
      glm::ivec2 ws = window_size();
      glm::vec2 pos{e.tfinger.x * float(ws.x), e.tfinger.y * float(ws.y)};
      TouchEvent t;
      t.pos = pos;
      if (e.type == SDL_FINGERDOWN) {
        t.phase = TouchPhase::Down;
        t.finger = finger_index(e.tfinger.touchId, e.tfinger.fingerId, true);
        _finger_last[t.finger] = pos;
      } else {
        t.finger = finger_index(e.tfinger.touchId, e.tfinger.fingerId, false);
        if (t.finger < 0) break;  // a finger we never saw go down
        auto last = _finger_last.find(t.finger);
        t.rel = last != _finger_last.end() ? pos - last->second : glm::vec2(0.0f);
        _finger_last[t.finger] = pos;
        if (e.type == SDL_FINGERUP) {
          t.phase = TouchPhase::Up;
          release_finger(e.tfinger.touchId, e.tfinger.fingerId);
        } else {
          t.phase = TouchPhase::Drag;
        }
      }
      touch.emit(t);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      KeyEvent k;
      k.key = map_key(e.key.keysym.sym);
      if (k.key == Key::Unknown) break;
      k.down = e.type == SDL_KEYDOWN;
      k.repeat = e.key.repeat != 0;
      k.ctrl = (e.key.keysym.mod & KMOD_CTRL) != 0;
      k.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
      key.emit(k);
      break;
    }
    case SDL_TEXTINPUT:
      text_input.emit(std::string(e.text.text));
      break;
    case SDL_TEXTEDITING: {
      TextEditingEvent te;
      te.text = e.edit.text;
      te.start = e.edit.start;
      te.length = e.edit.length;
      text_editing.emit(te);
      break;
    }
    default:
      break;
  }
}

void App::start_text_input() {
  SDL_StartTextInput();
}

void App::stop_text_input() {
  SDL_StopTextInput();
}

bool App::text_input_active() const {
  return SDL_IsTextInputActive() == SDL_TRUE;
}

int App::screen_keyboard_height() const {
  // SDL 2 reports whether the on-screen keyboard shows but not its size; phones fill this in
  // from their native side. A desktop has no on-screen keyboard.
  return 0;
}

}  // namespace eng
