#pragma once
// The scenery the game can ask for, with the size each model was made at: every model id the
// catalogues, the scene change's warm lists and the scene builders place, and every texture
// they load. A scene builder that places a new model or loads a new texture adds it here.
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace scenery {

struct ModelRow {
  std::string_view id;
  size_t variants;            // the mesh variants the game indexes (at least)
  std::array<float, 3> size;  // x, y (height), z of the whole model in metres, as made
};

// clang-format off
inline constexpr ModelRow MODELS[] = {
    // terrarium decor, placed small (its ground size follows the decor radius)
    {"fern_02",                    3, {0.7f, 0.39f, 0.84f}},
    {"rock_moss_set_02",           4, {2.21f, 1.04f, 2.22f}},
    {"dry_branches_medium_01",     3, {1.03f, 0.12f, 0.59f}},
    {"tree_stump_01",              1, {1.78f, 0.83f, 1.61f}},
    {"flower_gazania",             3, {0.35f, 0.31f, 0.33f}},
    {"celandine_01",               3, {0.33f, 0.36f, 0.37f}},
    {"shrub_03",                   2, {0.31f, 0.41f, 0.34f}},
    {"shrub_sorrel_01",            3, {0.11f, 0.07f, 0.1f}},
    // desk props and food
    {"desk_lamp_arm_01",           1, {0.17f, 0.48f, 0.36f}},
    {"binder_notebook",            2, {0.23f, 0.028f, 0.22f}},
    {"magnifying_glass_01",        1, {0.1f, 0.21f, 0.02f}},
    {"potted_plant_04",            3, {0.17f, 0.16f, 0.18f}},
    {"planter_pot_clay",           2, {0.34f, 0.3f, 0.34f}},
    {"watering_can_metal_01",      1, {0.51f, 0.4f, 0.22f}},
    {"garden_gnome",               1, {0.24f, 0.43f, 0.21f}},
    {"food_apple_01",              1, {0.08f, 0.07f, 0.08f}},
    {"food_kiwi_01",               2, {0.12f, 0.05f, 0.05f}},
    // garden
    {"outdoor_table_chair_set_01", 3, {2.11f, 0.9f, 0.9f}},
    {"painted_wooden_bench",       1, {1.5f, 0.9f, 0.58f}},
    {"planter_box_01",             1, {1.01f, 0.36f, 0.46f}},
    {"rock_moss_set_01",           5, {2.4f, 1.27f, 2.3f}},
    {"shrub_02",                   4, {1.39f, 1.27f, 1.4f}},
    {"flower_empodium",            3, {0.3f, 0.22f, 0.29f}},
    {"dandelion_01",               3, {0.3f, 0.31f, 0.31f}},
    {"weed_plant_02",              3, {0.51f, 0.52f, 0.55f}},
    // bedroom
    {"old_bed_frame",              1, {1.57f, 1.1f, 2.17f}},
    {"painted_wooden_nightstand",  1, {0.5f, 0.63f, 0.45f}},
    {"vintage_oil_lamp",           1, {0.21f, 0.37f, 0.15f}},
    {"wooden_bookshelf_worn",      1, {0.94f, 1.72f, 0.34f}},
    {"vintage_wooden_drawer_01",   1, {1.04f, 0.87f, 0.49f}},
    {"vintage_microscope",         1, {0.14f, 0.32f, 0.18f}},
    {"wall_clock",                 1, {0.38f, 0.38f, 0.07f}},
    {"Rockingchair_01",            1, {0.56f, 1.1f, 0.91f}},
};
// clang-format on

// Texture folders the garden, the room, the desk and the world's ground patches load, each as
// "<name>_diff_1k.jpg" with its "_nor_gl_1k" and "_rough_1k" maps.
inline constexpr std::string_view TEXTURE_SETS[] = {
    "white_plaster_02", "brick_wall_001",       "clay_roof_tiles",     "wood_floor_deck",
    "brown_planks_05",  "precast_stone_paving", "brown_mud_leaves_01", "forest_leaves_02",
    "rocky_gravel",     "forest_ground_04",     "gravelly_sand",
};

inline std::vector<std::string> texture_set_files(std::string_view name) {
  const std::string n(name), dir = "assets/textures/" + n + "/" + n;
  return {dir + "_diff_1k.jpg", dir + "_nor_gl_1k.jpg", dir + "_rough_1k.jpg"};
}

// Pictures loaded by their own names.
inline constexpr std::string_view GRASS_COLOR =
    "assets/textures/Grass004/Grass004_1K-JPG_Color.jpg";
inline constexpr std::string_view GRASS_NORMAL =
    "assets/textures/Grass004/Grass004_1K-JPG_NormalGL.jpg";
inline constexpr std::string_view GRASS_ROUGH =
    "assets/textures/Grass004/Grass004_1K-JPG_Roughness.jpg";
inline constexpr std::string_view BARK =
    "assets/textures/jacaranda_tree/jacaranda_tree_trunk_diff_1k.jpg";
inline constexpr std::string_view LEAVES =
    "assets/textures/jacaranda_tree/jacaranda_leaves_rgba_1k.png";
inline constexpr std::string_view SKY = "assets/hdri/reading_room_1k.hdr";
inline constexpr std::string_view MENU[] = {"assets/menu/menu_day.jpg", "assets/menu/menu_dusk.jpg",
                                            "assets/menu/menu_night.jpg"};

}  // namespace scenery
