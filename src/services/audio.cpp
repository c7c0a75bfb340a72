/*
 * Plays sounds through players made on a mixer that belongs to the caller. One-shots take the
 * pool's voices in turn, while the two tracks and each named loop keep a player of their own; all
 * of them get their sound data by name from one cache. Fades move as on_process steps the mixer,
 * so they need the service to be in the tree. The settings mute buses and leave the players
 * running.
 */
#include "services/audio.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/core/res_path.h"
#include "engine/scene/scene_tree.h"
#include "engine/ui/button.h"
#include "state/game_state.h"

namespace glim {

namespace {
Audio* g_audio = nullptr;
}  // namespace

Audio::Audio(eng::Mixer& mixer, GameState* state)
    : eng::Node("Audio"), _mixer(mixer), _state(state) {
  // Keeps on_process running while Device has the tree paused; otherwise a fade would stand still.
  set_process_mode(eng::ProcessMode::Always);
  // The game's buses, each sending to Master; one that exists already keeps its place.
  for (const char* bus : {"SFX", "Ambience", "Music"}) _mixer.add_bus(bus, "Master");
  _mixer.set_bus_volume_db("Ambience", AMBIENCE_DB);
  _mixer.set_bus_volume_db("Music", MUSIC_DB);

  _pool.reserve(POOL);
  for (size_t i = 0; i < POOL; ++i) _pool.push_back(_mixer.create_player("SFX"));
  auto make_track = [this](const char* name, const char* bus) {
    auto p = _mixer.create_player(bus);
    p->set_sound(sound(name));
    p->set_loop(true);
    p->set_volume_db(SILENT_DB);
    return p;
  };
  _music.player = make_track(MUSIC_SOUND, "Music");
  _ambience.player = make_track(AMBIENCE_SOUND, "Ambience");
  apply_settings();
  // The first instance stays the global one; a second neither replaces it here nor clears it when
  // destroyed.
  if (!g_audio) g_audio = this;
}

Audio::~Audio() {
  _shutdown();
  for (auto& p : _pool) _mixer.remove_player(p);
  _mixer.remove_player(_music.player);
  _mixer.remove_player(_ambience.player);
  for (auto& [name, p] : _loops) _mixer.remove_player(p);
  if (g_audio == this) g_audio = nullptr;
}

Audio* Audio::instance_or_null() {
  return g_audio;
}

eng::SoundRef Audio::sound(const std::string& name) {
  auto it = _cache.find(name);
  if (it != _cache.end()) return it->second;
  // A missing file logs one line here and is remembered, so it is not searched for again.
  eng::SoundRef s = eng::load_wav(eng::resource_path(std::string(DIR) + name + ".wav"));
  _cache.emplace(name, s);
  return s;
}

void Audio::play(const std::string& name, float db, float pitch) {
  const auto& voice = _pool[_next];
  // After voice 7 comes (7 + 1) % 8 = 0, so the ninth sound takes over the voice that started
  // longest ago.
  _next = (_next + 1) % POOL;
  voice->set_sound(sound(name));
  voice->set_volume_db(db);
  voice->set_pitch(pitch);
  voice->play();
}

bool Audio::_is_on(const Track& track) const {
  // While a fade runs, the state it is heading for counts: a request against a track that
  // is still fading out turns it round instead of being ignored.
  if (track.player->is_fading()) return track.fading_in;
  // With no fade running, a track at 0 dB is on, and one that is stopped or resting at -60 dB is
  // off.
  return track.player->is_playing() && track.player->volume_db() > ON_ABOVE_DB;
}

void Audio::_fade(Track& track, bool on) {
  // Repeating a request changes nothing, so callers may ask again without restarting the fade.
  if (_is_on(track) == on) return;
  auto& p = *track.player;
  // A track still fading out is playing, so it skips this block and rises from its present level
  // instead of jumping to -40 dB.
  if (on && !p.is_playing()) {
    p.set_volume_db(FADE_START_DB);
    p.play();
  }
  track.fading_in = on;
  p.fade_to(on ? FADE_IN_DB : FADE_OUT_DB, FADE_SECONDS, !on);
}

void Audio::music(bool on) {
  _fade(_music, on);
}

void Audio::ambience(bool on) {
  _fade(_ambience, on);
}

void Audio::loop(const std::string& name, bool on, float db) {
  auto it = _loops.find(name);
  if (it == _loops.end()) {
    // Stopping a loop that never started creates no player. A stopped loop keeps its player for
    // the next start.
    if (!on) return;
    auto p = _mixer.create_player("SFX");
    p->set_sound(sound(name));
    p->set_loop(true);
    p->set_volume_db(SILENT_DB);
    it = _loops.emplace(name, std::move(p)).first;
  }
  auto& p = *it->second;
  // A loop already playing ignores the new db.
  if (on && !p.is_playing()) {
    p.set_volume_db(db);
    p.play();
  } else if (!on && p.is_playing()) {
    p.stop();
  }
}

std::shared_ptr<eng::AudioPlayer> Audio::loop_player(const std::string& name) const {
  auto it = _loops.find(name);
  return it == _loops.end() ? nullptr : it->second;
}

void Audio::apply_settings() {
  GameState* gs = _state ? _state : GameState::instance_or_null();
  apply_settings(gs ? gs->data.sound : true, gs ? gs->data.music : true);
}

void Audio::apply_settings(bool sound, bool music) {
  if (_mixer.bus_index("Music") < 0) return;
  // No setting mutes Master: that bus is the one Device mutes while the app is away.
  _mixer.set_bus_mute("Master", false);
  _mixer.set_bus_mute("SFX", !sound);
  _mixer.set_bus_mute("Ambience", !sound);
  _mixer.set_bus_mute("Music", !music);
}

void Audio::on_enter_tree() {
  // Without this, the first frame would advance the mixer by all the real time passed before the
  // service entered.
  _last_real = tree()->real_time();
  _watch_id = tree()->node_added.connect(this, [this](eng::Node* node) { _watch(node); });
}

void Audio::_watch(eng::Node* node) {
  auto* button = dynamic_cast<eng::Button*>(node);
  // The mark is read as the button enters the tree; adding it later does not take the click away.
  if (!button || button->has_meta(SILENT_META)) return;
  // A button that leaves and enters again keeps its one connection.
  if (!_clicking.insert(button->id()).second) return;
  button->pressed.connect(this, [this] { play("click", CLICK_DB); });
}

void Audio::on_process(double dt) {
  // Fades run in real time, whatever the tree's time scale or pause.
  (void)dt;
  const double now = tree()->real_time();
  // From 10.000 to 10.016 the mixer moves 0.016 s. A clock that steps back counts as no time.
  _mixer.update(std::max(0.0, now - _last_real));
  _last_real = now;
}

void Audio::on_exit_tree() {
  if (_watch_id && tree()) tree()->node_added.disconnect(_watch_id);
  _watch_id = 0;
  _shutdown();
}

void Audio::_shutdown() {
  auto quiet = [](const std::shared_ptr<eng::AudioPlayer>& p) {
    if (!p) return;
    p->stop();
    // Players let go of their sounds as well as the cache, so neither keeps the data loaded.
    p->set_sound(nullptr);
  };
  for (auto& p : _pool) quiet(p);
  quiet(_music.player);
  quiet(_ambience.player);
  for (auto& [name, p] : _loops) quiet(p);
  _cache.clear();
}

void AudioSoundSettings::apply_settings(bool sound, bool music) {
  // With no service running the call is dropped; Audio reads the model itself when constructed.
  if (Audio* a = Audio::instance_or_null()) a->apply_settings(sound, music);
}

}  // namespace glim
