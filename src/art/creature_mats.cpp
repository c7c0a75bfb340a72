/*
 * Turns short text keys into shared material objects and makes recoloured copies of them. A lookup
 * goes first to a process-wide map; on a miss the fixed keys are tried, then the egg and larva
 * prefixes, then magenta, and the result is stored under the key. Since callers share the stored
 * object, changing it shows on everything that uses it. Recolouring therefore works on a clone,
 * kept in a second map by source and morph. The constant tables at the top supply the numbers, and
 * two of them have a fallback row that is picked by position.
 */
#include "art/creature_mats.h"

#include <array>
#include <map>
#include <utility>

#include "engine/render/image_gen.h"
#include "engine/render/texture.h"

namespace glim {

namespace {

using eng::MaterialPtr;
using eng::ShaderMaterial;
using eng::StandardMaterial;
using eng::StandardMaterialPtr;

// Columns follow EggLook. The ladybug row reads: 14 eggs of radii 0.0019, 0.0036 and 0.0019 in a
// clutch of radius 0.0075, upright, on a leaf, not in jelly. egg_look() falls back to index 1, so
// the ant row must stay second. Adding a row means raising the array size too.
constexpr std::array<EggLook, 15> EGG_LOOK{{
    {"ladybug", {1.0f, 0.8f, 0.22f}, 14, {0.0019f, 0.0036f, 0.0019f}, 0.0075f, true, true, false},
    {"ant", {0.96f, 0.94f, 0.88f}, 10, {0.0022f, 0.0022f, 0.0034f}, 0.0085f, false, false, false},
    {"bee", {0.97f, 0.95f, 0.88f}, 6, {0.0014f, 0.0014f, 0.0048f}, 0.007f, false, false, false},
    {"butterfly", {0.86f, 0.92f, 0.66f}, 4, {0.0034f, 0.0042f, 0.0034f}, 0.011f, true, true, false},
    {"firefly",
     {0.95f, 0.96f, 0.62f},
     9,
     {0.0024f, 0.0024f, 0.0024f},
     0.0075f,
     false,
     false,
     false},
    {"stag_beetle",
     {0.95f, 0.9f, 0.74f},
     4,
     {0.0036f, 0.0036f, 0.0046f},
     0.009f,
     false,
     false,
     false},
    {"woodlouse",
     {0.93f, 0.92f, 0.86f},
     12,
     {0.0016f, 0.0014f, 0.0022f},
     0.0065f,
     false,
     false,
     false},
    {"diving_beetle",
     {0.9f, 0.86f, 0.62f},
     6,
     {0.0016f, 0.0016f, 0.0042f},
     0.0085f,
     false,
     false,
     false},
    {"dragonfly",
     {0.55f, 0.38f, 0.16f},
     18,
     {0.0017f, 0.0017f, 0.0017f},
     0.008f,
     false,
     false,
     true},
    {"snail", {0.98f, 0.97f, 0.93f}, 15, {0.0032f, 0.0032f, 0.0032f}, 0.009f, false, false, false},
    {"lizard", {0.94f, 0.91f, 0.83f}, 3, {0.0062f, 0.005f, 0.0098f}, 0.011f, false, false, false},
    {"snake", {0.95f, 0.93f, 0.86f}, 5, {0.0068f, 0.0055f, 0.0115f}, 0.014f, false, false, false},
    {"pod", {0.46f, 0.34f, 0.2f}, 1, {0.0045f, 0.0035f, 0.016f}, 0.0f, false, false, false},
    {"ootheca", {0.8f, 0.68f, 0.48f}, 1, {0.011f, 0.008f, 0.016f}, 0.0f, false, false, false},
    {"jelly", {0.8f, 0.7f, 0.45f}, 0, {0.001f, 0.001f, 0.001f}, 0.0f, false, false, false},
}};

// Columns are look, three colours, pattern and segment count, handed on unchanged by larva_mat().
// larva_skin() falls back to index 3, so the grub row must stay fourth.
constexpr std::array<LarvaSkin, 11> LARVA_SKIN{{
    {"caterpillar", {0.92f, 0.9f, 0.78f}, {0.05f, 0.05f, 0.05f}, {0.98f, 0.78f, 0.12f}, 1, 12.0f},
    {"ladybug_larva", {0.15f, 0.15f, 0.2f}, {0.6f, 0.6f, 0.65f}, {0.95f, 0.45f, 0.1f}, 2, 10.0f},
    {"firefly_larva", {0.18f, 0.12f, 0.09f}, {0.1f, 0.07f, 0.05f}, {0.85f, 0.62f, 0.5f}, 3, 11.0f},
    {"grub", {0.94f, 0.9f, 0.8f}, {0.5f, 0.45f, 0.35f}, {0.85f, 0.8f, 0.7f}, 0, 12.0f},
    {"grub_small", {0.97f, 0.96f, 0.9f}, {0.6f, 0.55f, 0.45f}, {0.9f, 0.88f, 0.8f}, 0, 10.0f},
    {"pupa_white", {0.93f, 0.86f, 0.68f}, {0.5f, 0.4f, 0.25f}, {0.85f, 0.76f, 0.55f}, 0, 9.0f},
    {"ladybug_pupa", {0.92f, 0.5f, 0.14f}, {0.1f, 0.06f, 0.04f}, {0.95f, 0.62f, 0.25f}, 0, 6.0f},
    {"cocoon", {0.86f, 0.76f, 0.58f}, {0.6f, 0.5f, 0.35f}, {0.8f, 0.7f, 0.52f}, 0, 8.0f},
    {"chrysalis", {0.42f, 0.72f, 0.45f}, {0.95f, 0.75f, 0.2f}, {0.55f, 0.82f, 0.55f}, 0, 5.0f},
    {"dragon_nymph", {0.36f, 0.32f, 0.18f}, {0.2f, 0.18f, 0.1f}, {0.5f, 0.46f, 0.3f}, 0, 10.0f},
    {"diving_larva", {0.55f, 0.48f, 0.3f}, {0.25f, 0.2f, 0.12f}, {0.68f, 0.6f, 0.4f}, 3, 11.0f},
}};

// The arguments of one pbr() call under a key; a clear of 0 leaves the clearcoat off.
struct PbrRow {
  std::string_view key;
  glm::vec3 colour;
  float rough;
  float clear;
};

// Searched from the top, so the first of two equal keys would win. Keys that need more than
// colour, roughness and clearcoat get the rest in make_fixed(), where they are matched by name:
// renaming one here alone would silently drop its rim, glow or transparency.
constexpr std::array<PbrRow, 30> PBR_ROWS{{
    {"chitin_black", {0.02f, 0.018f, 0.016f}, 0.22f, 0.8f},
    {"chitin_ant", {0.13f, 0.045f, 0.02f}, 0.28f, 0.6f},
    {"chitin_ant_dark", {0.06f, 0.025f, 0.015f}, 0.3f, 0.5f},
    {"fuzz", {0.05f, 0.04f, 0.035f}, 0.85f, 0.0f},
    {"white_mark", {0.92f, 0.9f, 0.82f}, 0.3f, 0.6f},
    {"green", {0.3f, 0.52f, 0.16f}, 0.45f, 0.35f},
    {"green_light", {0.5f, 0.7f, 0.26f}, 0.5f, 0.2f},
    {"bee_yellow", {0.86f, 0.6f, 0.13f}, 0.85f, 0.0f},
    {"bee_black", {0.06f, 0.05f, 0.04f}, 0.85f, 0.0f},
    {"wing_clear", {0.86f, 0.93f, 1.0f}, 0.08f, 0.0f},
    {"dragon_blue", {0.1f, 0.36f, 0.78f}, 0.25f, 0.8f},
    {"dragon_eye", {0.15f, 0.4f, 0.35f}, 0.1f, 1.0f},
    {"glow", {0.8f, 1.0f, 0.35f}, 0.4f, 0.0f},
    {"firefly_red", {0.75f, 0.32f, 0.16f}, 0.45f, 0.3f},
    {"stag", {0.15f, 0.07f, 0.04f}, 0.22f, 0.9f},
    {"stag_jaw", {0.34f, 0.13f, 0.06f}, 0.3f, 0.8f},
    {"snail_body", {0.6f, 0.52f, 0.42f}, 0.3f, 0.7f},
    {"snail_shell", {0.56f, 0.38f, 0.19f}, 0.35f, 0.6f},
    {"snail_band", {0.28f, 0.17f, 0.08f}, 0.4f, 0.5f},
    {"eye", {0.01f, 0.01f, 0.01f}, 0.05f, 1.0f},
    {"woodlouse", {0.4f, 0.4f, 0.43f}, 0.42f, 0.35f},
    {"woodlouse_dark", {0.22f, 0.22f, 0.24f}, 0.55f, 0.15f},
    {"dytiscus", {0.1f, 0.11f, 0.05f}, 0.12f, 1.0f},
    {"dytiscus_rim", {0.78f, 0.62f, 0.2f}, 0.3f, 0.7f},
    {"reptile_eye", {0.78f, 0.55f, 0.16f}, 0.1f, 1.0f},
    {"mantis_eye", {0.55f, 0.72f, 0.3f}, 0.2f, 0.8f},
    {"mouth", {0.08f, 0.07f, 0.05f}, 0.6f, 0.0f},
    {"collar", {0.95f, 0.82f, 0.3f}, 0.5f, 0.0f},
    {"tongue", {0.55f, 0.06f, 0.1f}, 0.35f, 0.3f},
    {"dragon_band", {0.04f, 0.05f, 0.08f}, 0.3f, 0.6f},
}};

// Rows used exactly as they stand, with no extra settings by name.
constexpr std::array<PbrRow, 2> PBR_EXTRA{{
    {"leaf_pad", {0.33f, 0.55f, 0.18f}, 0.6f, 0.0f},
    {"twig", {0.32f, 0.22f, 0.13f}, 0.85f, 0.0f},
}};

// A local static, so the table exists from the first call on, even one made during start-up. The
// transparent comparison lets mat() search with a string_view without building a string.
std::map<std::string, MaterialPtr, std::less<>>& mats() {
  static std::map<std::string, MaterialPtr, std::less<>> table;
  return table;
}

// Makes a new object on each call, so parameters set for one key don't leak into another key that
// uses the same shader.
std::shared_ptr<ShaderMaterial> program(const char* name) {
  return std::make_shared<ShaderMaterial>(name);
}

// A black disc for the ground shadow. The albedo is opaque, so the texture alone sets the
// strength: alpha 0.45 in the middle, fading to 0 at half the image width. It is unshaded because
// light must not brighten it.
MaterialPtr shadow_material() {
  auto m = std::make_shared<StandardMaterial>();
  m->albedo = {0.0f, 0.0f, 0.0f, 1.0f};
  m->unshaded = true;
  m->transparency = eng::Transparency::AlphaBlend;
  m->receive_shadows = false;
  // A blob lies on the ground, under whatever else is see-through: drawn before the rest,
  // the blobs of a scene follow one another and join one draw.
  m->render_priority = -1;
  eng::GradientStops stops{{0.0f, {0.0f, 0.0f, 0.0f, 0.45f}}, {1.0f, {0.0f, 0.0f, 0.0f, 0.0f}}};
  eng::TextureOptions opt;
  // Repeating would let filtering blend in texels from the opposite edge.
  opt.wrap = eng::TextureWrap::Clamp;
  m->albedo_texture = eng::Texture::from_image(
      eng::radial_gradient(64, 64, stops, {0.5f, 0.5f}, {1.0f, 0.5f}), opt);
  return m;
}

// The fixed keys of the table; null for a key that is not one of them.
MaterialPtr make_fixed(std::string_view key) {
  for (const PbrRow& r : PBR_ROWS) {
    if (r.key != key) continue;
    StandardMaterialPtr m = CreatureMats::pbr(r.colour, r.rough, r.clear);
    if (key == "fuzz") {
      m->rim = true;
      m->rim_amount = 0.7f;
      m->rim_tint = 0.3f;
    } else if (key == "bee_yellow" || key == "bee_black") {
      m->rim = true;
      m->rim_amount = key == "bee_yellow" ? 0.6f : 0.5f;
    } else if (key == "wing_clear") {
      // Thin wings let 72 percent of the background through and are drawn from both sides, since
      // either face may turn to the camera as they beat.
      m->albedo.a = 0.28f;
      m->transparency = eng::Transparency::AlphaBlend;
      m->cull = eng::CullMode::Disabled;
      m->specular = 0.9f;
      m->rim = true;
      m->rim_amount = 0.5f;
    } else if (key == "glow") {
      m->emission_on = true;
      m->emission = {0.75f, 1.0f, 0.3f};
      m->emission_energy = 3.0f;
    }
    return m;
  }
  for (const PbrRow& r : PBR_EXTRA)
    if (r.key == key) return CreatureMats::pbr(r.colour, r.rough, r.clear);
  if (key == "elytra") return program("ladybug_elytra");
  // Both wing pairs share one shader, and the flag tells it which shape to draw.
  if (key == "wing_fore" || key == "wing_hind") {
    auto m = program("butterfly_wing");
    m->set_param("hind", key == "wing_hind");
    return m;
  }
  // Sets only the wave and the body length, so colours and pattern stay at the shader's own
  // defaults; the snake below replaces those as well.
  if (key == "reptile_lizard") {
    auto m = program("reptile");
    m->set_param("wave_freq", 18.0f);
    m->set_param("wave_amp", 0.012f);
    m->set_param("body_len", 0.26f);
    return m;
  }
  if (key == "reptile_snake") {
    auto m = program("reptile");
    m->set_param("pattern", 1);
    m->set_param("back_color", glm::vec3(0.27f, 0.3f, 0.16f));
    m->set_param("side_color", glm::vec3(0.36f, 0.38f, 0.2f));
    m->set_param("belly_color", glm::vec3(0.85f, 0.8f, 0.6f));
    m->set_param("wave_freq", 12.0f);
    m->set_param("wave_amp", 0.055f);
    m->set_param("body_len", 0.87f);
    m->set_param("scale_size", 160.0f);
    return m;
  }
  if (key == "shadow") return shadow_material();
  // Null tells mat() to go on to the egg and larva families.
  return nullptr;
}

// The Rec. 709 weights for linear colour; they add up to 1, so white gives 1 and pure green
// 0.7152.
float luminance(glm::vec3 c) {
  return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
}

// Each morph touches only programs that declare its parameter, so it can be applied to all parts
// of a creature and leaves the others as they were. back_color stands for the whole reptile set: a
// program that declares it is expected to have the side, belly and mark colours too. A morph not
// listed here changes nothing.
void recolour_shader(ShaderMaterial& m, std::string_view morph) {
  if (morph == "yellow") {
    if (m.declares("base_color")) m.set_param("base_color", glm::vec3(0.98f, 0.72f, 0.06f));
  } else if (morph == "blue") {
    if (m.declares("wing_color")) m.set_param("wing_color", glm::vec3(0.18f, 0.5f, 0.98f));
  } else if (morph == "albino") {
    if (m.declares("back_color")) {
      m.set_param("back_color", glm::vec3(0.95f, 0.86f, 0.78f));
      m.set_param("side_color", glm::vec3(0.98f, 0.9f, 0.84f));
      m.set_param("belly_color", glm::vec3(1.0f, 0.95f, 0.9f));
      m.set_param("mark_color", glm::vec3(0.95f, 0.62f, 0.58f));
    }
  } else if (morph == "melanistic") {
    if (m.declares("back_color")) {
      m.set_param("back_color", glm::vec3(0.05f, 0.05f, 0.045f));
      m.set_param("side_color", glm::vec3(0.08f, 0.08f, 0.07f));
      m.set_param("belly_color", glm::vec3(0.28f, 0.27f, 0.24f));
      m.set_param("mark_color", glm::vec3(0.02f, 0.02f, 0.02f));
    }
  }
}

void recolour_standard(StandardMaterial& m, std::string_view morph) {
  const glm::vec3 c(m.albedo);
  if (morph == "albino") {
    // Only dark parts turn red: "eye" has a luminance of about 0.01 and changes, "reptile_eye" has
    // about 0.57 and stays.
    if (luminance(c) < 0.12f) m.albedo = glm::vec4(0.85f, 0.25f, 0.22f, m.albedo.a);
  } else if (morph == "pink") {
    // Picks out green parts and scales the pink by their brightness, so light and dark greens stay
    // apart: "green" has luminance 0.45 and factor 1.08, "green_light" 0.63 and 1.33. Alpha is
    // kept, so see-through parts remain so.
    if (c.g > 1.1f * c.r && c.g > c.b)
      m.albedo =
          glm::vec4(glm::vec3(0.95f, 0.48f, 0.66f) * (0.45f + 1.4f * luminance(c)), m.albedo.a);
  }
}

}  // namespace

// The result is not shared yet, so callers here go on to add rim, emission or transparency before
// it enters the table.
StandardMaterialPtr CreatureMats::pbr(glm::vec3 colour, float rough, float clear) {
  auto m = std::make_shared<StandardMaterial>();
  m->albedo = glm::vec4(colour, 1.0f);
  m->roughness = rough;
  m->metallic = 0.0f;
  if (clear > 0.0f) {
    m->clearcoat = true;
    m->clearcoat_amount = clear;
    m->clearcoat_roughness = 0.08f;
  }
  return m;
}

MaterialPtr CreatureMats::mat(std::string_view key) {
  auto& table = mats();
  if (auto it = table.find(key); it != table.end()) return it->second;
  MaterialPtr m = make_fixed(key);
  // "egg_snail" becomes "snail". Any key with this prefix finds a material, because an unknown
  // kind falls back to the ant row; the same holds for larva_ and the grub row. Magenta is
  // therefore left for keys without a known prefix.
  if (!m && key.starts_with("egg_")) m = egg_mat(key.substr(4));
  if (!m && key.starts_with("larva_")) m = larva_mat(key.substr(6));
  if (!m) m = pbr(MAGENTA, 0.5f, 0.0f);
  table.emplace(std::string(key), m);
  return m;
}

// The reference points into a constant table and stays valid for the whole run.
const EggLook& CreatureMats::egg_look(std::string_view kind) {
  for (const EggLook& e : EGG_LOOK)
    if (e.kind == kind) return e;
  return EGG_LOOK[1];
}

const LarvaSkin& CreatureMats::larva_skin(std::string_view look) {
  for (const LarvaSkin& l : LARVA_SKIN)
    if (l.look == look) return l;
  return LARVA_SKIN[3];
}

// Lets a caller tell a real row from the fallback, which larva_skin() does not reveal.
bool CreatureMats::has_larva_skin(std::string_view look) {
  for (const LarvaSkin& l : LARVA_SKIN)
    if (l.look == look) return true;
  return false;
}

MaterialPtr CreatureMats::egg_mat(std::string_view kind) {
  const EggLook& e = egg_look(kind);
  // Tests the row that was found, not the kind asked for, so an unknown kind gets the glossy
  // finish of the ant row.
  const bool dull = e.kind == "pod" || e.kind == "ootheca";
  StandardMaterialPtr m = pbr(e.c, dull ? 0.85f : 0.25f, dull ? 0.0f : 0.6f);
  m->rim = true;
  m->rim_amount = 0.5f;
  m->rim_tint = 0.6f;
  if (e.kind == "firefly") {
    m->emission_on = true;
    m->emission = {0.6f, 0.85f, 0.25f};
    m->emission_energy = 0.6f;
  } else if (e.kind == "jelly") {
    m->transparency = eng::Transparency::AlphaBlend;
    // Repeats the row's colour with alpha 0.45, since pbr() sets alpha to 1.
    m->albedo = {0.8f, 0.7f, 0.45f, 0.45f};
    m->roughness = 0.05f;
  }
  return m;
}

MaterialPtr CreatureMats::larva_mat(std::string_view look) {
  const LarvaSkin& l = larva_skin(look);
  auto m = program("larva");
  m->set_param("c1", l.c1);
  m->set_param("c2", l.c2);
  m->set_param("c3", l.c3);
  m->set_param("pattern", l.pattern);
  m->set_param("segs", l.segs);
  // Crawl and roughness depend on the look asked for; a look without a row gets the general
  // values, the same as the grub.
  m->set_param("crawl", look == "caterpillar" ? 0.0025f : 0.0012f);
  m->set_param("rough", look == "chrysalis" || look == "ladybug_pupa" ? 0.3f : 0.6f);
  return m;
}

MaterialPtr CreatureMats::morph_material(const MaterialPtr& source, std::string_view morph) {
  if (!source || morph.empty()) return source;
  // Keyed by the source's identity; the source is held too, so its address is never reused.
  using Key = std::pair<const eng::Material*, std::string>;
  // Each entry holds the source first and its copy second.
  static std::map<Key, std::pair<MaterialPtr, MaterialPtr>> cache;
  Key key{source.get(), std::string(morph)};
  if (auto it = cache.find(key); it != cache.end()) return it->second.second;
  MaterialPtr copy = source->clone();
  // The kind decides the cast, so it must agree with the real class of the clone. A morph that
  // changes nothing still gets its own copy, and that copy is cached as well.
  if (copy->kind() == eng::Material::Kind::Shader)
    recolour_shader(static_cast<ShaderMaterial&>(*copy), morph);
  else
    recolour_standard(static_cast<StandardMaterial&>(*copy), morph);
  cache.emplace(std::move(key), std::make_pair(source, copy));
  return copy;
}

}  // namespace glim
