// Does: the art studio service. The three interface fonts (one variable font at weights 500,
//   600 and 700, following the current language through Loc) and the interface's default font;
//   the photo studio, an offscreen 3D set that renders an adult photo of every species at
//   start, then a photo of every other life stage, a photo of every decor item and desk prop on
//   first demand, and die-cut stickers of the species when the field journal asks; and the icon
//   and food atlases, baked once at start. Lookups answer none until a picture exists; signals
//   tell the callers when a run has finished.
// Does not: block. Every run is a chain of frame waits on the main loop, and each studio view
//   is freed as soon as its picture is read. A missing sky panorama, font or sticker program
//   does not stop a run: flat ambient light, the engine's default font or the plain cut-out
//   stand in, with one log line each.
// Needs: the main thread; one Art for the run, added under the tree root after Loc (main adds it
//   and calls start). Tests build their own; it registers itself as Art::instance() while it
//   lives. Pictures exist only where GL draws; elsewhere every picture is an 8 x 8 stand-in.
//
// Sections (art.cpp: fonts, lookups, start and the waits; art_studio.cpp: studio, snapshot,
// framing and the photo runs; art_stickers.cpp: cut-outs and stickers; art_bake.cpp: atlases).
#pragma once

#include <array>
#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "art/art_atlases.h"
#include "engine/canvas/canvas_image.h"
#include "engine/core/signal.h"
#include "engine/render/image.h"
#include "engine/scene/node.h"
#include "engine/scene/task.h"
#include "engine/text/font.h"
#include "services/loc.h"
#include "state/rule_kinds.h"

namespace eng {
class Node3D;
class SubView;
struct Aabb;
}  // namespace eng

namespace glim {

class Bug3D;
class CanvasView;

class Art : public eng::Node, public LocFonts {
 public:
  // The variable interface font with a weight axis.
  static constexpr const char* UI_FONT = "assets/fonts/OpenSans.ttf";
  static constexpr float WEIGHT_REGULAR = 500.0f;  // regular is 500, not 400
  static constexpr float WEIGHT_SEMIBOLD = 600.0f;
  static constexpr float WEIGHT_BOLD = 700.0f;
  static constexpr float DEFAULT_FONT_SIZE = 26.0f;

  // Background and floor colour of the opaque studio.
  static constexpr glm::vec3 BG{0.86f, 0.87f, 0.84f};
  static constexpr const char* SKY_PANORAMA = "assets/hdri/reading_room_1k.hdr";
  static constexpr const char* STICKER_PROGRAM = "shaders/sticker";
  static constexpr int ICON_CELL = 128;
  static constexpr int FOOD_CELL = 256;
  static constexpr int ICONS_PER_ROW = 8;
  static constexpr int FOODS_PER_ROW = 4;
  static constexpr std::array<std::string_view, 8> FOODS{
      "leaf", "fruit", "nectar", "aphids", "fruit_flies", "springtails", "crickets", "mealworms"};

  // Picture sizes in px.
  static constexpr int ADULT_PX = 512;
  static constexpr int ADULT_PX_LOW = 384;
  static constexpr int STAGE_PX = 192;
  static constexpr int DECOR_PX = 256;
  static constexpr int STICKER_PX = 256;
  static constexpr int STANDIN_PX = 8;
  static constexpr int MSAA = 4;
  static constexpr int MSAA_LOW = 2;

  // Snapshot: attempts, frames drawn before each read, and the flat test's tolerance.
  static constexpr int SNAP_TRIES = 4;
  // Photos of one run made side by side, each in its own studio, sharing one wait.
  static constexpr size_t SNAP_BATCH = 8;
  static constexpr int SNAP_FRAMES = 4;
  static constexpr int STICKER_FRAMES = 3;
  static constexpr float FLAT_TOLERANCE = 0.08f;

  // Framing.
  static constexpr float ADULT_FACTOR = 1.35f;
  static constexpr float CUTOUT_FACTOR = 1.08f;  // 1.35 for the snake and the lizard
  static constexpr float TURN_SIDE = 2.4f;       // radians about the vertical
  static constexpr float TURN_TOP = 0.15f;
  static constexpr float YOUNG_SCALE = 0.6f;
  static constexpr float STAGE_MIN_R = 0.008f;
  static constexpr float DECOR_MIN_R = 0.02f;
  static constexpr float DECOR_YAW = 0.6f;

  Art();
  ~Art() override;
  Art(const Art&) = delete;
  Art& operator=(const Art&) = delete;

  // The running studio, or null.
  static Art* instance();

  // Builds the three fonts, makes the regular one the interface's default font and lets `loc`
  // fit them to its language (loc may be null: the Latin font stays); then, when the service is
  // in the tree, queues the atlas bake and the adult photo run for the end of the frame. False,
  // with one log line, when the font file cannot be read: the interface keeps the engine's
  // default font and the runs go ahead all the same.
  [[nodiscard]] bool start(Loc* loc);

  // Null until start() read the font.
  std::shared_ptr<eng::Font> font_regular, font_semibold, font_bold;

  // Photos by photo key: "ladybug" (adult), "butterfly/larva" (stage).
  std::unordered_map<std::string, eng::TexRef> photos;
  // Decor and desk-prop photos: "gazania", "desk:gnome".
  std::unordered_map<std::string, eng::TexRef> decor_photos;
  // Stickers by species id.
  std::unordered_map<std::string, eng::TexRef> stickers;
  bool ready_done = false;   // every adult photo exists
  bool stages_done = false;  // every stage photo exists
  bool decor_done = false;   // every decor and desk-prop photo exists

  eng::Signal<> photos_ready;
  eng::Signal<> stages_ready;
  eng::Signal<> decor_ready;
  eng::Signal<std::string> sticker_ready;
  eng::Signal<> _stickers_idle;  // the end of every sticker run
  // Once both atlases are published (never where GL does not draw).
  eng::Signal<>& atlases_ready = ArtAtlases::instance().atlases_ready;

  // The atlases (empty until baked) and where each name's cell lies.
  const eng::TexRef& icon_atlas() const { return ArtAtlases::instance().icon_atlas(); }
  const ArtAtlases::Rects& icon_rects() const { return ArtAtlases::instance().icon_rects(); }
  const eng::TexRef& food_atlas() const { return ArtAtlases::instance().food_atlas(); }
  const ArtAtlases::Rects& food_rects() const { return ArtAtlases::instance().food_rects(); }

  // Waits (co_await from a task): each returns at once when its pictures exist.
  // ensure: the adult photos. ensure_decor: the decor photos, starting their run at the end of
  // the frame the first time. ensure_stickers: makes every missing sticker, one run at a time.
  eng::Task ensure();
  eng::Task ensure_decor();
  eng::Task ensure_stickers();
  // The screenshot staging's wait: the adult photos and, with `stages`, every stage photo, with
  // `scene` hidden meanwhile. Nothing is captured then, and under a software renderer a frame of
  // a whole lit scene would cost most of a second of the photos' time.
  eng::Task await_photos(eng::Node3D* scene, bool stages);

  // For a stage other than "adult" the stage photo once it exists, else the adult photo;
  // an empty reference while there is none.
  eng::TexRef photo(std::string_view type, Stage stage = Stage::adult) const;
  // An empty reference for a key without a picture.
  eng::TexRef decor_photo(std::string_view key) const;
  eng::TexRef sticker(std::string_view type) const;

  // A new empty 3D root in a studio view, under which a decor builder places its model.
  eng::Node3D* vp_root(eng::SubView* view);

  // --- settings a test or tool may change before start() ---
  std::string sky_panorama = SKY_PANORAMA;
  std::string sticker_program = STICKER_PROGRAM;
  // Whether a species was ever kept (stickers of those come first); by default the save data.
  std::function<bool(std::string_view)> is_found;
  // Called with each picture as it is read back (key, picture); for tools that save them.
  std::function<void(const std::string&, const eng::Image&)> on_picture;

  // --- the studio, reachable for tests ---
  // An offscreen 3D view of size px with its own world, key light, floor and environment.
  eng::SubView* _studio(int size, bool transparent);
  // Whether an image shows only its background around the probe points.
  static bool _is_flat(const eng::Image& image);
  // The low graphics tier is on.
  static bool _low();
  // The merged world bounds of every shown mesh at or below a node.
  static eng::Aabb _mesh_bounds(eng::Node* root);
  // An adult creature in a studio, turned and lifted for its photo, and the camera on it.
  Bug3D* _species_framing(eng::SubView* view, const std::string& type, float factor);

  bool _started = false;
  bool _decor_started = false;
  bool _sticker_busy = false;
  int _photo_frames = 0;  // frames the studio waited, over all snapshots (benchmarks)

  // --- LocFonts: how Loc fits the fonts to a language ---
  bool fonts_ready() const override { return font_regular != nullptr; }
  std::string ui_font() const override { return UI_FONT; }
  void set_fonts(const std::string& base, const std::vector<std::string>& fallbacks) override;
  void set_text_locale(const std::string& code) override;

 private:
  std::vector<std::shared_ptr<eng::Font>> _fonts() const;

  // Runs (tasks owned by the service).
  eng::Task _adult_run();
  eng::Task _stage_run();
  eng::Task _decor_run();
  eng::Task _sticker_run();
  eng::Task _atlas_bake();

  // Steps of the runs. Each writes its picture into `out`.
  eng::Task _snap(eng::SubView* view, eng::Image* out);
  // The pictures of several studios drawn in the same frames; a flat one is tried again, alone
  // of its batch. Frees the studios.
  eng::Task _snap(std::vector<eng::SubView*> views, std::vector<eng::Image>* out);
  eng::Task _render_cutout(std::string type, eng::Image* out);
  eng::Task _bake_sticker(eng::Image cutout, eng::Image* out);
  static void _bounds_framing(eng::SubView* view, const eng::Aabb& bounds, float up, float back,
                              float min_r);
  eng::Node3D* _build_decor_job(eng::Node3D* root, std::string_view key);

  // Keeps a picture for the run's lookups and hands out its reference.
  eng::TexRef _keep(const std::string& key, eng::Image image);
  std::vector<std::string> _sticker_order() const;
  bool _ambient_from_sky();

  std::unordered_map<std::string, std::shared_ptr<eng::CanvasImage>> _pictures;
  std::shared_ptr<eng::ImageF> _sky;
  bool _sky_tried = false;
  bool _sticker_warned = false;
};

}  // namespace glim
