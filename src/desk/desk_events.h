// Does: the one-line summary of what happened in the terrariums while the game was closed
//   ("While you were away: 3 eggs laid, 2 growth steps  +40").
// Does not: take the queue from the game model or show the toast (the desk scene does both).
// Needs: a text source for the current language.
#pragma once

#include <string>
#include <vector>

#include "state/save_data.h"

namespace glim {

class TextSource;

class DeskEvents {
 public:
  DeskEvents() = delete;
  // "" for an empty queue. Counts every terrarium's events, not only the one on show.
  [[nodiscard]] static std::string offline_summary(const std::vector<LifeEvent>& events,
                                                   const TextSource& text);
};

}  // namespace glim
