#pragma once
// Does: the creatures' material table — one shared material per short key ("chitin_black",
//   "elytra", "egg_ladybug", "larva_grub", ...), made on first use and kept for the whole run;
//   the standard-material helper, the egg and larva families, and colour-morph copies.
// Does not: draw or upload anything; it never evicts an entry. An unknown key gets magenta.
// Needs: nothing (no GL context; shader programs are parsed from shaders/ on first use). The
//   tables are process-wide; tests only read them.
#include <glm/vec3.hpp>
#include <string>
#include <string_view>

#include "engine/render/material.h"
#include "engine/render/mesh.h"

namespace glim {

// One egg clutch kind: colour, egg count, egg radii, clutch radius and how the eggs lie.
struct EggLook {
  std::string_view kind;
  glm::vec3 c{0.0f};
  int n = 0;
  glm::vec3 s{0.0f};
  float spread = 0.0f;
  bool up = false;     // the eggs stand upright
  bool pad = false;    // the clutch lies on a leaf
  bool jelly = false;  // the eggs lie in a jelly mass
};

// The skin a larva, pupa or nymph look hands to the larva program.
struct LarvaSkin {
  std::string_view look;
  glm::vec3 c1{0.0f}, c2{0.0f}, c3{0.0f};
  int pattern = 0;
  float segs = 0.0f;
};

class CreatureMats {
 public:
  // The material of a key, the very same object on every call.
  static eng::MaterialPtr mat(std::string_view key);
  // A new standard material: albedo, roughness, metallic 0; clearcoat on when clear > 0.
  static eng::StandardMaterialPtr pbr(glm::vec3 colour, float rough, float clear);
  // The egg material of a clutch kind and the larva skin of a look (reached through mat()).
  static eng::MaterialPtr egg_mat(std::string_view kind);
  static eng::MaterialPtr larva_mat(std::string_view look);
  // The colour-morph copy of a material ("yellow", "blue", "albino", "melanistic", "pink"):
  // one cached copy per source material and morph; the source itself for no material or morph.
  static eng::MaterialPtr morph_material(const eng::MaterialPtr& source, std::string_view morph);

  // Rows by kind and look; an unknown kind gets the ant row, an unknown look the grub row.
  static const EggLook& egg_look(std::string_view kind);
  static const LarvaSkin& larva_skin(std::string_view look);
  static bool has_larva_skin(std::string_view look);

  static constexpr glm::vec3 MAGENTA{1.0f, 0.0f, 1.0f};
};

}  // namespace glim
