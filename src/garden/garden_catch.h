// Does: the timing bar of the net catch: a marker that runs back and forth along a track on
//   which a green zone lies; a swing counts as a catch while the marker is inside the zone.
//   Its numbers are in bar units, 0 at the left end of the track and 1 at the right end.
// Does not: take touches (the catch layer around it does) or decide what a catch does: the
//   garden scene starts it, reads in_zone() when the player swings and stops it.
// Needs: the main thread; the zone's centre comes from the generator the caller hands in.
#pragma once

#include "engine/core/rng.h"
#include "engine/ui/control.h"

namespace glim {

class CatchBar : public eng::Control {
 public:
  static constexpr float HEIGHT = 56.0f;
  static constexpr float TRACK_H = 14.0f;
  static constexpr float TRACK_R = 7.0f;
  static constexpr float SHADOW_R = 22.0f, KNOB_R = 19.0f;
  static constexpr glm::vec4 TRACK{1.0f, 1.0f, 1.0f, 0.18f};
  static constexpr glm::vec4 ZONE{0.6f, 0.88f, 0.55f, 0.95f};
  static constexpr glm::vec4 SHADOW{0.0f, 0.0f, 0.0f, 0.25f};
  static constexpr glm::vec4 KNOB_IN{1.0f, 1.0f, 1.0f, 1.0f};
  static constexpr glm::vec4 KNOB_OUT{1.0f, 0.75f, 0.7f, 1.0f};

  CatchBar();

  float zone_center = 0.5f;
  float zone_width = 0.2f;
  float speed = 1.0f;  // bar lengths per second
  float marker = 0.0f;
  bool running = false;
  float _dir = 1.0f;

  // A zone of `width` at a centre drawn from rng within the middle half of the track (exactly
  // the middle for a zone of half the track or wider); the marker starts at the left end.
  void start(float width, float spd, eng::Rng& rng);
  // The marker's move over dt seconds while running, turning at both ends.
  void advance(double dt);
  // The marker lies within the zone; its edges count as inside.
  [[nodiscard]] bool in_zone() const;

 protected:
  void _ui_process(double dt) override;
  void _draw(eng::DrawList& dl) override;
};

}  // namespace glim
