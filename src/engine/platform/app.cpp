#include "engine/platform/app.h"

#include <SDL.h>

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
  if (window_) return true;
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
  window_ = w;
  context_ = ctx;
  SDL_GL_MakeCurrent(w, ctx);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, &gl_major_);
  SDL_GL_GetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, &gl_minor_);
  set_vsync(config.vsync);
  max_fps_ = std::max(0, config.max_fps);
  quit_requested_ = false;
  last_counter_ = 0;
  frames_ = 0;
  g_current = this;
  return true;
}

void App::close() {
  if (!window_) return;
  if (SDL_IsTextInputActive()) SDL_StopTextInput();
  SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  SDL_DestroyWindow(win(window_));
  context_ = nullptr;
  window_ = nullptr;
  fingers_.clear();
  finger_last_.clear();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  if (g_current == this) g_current = nullptr;
}

glm::ivec2 App::window_size() const {
  int w = 0, h = 0;
  if (window_) SDL_GetWindowSize(win(window_), &w, &h);
  return {w, h};
}

glm::ivec2 App::drawable_size() const {
  int w = 0, h = 0;
  if (window_) SDL_GL_GetDrawableSize(win(window_), &w, &h);
  return {w, h};
}

void App::set_window_size(int w, int h) {
  if (window_) SDL_SetWindowSize(win(window_), std::max(1, w), std::max(1, h));
}

glm::ivec2 App::window_position() const {
  int x = 0, y = 0;
  if (window_) SDL_GetWindowPosition(win(window_), &x, &y);
  return {x, y};
}

void App::set_window_position(int x, int y) {
  if (window_) SDL_SetWindowPosition(win(window_), x, y);
}

void App::set_resizable(bool on) {
  if (window_) SDL_SetWindowResizable(win(window_), on ? SDL_TRUE : SDL_FALSE);
}

void App::set_title(const std::string& title) {
  if (window_) SDL_SetWindowTitle(win(window_), title.c_str());
}

IRect App::usable_display_area() const {
  int display = window_ ? SDL_GetWindowDisplayIndex(win(window_)) : 0;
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
  if (!window_) {
    vsync_ = on;
    return false;
  }
  bool ok = SDL_GL_SetSwapInterval(on ? 1 : 0) == 0;
  vsync_ = ok ? on : (SDL_GL_GetSwapInterval() != 0);
  return ok;
}

void App::run(const std::function<void(double)>& frame) {
  while (!quit_requested_) {
    pump_events();
    if (quit_requested_) break;
    double dt = next_frame_time();
    if (frame) frame(dt);
    swap();
  }
}

double App::next_frame_time() {
  uint64_t now = SDL_GetPerformanceCounter();
  double dt = 0.0;
  if (last_counter_ != 0) dt = double(now - last_counter_) / double(SDL_GetPerformanceFrequency());
  last_counter_ = now;
  return dt;
}

void App::swap() {
  if (window_) SDL_GL_SwapWindow(win(window_));
  ++frames_;
  if (max_fps_ <= 0) {
    frame_deadline_ = 0;
    return;
  }
  // Sleep until this frame's slot ends. The deadline advances by whole frames so the rate holds
  // on average; after a long stall it restarts from now instead of racing to catch up.
  const uint64_t freq = SDL_GetPerformanceFrequency();
  const uint64_t period = freq / uint64_t(max_fps_);
  uint64_t now = SDL_GetPerformanceCounter();
  if (frame_deadline_ == 0 || now > frame_deadline_ + period) frame_deadline_ = now;
  frame_deadline_ += period;
  if (frame_deadline_ > now) {
    double wait = double(frame_deadline_ - now) / double(freq);
    std::this_thread::sleep_for(std::chrono::duration<double>(wait));
  }
}

void App::pump_events() {
  SDL_Event e;
  while (SDL_PollEvent(&e)) handle_event(&e);
}

int App::finger_index(int64_t touch_id, int64_t finger_id, bool allocate) {
  FingerKey k{touch_id, finger_id};
  auto it = fingers_.find(k);
  if (it != fingers_.end()) return it->second;
  if (!allocate) return -1;
  // The lowest index not in use, so a lone finger is always 0.
  int idx = 0;
  for (;;) {
    bool used = false;
    for (auto& [key, v] : fingers_) used = used || v == idx;
    if (!used) break;
    ++idx;
  }
  fingers_[k] = idx;
  return idx;
}

void App::release_finger(int64_t touch_id, int64_t finger_id) {
  auto it = fingers_.find(FingerKey{touch_id, finger_id});
  if (it == fingers_.end()) return;
  finger_last_.erase(it->second);
  fingers_.erase(it);
}

void App::handle_event(const void* ev) {
  const SDL_Event& e = *static_cast<const SDL_Event*>(ev);
  switch (e.type) {
    case SDL_QUIT:  // also what closing the single window sends
      close_requested.emit();
      if (auto_accept_quit_) quit_requested_ = true;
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
      if (down == mouse_down_) break;
      mouse_down_ = down;
      TouchEvent t;
      t.phase = down ? TouchPhase::Down : TouchPhase::Up;
      t.finger = 0;
      t.pos = {float(e.button.x), float(e.button.y)};
      mouse_last_ = t.pos;
      touch.emit(t);
      break;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) break;
      if (!mouse_down_) {  // no finger is down: only the interface's hover looks at this
        hover.emit(glm::vec2(float(e.motion.x), float(e.motion.y)));
        break;
      }
      TouchEvent t;
      t.phase = TouchPhase::Drag;
      t.finger = 0;
      t.pos = {float(e.motion.x), float(e.motion.y)};
      t.rel = t.pos - mouse_last_;
      mouse_last_ = t.pos;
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
        finger_last_[t.finger] = pos;
      } else {
        t.finger = finger_index(e.tfinger.touchId, e.tfinger.fingerId, false);
        if (t.finger < 0) break;  // a finger we never saw go down
        auto last = finger_last_.find(t.finger);
        t.rel = last != finger_last_.end() ? pos - last->second : glm::vec2(0.0f);
        finger_last_[t.finger] = pos;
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
