/*
 * Opens fonts from a path or from bytes and builds, on demand, one FreeType face plus HarfBuzz
 * font for each weight asked for. Both loaders go through _open, which probes the bytes, records
 * family and weight range, and closes its probe face again. instance then reopens the same bytes,
 * which FreeType reads in place, so _bytes has to outlive the instances. Loaded faces stay in
 * function-local statics, which is what keeps raw FaceInstance pointers held elsewhere valid.
 */
#include "engine/text/font_face.h"

#include <hb-ft.h>

#include FT_MULTIPLE_MASTERS_H

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "engine/core/files.h"
#include "engine/core/log.h"
#include "engine/text/text_internal.h"

namespace eng {
namespace {

uint64_t g_next_face_id = 1;
// Counts across all faces, so glyph caches can tell instances apart by this number alone.
uint64_t g_next_instance_key = 1;

// Faces live for the whole run: shaped text keeps pointers to their instances.
std::map<std::pair<std::string, int>, std::shared_ptr<FontFace>>& face_cache() {
  static std::map<std::pair<std::string, int>, std::shared_ptr<FontFace>> cache;
  return cache;
}
// Memory faces have no lookup key: loading the same bytes twice gives two faces with separate ids.
std::vector<std::shared_ptr<FontFace>>& memory_faces() {
  static std::vector<std::shared_ptr<FontFace>> faces;
  return faces;
}

constexpr FT_ULong WGHT = FT_MAKE_TAG('w', 'g', 'h', 't');

}  // namespace

// A failed start is remembered as null and not retried; _open checks for it. The library is not
// shut down, so faces destroyed at exit can still close.
FT_Library ft_library() {
  static FT_Library lib = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) {
      log_error("[text] FreeType did not start");
      return FT_Library(nullptr);
    }
    return l;
  }();
  return lib;
}

FaceInstance::~FaceInstance() {
  // The HarfBuzz font holds its own reference to the FreeType face, taken in instance(); the next
  // line drops ours.
  if (hb) hb_font_destroy(hb);
  if (ft) FT_Done_Face(ft);
}

bool FaceInstance::set_pixel_size(float px) {
  if (px == current_px) return true;
  // Sizes are 26.6 fixed point, and at 72 dpi one point is one pixel: 12.25 px becomes 784.
  if (FT_Set_Char_Size(ft, 0, FT_F26Dot6(std::lround(px * 64.0f)), 72, 72) != 0) return false;
  current_px = px;
  return true;
}

std::shared_ptr<FontFace> FontFace::load(const std::string& path, int face_index) {
  auto key = std::make_pair(path, face_index);
  auto& cache = face_cache();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  std::optional<std::string> data = read_file(path);
  if (!data) {
    log_error("[text] font not found: " + path);
    return nullptr;
  }
  // The constructor is private, so make_shared cannot be used here.
  std::shared_ptr<FontFace> face(new FontFace());
  face->_path = path;
  face->_bytes = std::make_shared<std::vector<uint8_t>>(data->begin(), data->end());
  if (!face->_open(face_index)) {
    log_error("[text] not a readable font: " + path);
    return nullptr;
  }
  // Only faces that opened are cached, so a failed path is read again on the next call.
  cache[key] = face;
  return face;
}

std::shared_ptr<FontFace> FontFace::load_memory(std::vector<uint8_t> bytes, int face_index,
                                                const std::string& name) {
  std::shared_ptr<FontFace> face(new FontFace());
  face->_path = name;
  face->_bytes = std::make_shared<std::vector<uint8_t>>(std::move(bytes));
  if (!face->_open(face_index)) {
    log_error("[text] not a readable font: " + name);
    return nullptr;
  }
  memory_faces().push_back(face);
  return face;
}

// Defined here because destroying _instances needs the complete FaceInstance type. Members go in
// reverse order, so the instances close before _bytes is freed.
FontFace::~FontFace() = default;

bool FontFace::_open(int face_index) {
  FT_Library lib = ft_library();
  if (!lib || !_bytes || _bytes->empty() || face_index < 0) return false;
  FT_Face ft = nullptr;
  if (FT_New_Memory_Face(lib, _bytes->data(), FT_Long(_bytes->size()), face_index, &ft) != 0)
    return false;
  if (!FT_IS_SCALABLE(ft)) {
    FT_Done_Face(ft);
    return false;
  }
  _face_index = face_index;
  _id = g_next_face_id++;
  _family = ft->family_name ? ft->family_name : "";
  if (FT_HAS_MULTIPLE_MASTERS(ft)) {
    FT_MM_Var* mm = nullptr;
    if (FT_Get_MM_Var(ft, &mm) == 0 && mm) {
      // Axis values are 16.16 fixed point: 45875200 / 65536 is weight 700. Without a `wght` axis,
      // _wght_axis stays -1 and the range stays at 400.
      for (FT_UInt i = 0; i < mm->num_axis; ++i) {
        if (mm->axis[i].tag == WGHT) {
          _wght_axis = int(i);
          _wght_min = float(mm->axis[i].minimum) / 65536.0f;
          _wght_max = float(mm->axis[i].maximum) / 65536.0f;
          _wght_default = float(mm->axis[i].def) / 65536.0f;
        }
      }
      FT_Done_MM_Var(lib, mm);
    }
  } else {
    // A static face: its weight class stands in for the axis default.
    _wght_default = (ft->style_flags & FT_STYLE_FLAG_BOLD) ? 700.0f : 400.0f;
    _wght_min = _wght_max = _wght_default;
  }
  FT_Done_Face(ft);
  return true;
}

bool FontFace::has_char(char32_t cp) const {
  // Weight 0 selects the default instance, creating it if needed. Glyph index 0 means the font
  // lacks the character.
  FaceInstance* inst = instance(0.0f);
  return inst && FT_Get_Char_Index(inst->ft, FT_ULong(cp)) != 0;
}

// The returned pointer survives later calls: the vector may move its unique_ptrs, but the
// instances stay where they are.
FaceInstance* FontFace::instance(float weight) const {
  // Static faces have one instance; variable ones one per distinct weight.
  float w = _wght_default;
  // Clamping comes before the lookup, so on a 300 to 700 axis both 800 and 900 share the 700
  // instance.
  if (has_weight_axis() && weight > 0.0f) w = std::clamp(weight, _wght_min, _wght_max);
  for (auto& inst : _instances)
    if (inst->weight == w) return inst.get();

  FT_Face ft = nullptr;
  if (FT_New_Memory_Face(ft_library(), _bytes->data(), FT_Long(_bytes->size()), _face_index, &ft) !=
      0)
    return nullptr;
  std::vector<hb_variation_t> vars;
  if (has_weight_axis()) {
    FT_MM_Var* mm = nullptr;
    if (FT_Get_MM_Var(ft, &mm) == 0 && mm) {
      std::vector<FT_Fixed> coords(mm->num_axis);
      for (FT_UInt i = 0; i < mm->num_axis; ++i) coords[i] = mm->axis[i].def;
      // The other axes keep their defaults; only weight moves.
      coords[size_t(_wght_axis)] = FT_Fixed(std::lround(w * 65536.0f));
      FT_Set_Var_Design_Coordinates(ft, mm->num_axis, coords.data());
      FT_Done_MM_Var(ft_library(), mm);
    }
    // HarfBuzz gets the same weight, so shaped advances match the outlines FreeType draws.
    vars.push_back(hb_variation_t{HB_TAG('w', 'g', 'h', 't'), w});
  }
  auto inst = std::make_unique<FaceInstance>();
  inst->owner = const_cast<FontFace*>(this);
  inst->ft = ft;
  inst->weight = w;
  inst->units_per_em = ft->units_per_EM > 0 ? ft->units_per_EM : 1000;
  inst->key = g_next_instance_key++;
  // HarfBuzz reads the tables through FreeType, which also unpacks WOFF2.
  hb_face_t* hbface = hb_ft_face_create_referenced(ft);
  hb_face_set_upem(hbface, unsigned(inst->units_per_em));
  inst->hb = hb_font_create(hbface);
  hb_face_destroy(hbface);
  // With the scale equal to the em size, shaping results come out in font units, independent of
  // pixel size.
  hb_font_set_scale(inst->hb, inst->units_per_em, inst->units_per_em);
  if (!vars.empty()) hb_font_set_variations(inst->hb, vars.data(), unsigned(vars.size()));
  _instances.push_back(std::move(inst));
  return _instances.back().get();
}

}  // namespace eng
