// Does: puts the game model's per-frame tick into the scene tree: every frame, also while the
//       tree is paused, GameState::tick runs; while paused its time stands still (the resume
//       simulates the time away at once, so paused frames must not count it a second time).
// Does not: save on close or pause (the app wires those notifications to the model).
// Needs: a game model that outlives it (null: the global one).
#pragma once

#include "engine/scene/node.h"

namespace glim {

class GameState;

class GameTicker : public eng::Node {
 public:
  explicit GameTicker(GameState* state = nullptr);

 protected:
  void on_process(double dt) override;

 private:
  GameState* _state;
};

}  // namespace glim
