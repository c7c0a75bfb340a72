// Does: the garden's photo mode: hides the garden's interface and the net, draws a viewfinder
//   with a back button, a message line and a round shutter; a photo rates the best-placed
//   creature in the viewfinder with one to three stars by how centred and how large it is, cuts
//   a square around it from the drawn view, keeps it as the species photo when it is the first
//   or at least as good as the stored one, and records it (20 coins for a first photo).
// Does not: walk, catch or tap while on (the garden's frame step and tap ask `_photo_mode`).
// Needs: the main thread; the garden scene it belongs to; an interface root for its layer (none:
//   the rules still run headless); the sound service when it exists.
#pragma once

#include <functional>
#include <glm/vec2.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/json.h"
#include "engine/render/image.h"
#include "engine/scene/task.h"
#include "engine/scene/weak.h"

namespace eng {
class Control;
class DrawList;
class UiRoot;
}  // namespace eng

namespace glim {

class Bug3D;
class GardenScene;

// The best creature in the viewfinder: the creature, its stars and its size on screen.
struct PhotoSubject {
  Bug3D* bug = nullptr;
  int stars = 1;
  float px = 0.0f;     // interface units spanned by 1.5 body radii
  float score = 0.0f;  // 0..1
};

// The square cut out of the drawn view, in image pixels.
struct CropSquare {
  int x = 0, y = 0, side = 0;
  bool operator==(const CropSquare&) const = default;
};

class GardenPhoto {
 public:
  static constexpr float FRAME_AT = 0.22f, FRAME_SIZE = 0.56f;  // of the view
  static constexpr float MAX_DIST = 3.5f;                       // m from the camera
  static constexpr float BODY_SPAN = 1.5f;                      // body radii measured on screen
  static constexpr float FULL_SIZE = 80.0f;                     // px for the whole size part
  static constexpr float CENTRE_SPAN = 0.3f;  // of the view height for no centring at all
  static constexpr float CROP_PER_PX = 7.0f;
  static constexpr int CROP_MIN = 220;
  static constexpr int PHOTO_SIDE = 256;
  static constexpr float LEG = 46.0f, LEG_W = 3.0f, DOT_R = 3.0f;
  static constexpr float TOP_GAP = 20.0f;
  static constexpr float BACK_SIDE = 76.0f;
  static constexpr float SHUTTER = 140.0f;
  static constexpr float FLASH_ALPHA = 0.85f, FLASH_FADE = 0.35f;
  static constexpr const char* DIR = "photos";

  explicit GardenPhoto(GardenScene& garden);
  ~GardenPhoto();

  // ---- the rules, on their own ----
  // 0..1 from the distance to the view centre, the view height and the size on screen.
  [[nodiscard]] static float score(float centre_dist, float view_h, float px);
  [[nodiscard]] static int stars_for(float score);
  // The square around an image point for a subject of px, moved to lie inside the image.
  [[nodiscard]] static CropSquare crop_square(glm::vec2 point, float px, glm::ivec2 image);
  // "photos/<type>.png", or "" for a species id that could name another place.
  [[nodiscard]] static std::string photo_file(std::string_view type);
  // Whether a photo of these stars replaces the stored one (the first always does).
  [[nodiscard]] static bool keeps(const eng::Json& photos, const std::string& type, int stars);
  // "★★☆" and the like.
  [[nodiscard]] static std::string star_text(int stars);

  // ---- the mode ----
  bool _photo_mode = false;
  // The garden's interface layer: photo mode hides its children and adds its own layer there.
  // The garden sets it once its interface is built; without one photo mode has no screen.
  eng::Weak<eng::Control> interface_layer;
  // How the drawn view is waited for and read (default: the view the garden is drawn in).
  std::function<eng::Task()> wait_drawn;
  std::function<eng::Image()> grab;

  // Enters the mode (refused while a creature is being caught); leaves it.
  void _enter_photo();
  void _exit_photo();
  [[nodiscard]] std::optional<PhotoSubject> _photo_subject() const;
  // The shutter: waits for a drawn frame, reads the view and keeps the picture.
  eng::Task _take_photo();
  // Keeps a picture: writes it when it is to be kept and saving is on, then records it. The
  // reward (20 or 0), or nothing when the picture could not be written (nothing recorded then).
  std::optional<int64_t> _keep_photo(const std::string& type, int stars, const eng::Image& pic);

  // What the message line says now.
  [[nodiscard]] const std::string& message() const { return _message; }
  [[nodiscard]] eng::Control* photo_layer() const { return _layer.get(); }
  [[nodiscard]] bool shooting() const { return _shooting; }

 private:
  [[nodiscard]] eng::Control* _interface();
  [[nodiscard]] float _units() const;  // interface units per view pixel
  [[nodiscard]] glm::vec2 _view_units() const;
  void _say(const std::string& text);
  void _build_layer(eng::Control* parent);
  void _flash();

  GardenScene& _g;
  std::string _message;
  bool _shooting = false;
  eng::Weak<eng::Control> _layer, _pill;
  std::vector<eng::Weak<eng::Control>> _hidden;  // the interface parts photo mode hid
};

}  // namespace glim
