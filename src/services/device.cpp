/*
 * Picks tier, frame cap and window once at construction, then changes them on request. The setters
 * store the choice in the game model, save it and apply it through the host. Pausing and resuming
 * are tied together by _pause_time: above zero means away, which makes repeated notifications
 * harmless.
 */
#include "services/device.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/scene/scene_tree.h"
#include "services/audio.h"
#include "state/game_state.h"

namespace glim {

namespace {
Device* g_device = nullptr;
}  // namespace

Device::Device(DeviceHost& host, GameState* state, Audio* audio)
    : eng::Node("Device"), _host(host), _state(state), _audio(audio) {
  set_process_mode(eng::ProcessMode::Always);
  // Must come before apply_gfx: on the low tier that writes 0.6 to the view, which would then be
  // taken for the full scale.
  _full_scale = _host.render_scale();
  _low = _pick_low();
  apply_gfx();
  apply_fps();
  _desktop_window();
  if (!g_device) g_device = this;
}

Device::~Device() {
  if (g_device == this) g_device = nullptr;
}

Device* Device::instance_or_null() {
  return g_device;
}

GameState& Device::_gs() const {
  return _state ? *_state : GameState::instance();
}

// ---- tier ----

bool Device::_pick_low() const {
  // The command line beats the stored choice, and nothing is saved from it.
  for (const std::string& a : _host.user_args())
    if (a == "--low") return true;
  const auto& gfx = _gs().data.gfx;
  // An unset choice and "auto" both fall through to the hardware check; any other text than "low"
  // gives the high tier.
  if (gfx && *gfx != "auto") return *gfx == "low";
  return weak_device();
}

bool Device::weak_device() const {
  if (!_host.mobile()) return false;
  const int64_t memory = _host.physical_memory();
  // A size of 0 is unknown and proves nothing, so the adapter name decides.
  if (memory > 0 && memory < WEAK_RAM) return true;
  const std::string adapter = _host.adapter_name();
  // Matches part of the name: "Adreno (TM) 50" also catches "Adreno (TM) 506", while a 618 matches
  // no entry.
  for (std::string_view weak : WEAK_GPUS)
    if (adapter.find(weak) != std::string::npos) return true;
  return false;
}

GfxSettings Device::gfx() const {
  if (_low) return LOW_GFX;
  return GfxSettings{HIGH_MSAA, _full_scale, HIGH_SHADOW_ATLAS, HIGH_SHADOW_TAPS};
}

void Device::apply_gfx() {
  _host.set_view(gfx());
}

bool Device::set_gfx(const std::string& tier) {
  REFUSE_IF(tier != "low" && tier != "high", false, "tier must be \"low\" or \"high\"");
  GameState& gs = _gs();
  gs.data.gfx = tier;
  _low = tier == "low";
  (void)gs.save();
  apply_gfx();
  apply_fps();
  return true;
}

// ---- frame cap ----

void Device::_set_cap(int fps) {
  // Pausing comes through here too, leaving the stored fps alone so that apply_fps can bring it
  // back.
  _frame_cap = fps;
  _host.set_frame_cap(fps);
}

void Device::apply_fps() {
  const int fps = static_cast<int>(_gs().data.fps);
  _set_cap(fps);
  _physics_rate = fps <= 30 ? 30 : 60;
  _host.set_physics_rate(_physics_rate);
}

bool Device::set_fps(int fps) {
  REFUSE_IF(fps != 30 && fps != 60, false, "fps must be 30 or 60");
  GameState& gs = _gs();
  gs.data.fps = fps;
  (void)gs.save();
  apply_fps();
  return true;
}

// ---- desktop window ----

ScreenRect Device::window_rect(const ScreenRect& usable) {
  if (usable.w <= 0 || usable.h <= 0) return {};
  // A usable 1920 x 1040 gives w = 1632 and h = 753, under the limit of 936, placed 144 and 143
  // pixels in. On a wider, lower screen the height limit sets the size instead.
  int w = static_cast<int>(0.85 * usable.w);
  int h = static_cast<int>(static_cast<double>(w) * WINDOW_H / WINDOW_W);
  if (h > 0.9 * usable.h) {
    h = static_cast<int>(0.9 * usable.h);
    w = static_cast<int>(static_cast<double>(h) * WINDOW_W / WINDOW_H);
  }
  // A screen too small for a playable window keeps the window the system gave us.
  if (w < MIN_WINDOW || h < MIN_WINDOW) return {};
  return ScreenRect{usable.x + (usable.w - w) / 2, usable.y + (usable.h - h) / 2, w, h};
}

void Device::_desktop_window() {
  if (_host.mobile() || _host.headless()) return;
  for (const std::string& a : _host.user_args())
    if (a.rfind("--shot=", 0) == 0) return;
  const ScreenRect rect = window_rect(_host.usable_area());
  if (rect.w > 0) _host.place_window(rect);
}

// ---- pause and resume ----

void Device::_mute_master(bool mute) {
  Audio* audio = _audio ? _audio : Audio::instance_or_null();
  // Muting only Master leaves the player's sound and music mutes on the other buses untouched.
  if (audio) audio->mixer().set_bus_mute("Master", mute);
}

void Device::on_app_paused() {
  _pause();
}

void Device::on_focus_lost() {
  // A desktop window that loses the focus keeps running.
  if (_host.mobile()) _pause();
}

void Device::on_app_resumed() {
  _resume();
}

void Device::on_focus_gained() {
  _resume();
}

void Device::_pause() {
  if (_pause_time > 0.0) return;  // the time away counts from the first notification
  GameState& gs = _gs();
  const double now = gs.now();
  // A clock that reads 0 or nonsense still marks the pause.
  _pause_time = std::isfinite(now) && now > 0.0 ? now : 1e-9;
  (void)gs.save();
  if (tree()) tree()->set_paused(true);
  _mute_master(true);
  _set_cap(PAUSED_FPS);
}

void Device::_resume() {
  // Desktop focus changes end here, since losing the focus there never started a pause.
  if (!(_pause_time > 0.0)) return;
  GameState& gs = _gs();
  const double now = gs.now();
  double away = std::isfinite(now) ? now - _pause_time : 0.0;
  _pause_time = 0.0;
  // A clock set back while away gives 0, and a long absence is cut to OFFLINE_CAP.
  _last_away = std::clamp(away, 0.0, GameState::OFFLINE_CAP);
  // Catches up before the tree is released, so nodes wake to a model that is already current.
  gs.simulate(_last_away);
  if (tree()) tree()->set_paused(false);
  _mute_master(false);
  apply_fps();
}

}  // namespace glim
