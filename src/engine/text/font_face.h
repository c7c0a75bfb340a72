// One font file (TTF, OTF, WOFF2 or one face of a TTC), opened with FreeType. A variable
// face can be used at any weight of its `wght` axis; each weight gets its own instance.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace eng {

struct FaceInstance;  // FreeType face + HarfBuzz font at one weight (text-internal)

class FontFace {
 public:
  // Null and one log line when the file is missing or not a font FreeType can read.
  // Faces are cached by (path, index) for the whole run.
  static std::shared_ptr<FontFace> load(const std::string& path, int face_index = 0);
  // From bytes in memory (kept by the face).
  static std::shared_ptr<FontFace> load_memory(std::vector<uint8_t> bytes, int face_index = 0,
                                               const std::string& name = "memory");
  ~FontFace();
  FontFace(const FontFace&) = delete;
  FontFace& operator=(const FontFace&) = delete;

  const std::string& path() const { return _path; }
  const std::string& family() const { return _family; }
  uint64_t id() const { return _id; }

  bool has_weight_axis() const { return _wght_axis >= 0; }
  float weight_min() const { return _wght_min; }
  float weight_max() const { return _wght_max; }
  float weight_default() const { return _wght_default; }

  // Whether the face maps the code point to a glyph.
  bool has_char(char32_t cp) const;

  // The instance for a weight (clamped to the axis; ignored by static faces). Text-internal.
  FaceInstance* instance(float weight) const;

 private:
  FontFace() = default;
  bool _open(int face_index);

  std::string _path;
  std::string _family;
  uint64_t _id = 0;
  std::shared_ptr<std::vector<uint8_t>> _bytes;
  int _face_index = 0;
  int _wght_axis = -1;
  float _wght_min = 400, _wght_max = 400, _wght_default = 400;
  mutable std::vector<std::unique_ptr<FaceInstance>> _instances;
};

}  // namespace eng
