// Does: what the field journal writes about one species, as finished texts: name, rarity,
//   description, where and when it is about, and for a found species its food, ideal
//   climate, catch and raising counts, photo, moment and morph notes, the field photo's file
//   and the life-cycle stages seen; and the slot facts of the sticker grid.
// Does not: draw anything or change the game; load the photo (it only says which file).
// Needs: the game model to read; texts through `Loc` (null: the keys stand as texts).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "state/rule_kinds.h"

namespace glim {

class GameState;
class Loc;

struct JournalStage {
  Stage stage = Stage::adult;
  std::string name;  // the stage's name for this species ("Caterpillar"), or "? ? ?"
  bool seen = false;
};

struct JournalEntry {
  std::string type;
  bool known = false;       // the save data has a found entry
  std::string name;         // species name, or "Unknown species"
  std::string rarity;       // "common", "rare" or "legendary"
  std::string rarity_text;  // the rarity's name in capitals
  std::string description;  // the species' description, or the hint for one not found
  std::string where;        // zones, or the one way it is found
  std::string when;         // dayparts
  // Only for a found species:
  std::string eats;
  std::string climate;
  std::string caught;
  std::string notes;       // photo stars, moments, morphs; "" = no note line
  std::string photo_file;  // full path of the field photo to try; "" = none recorded
  std::vector<JournalStage> stages;
  int seen_stages = 0;
};

// The entry of species `type`. `data_dir` is the folder the photo paths are relative to.
JournalEntry journal_entry(const GameState& gs, const Loc* loc, std::string_view type,
                           const std::string& data_dir);

// The species the journal opens on: `select` when it is a species id, else the first found
// one in catalogue order, else the first species.
std::string journal_first(const GameState& gs, std::string_view select);

// Where a photo record's file lies: relative paths inside `data_dir`. Empty for a path that
// is absolute or climbs out with "..", or when there is no data folder: a save file cannot
// point the journal elsewhere.
std::string journal_photo_path(const std::string& data_dir, std::string_view file);

}  // namespace glim
