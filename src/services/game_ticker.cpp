/*
 * Each processed frame looks up the model and hands it the frame's seconds, or zero while the tree
 * reports a pause.
 */
#include "services/game_ticker.h"

#include "engine/scene/scene_tree.h"
#include "state/game_state.h"

namespace glim {

GameTicker::GameTicker(GameState* state) : eng::Node("GameTicker"), _state(state) {
  set_process_mode(eng::ProcessMode::Always);
}

void GameTicker::on_process(double dt) {
  GameState& gs = _state ? *_state : GameState::instance();
  const bool paused = tree() && tree()->paused();
  gs.tick(paused ? 0.0 : dt);
}

}  // namespace glim
