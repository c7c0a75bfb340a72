/*
 * Feeds the panel's text from a figure source that tests can replace, and does so once a frame.
 * Frame timing runs whether or not the panel is visible, while the costlier sampling waits until
 * it is. Control enters through the frame step, through touches that flip visibility, and through
 * the start call that builds the panel. The layer and label are held weakly, so code here looks
 * them up before use and works without an interface root.
 */
#include "services/perf_hud.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "engine/render/render_stats.h"
#include "engine/ui/label.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/ui_root.h"

namespace glim {

namespace {

// Holds the first live instance. A second PerfHud leaves it alone, and the destructor clears it
// only when it points to itself, so destroying a spare one does not unregister the first.
PerfHud*& current() {
  static PerfHud* p = nullptr;
  return p;
}

constexpr double MIB = 1048576.0;

}  // namespace

// --- the renderer's figures --------------------------------------------------------------------

double PerfSource::cpu_ms() const {
  // Sums the preparation, shadow and main-pass times of the last finished frame.
  const eng::FrameStats& s = eng::last_frame_stats();
  return s.cpu_prepare_ms + s.cpu_shadow_ms + s.cpu_main_ms;
}

int64_t PerfSource::draw_calls() const {
  return eng::last_frame_stats().total().draw_calls;
}

int64_t PerfSource::objects() const {
  return eng::last_frame_stats().total().objects;
}

int64_t PerfSource::primitives() const {
  return eng::last_frame_stats().total().triangles;
}

int64_t PerfSource::vram_bytes() const {
  return eng::texture_bytes() + eng::buffer_bytes();
}

int64_t PerfSource::ram_bytes() const {
  const struct mallinfo2 m = mallinfo2();
  return int64_t(m.uordblks + m.hblkhd);  // small blocks in use plus mapped big ones
}

double PerfSource::now_ms() const {
  using namespace std::chrono;
  // Counts from the steady clock's own epoch, so only differences between two readings mean
  // anything; wall clock changes do not disturb them.
  return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// --- PerfHud -----------------------------------------------------------------------------------

PerfHud::PerfHud(eng::UiRoot* ui, PerfSource* source)
    : eng::Node("PerfHud"), _ui(ui), _source(source) {
  // The fallback source is owned here; a source passed in is not, and must outlive this object.
  if (!_source) {
    _own_source = std::make_unique<PerfSource>();
    _source = _own_source.get();
  }
  if (!current()) current() = this;
  set_process_mode(eng::ProcessMode::Always);
}

PerfHud::~PerfHud() {
  if (current() == this) current() = nullptr;
  if (eng::Control* l = _layer.get()) l->queue_free();
}

PerfHud* PerfHud::instance() {
  return current();
}

void PerfHud::start(const std::vector<std::string>& args) {
  _build_panel();
  set_shown(std::find(args.begin(), args.end(), "--perf") != args.end());
}

void PerfHud::_build_panel() {
  // Returning while a layer is alive makes repeated calls harmless. A rebuild must therefore drop
  // the weak handle first.
  if (!_ui || _layer.get()) return;
  // Made last among the layers of order 90, so it draws above the others of that order.
  eng::Control* layer = _ui->add_layer("perf_hud", LAYER);
  layer->set_mouse_filter(eng::MouseFilter::Ignore);
  _layer = eng::Weak<eng::Control>(layer);
  eng::StyleBox box;
  box.set_bg({0.0f, 0.0f, 0.0f, 0.55f}).set_radius(14.0f).set_margin(12.0f);
  box.border = eng::Sides();
  auto* panel = layer->add<eng::PanelContainer>(box);
  panel->set_position(PANEL_POS);
  panel->set_mouse_filter(eng::MouseFilter::Ignore);
  auto* label = panel->add<eng::Label>("");
  label->set_font_size(20.0f);
  label->set_color({0.75f, 1.0f, 0.7f, 1.0f});
  label->set_mouse_filter(eng::MouseFilter::Ignore);
  _label = eng::Weak<eng::Label>(label);
  // Takes over the current state, so a panel rebuilt while visible stays visible.
  layer->set_visible(_shown);
}

void PerfHud::_keep_on_top() {
  eng::Control* layer = _layer.get();
  if (!_ui || !layer) return;
  // A layer of the same order made later (a dialog's) would draw above the panel: the panel
  // then moves into a layer made anew, which draws after it.
  bool covered = false, after = false;
  for (size_t i = 0; i < _ui->child_count(); ++i) {
    auto* c = dynamic_cast<eng::Control*>(_ui->child(i));
    // Children that come before the panel's layer draw beneath it, so counting starts only after
    // it is found.
    if (c == layer)
      after = true;
    else if (after && c && c->meta_or<int>("layer_order", 0) <= LAYER)
      covered = true;
  }
  if (!covered) return;
  layer->queue_free();
  // Freeing is deferred, so the handle is cleared by hand; otherwise _build_panel would still see
  // a layer and return.
  _layer = nullptr;
  _label = nullptr;
  _build_panel();
}

eng::Label* PerfHud::label() const {
  return _label.get();
}

void PerfHud::set_shown(bool on) {
  _shown = on;
  if (eng::Control* l = _layer.get()) l->set_visible(on);
  // A step of zero seconds skips the timing part, so refreshing the text neither shifts the
  // smoothed time nor counts a frame.
  if (on) step(0.0);  // fill the text at once
}

PerfHud::Sample PerfHud::sample() {
  // Read once, so the peak and the reported figure come from the same reading.
  const int64_t ram = _source->ram_bytes();
  _ram_peak = std::max(_ram_peak, ram);
  return Sample{
      {"fps", double(_fps)},
      {"frame_ms", _frame_ms},
      {"cpu_ms", _source->cpu_ms()},
      {"draw_calls", double(_source->draw_calls())},
      {"objects", double(_source->objects())},
      {"primitives", double(_source->primitives())},
      {"vram_mb", double(_source->vram_bytes()) / MIB},
      {"ram_mb", double(ram) / MIB},
  };
}

// A key missing from the sample prints as 0.
std::string PerfHud::text_for(const Sample& s) {
  auto get = [&s](const char* key) {
    auto it = s.find(key);
    return it == s.end() ? 0.0 : it->second;
  };
  // Cuts toward zero instead of rounding: 1999 triangles show as 1k.
  auto whole = [](double v) { return static_cast<long long>(std::trunc(v)); };
  char buf[320];
  std::snprintf(buf, sizeof buf,
                "FPS %lld  \u00b7  Frame %.1f ms  \u00b7  CPU %.1f ms\n"
                "Draw calls %lld  \u00b7  Objects %lld\n"
                "Triangles %lldk  \u00b7  VRAM %lld MB  \u00b7  RAM %lld MB",
                whole(get("fps")), get("frame_ms"), get("cpu_ms"), whole(get("draw_calls")),
                whole(get("objects")), whole(get("primitives") / 1000.0), whole(get("vram_mb")),
                whole(get("ram_mb")));
  return buf;
}

void PerfHud::step(double d) {
  if (d > 0.0) {
    // Moves a twentieth of the way to the new frame time: from 16 ms, one 36 ms frame gives 16 +
    // 0.05 * 20 = 17 ms.
    _frame_ms += SMOOTHING * (d * 1000.0 - _frame_ms);
    // Frames per second: the count of the last whole second.
    const double now = _source->now_ms();
    // A negative start means no window has begun; the first timed frame opens it.
    if (_second_start < 0.0) _second_start = now;
    ++_frames_this_second;
    // The frame that closes a window belongs to it, and the next count starts at 0. With frames 20
    // ms apart the first window counts 51, as it also holds its opening frame, and later ones 50.
    // Until the first window closes, fps reads 0.
    if (now - _second_start >= 1000.0) {
      _fps = _frames_this_second;
      _frames_this_second = 0;
      _second_start = now;
    }
  }
  if (!_shown) return;
  _keep_on_top();
  if (eng::Label* l = _label.get()) l->set_text(text_for(sample()));
}

bool PerfHud::tap(glm::vec2 pos_px) {
  return tap(pos_px, _source->now_ms());
}

bool PerfHud::tap(glm::vec2 pos_px, double now_ms) {
  // The edges are exclusive: a touch at x = 120 is outside.
  if (!(pos_px.x < CORNER && pos_px.y < CORNER)) return false;
  _taps.push_back(now_ms);
  // A touch exactly 700 ms old is dropped. Presses at 0, 300 and 699 toggle the panel; at 0, 300
  // and 700 only two remain.
  std::erase_if(_taps, [now_ms](double t) { return now_ms - t >= TAP_WINDOW_MS; });
  if (int(_taps.size()) < TAPS) return false;
  // Forgetting the touches makes the next toggle need three new ones, so a quick fourth touch does
  // not flip it back.
  _taps.clear();
  set_shown(!_shown);
  return true;
}

}  // namespace glim
