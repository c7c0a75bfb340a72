// Model loading: headless bounds (what rule code pays to measure a footprint), glTF import of
// the small test model and of a generated model the size of a 1k asset (a 128 x 128 quad grid,
// 16,641 vertices, 32,768 triangles, a 1024 x 1024 picture), and background loads of 16 such
// models through the resource loader against loading them one by one.
//   ./build/bench/bench_assets
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/gltf_bounds.h"
#include "engine/assets/model.h"
#include "engine/assets/resource_loader.h"
#include "engine/core/base64.h"
#include "engine/core/files.h"
#include "engine/core/json.h"
#include "engine/core/log.h"
#include "engine/core/res_path.h"
#include "engine/render/image.h"

namespace {

using namespace eng;

// Times reading glTF files in three ways: bounds alone, full import, and loading through
// ResourceLoader. The fixture benchmarks read one small file from the source tree, while the
// others share a temporary folder of generated models that big() writes on first use and removes
// at program exit. The loader benchmarks point the global resource root at that folder for their
// run and set it again afterwards, because they pass relative paths.
const std::string kFixture =
    std::string(GLIM_ROOT_DIR) + "/tests/engine/assets/fixtures/garden_pot.gltf";
// Counts quads along one side, so there is one more vertex than this each way: 129 x 129 vertices
// and 128 x 128 x 2 triangles.
constexpr int GRID = 128;
constexpr int MODELS = 16;

// Pads to a multiple of four before copying, since glTF wants 4-byte components aligned: a 5-byte
// buffer grows to 8 first. Callers take a part's offset from bin.size() before the call, which is
// right only while no padding is added. That holds here because each array has 4-byte elements.
template <class T>
void append(std::string& bin, const std::vector<T>& v) {
  while (bin.size() % 4) bin += '\0';
  bin.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof(T));
}

// A game folder with MODELS copies of a grid model, each in its own folder as the game keeps them.
struct BigModels {
  // The root is absolute and the paths are relative to it, which is the form the loader benchmarks
  // hand to ResourceLoader. file() joins the two for the functions that take a plain file path.
  std::string root;
  std::vector<std::string> paths;

  BigModels() {
    set_log_quiet(true);
    // The process id keeps two runs at the same time out of each other's folder.
    root = (std::filesystem::temp_directory_path() /
            ("glim_assets_bench_" + std::to_string(::getpid())))
               .string();
    std::filesystem::create_directories(root);
    const int n = GRID + 1;
    std::vector<float> pos, nrm, uv;
    std::vector<uint32_t> idx;
    for (int z = 0; z < n; ++z)
      for (int x = 0; x < n; ++x) {
        // Both run from 0 to 1 inclusive, so x and z span -0.5 to 0.5, and the sine times cosine
        // keeps the height within 0.05 of zero. The POSITION accessor's min and max below state
        // these same limits by hand, so a change to the shape must be made in both places.
        float fx = float(x) / GRID, fz = float(z) / GRID;
        pos.insert(pos.end(),
                   {fx - 0.5f, 0.05f * std::sin(fx * 20.0f) * std::cos(fz * 17.0f), fz - 0.5f});
        nrm.insert(nrm.end(), {0.0f, 1.0f, 0.0f});
        uv.insert(uv.end(), {fx, fz});
      }
    for (int z = 0; z < GRID; ++z)
      for (int x = 0; x < GRID; ++x) {
        // The corners are a, its neighbour b in x, and c and d one row further in z. For x = 1, z
        // = 0 they are 1, 2, 130 and 131, giving triangles (1, 130, 2) and (2, 130, 131). Both
        // wind counter-clockwise seen from above, so the front faces upwards like the normals.
        uint32_t a = uint32_t(z * n + x), b = a + 1, c = a + uint32_t(n), d = c + 1;
        idx.insert(idx.end(), {a, c, b, b, c, d});
      }
    std::string bin;
    size_t o_pos = 0;
    append(bin, pos);
    size_t o_nrm = bin.size();
    append(bin, nrm);
    size_t o_uv = bin.size();
    append(bin, uv);
    size_t o_idx = bin.size();
    append(bin, idx);
    // The red channel changes from pixel to pixel, so the PNG does not shrink to almost nothing as
    // a single flat colour would, and decoding it stays real work.
    Image pic(1024, 1024);
    for (int y = 0; y < 1024; ++y)
      for (int x = 0; x < 1024; ++x)
        pic.set_pixel(
            x, y, glm::vec4(float((x * 7 + y * 13) % 255) / 255.0f, 0.5f, float(y) / 1024.0f, 1));

    // Lengths are in bytes. The vectors count single floats or indices, not vertices, hence the
    // factor of 4 where this is called.
    auto view = [](size_t off, size_t len) {
      return Json{{"buffer", 0}, {"byteOffset", off}, {"byteLength", len}};
    };
    // The parts refer to each other by position: attributes 0, 1, 2 and indices 3 are places in
    // the accessors array, and each accessor names the buffer view of the same number. Reordering
    // either array means renumbering the other. Component type 5126 is float and 5125 is unsigned
    // 32-bit. glTF requires min and max on POSITION, and the node's scale doubles the ground in x
    // and z.
    Json doc = {
        {"asset", {{"version", "2.0"}}},
        {"scenes", Json::array({Json{{"nodes", Json::array({0})}}})},
        {"nodes",
         Json::array({Json{{"name", "ground"}, {"mesh", 0}, {"scale", Json::array({2, 1, 2})}}})},
        {"meshes",
         Json::array({Json{
             {"primitives",
              Json::array({Json{{"attributes", {{"POSITION", 0}, {"NORMAL", 1}, {"TEXCOORD_0", 2}}},
                                {"indices", 3},
                                {"material", 0}}})}}})},
        {"materials",
         Json::array({Json{{"pbrMetallicRoughness", {{"baseColorTexture", {{"index", 0}}}}}}})},
        {"textures", Json::array({Json{{"source", 0}}})},
        {"images", Json::array({Json{{"uri", "ground_diff_1k.png"}}})},
        {"accessors",
         Json::array(
             {Json{{"bufferView", 0},
                   {"componentType", 5126},
                   {"count", n * n},
                   {"type", "VEC3"},
                   {"min", Json::array({-0.5, -0.05, -0.5})},
                   {"max", Json::array({0.5, 0.05, 0.5})}},
              Json{{"bufferView", 1}, {"componentType", 5126}, {"count", n * n}, {"type", "VEC3"}},
              Json{{"bufferView", 2}, {"componentType", 5126}, {"count", n * n}, {"type", "VEC2"}},
              Json{{"bufferView", 3},
                   {"componentType", 5125},
                   {"count", idx.size()},
                   {"type", "SCALAR"}}})},
        {"bufferViews", Json::array({view(o_pos, pos.size() * 4), view(o_nrm, nrm.size() * 4),
                                     view(o_uv, uv.size() * 4), view(o_idx, idx.size() * 4)})},
        {"buffers", Json::array({Json{{"uri", "ground.bin"}, {"byteLength", bin.size()}}})},
    };
    // Each model gets its own copy of the buffer and the picture, so sixteen loads read sixteen
    // separate sets of files.
    for (int i = 0; i < MODELS; ++i) {
      std::string id = "ground_" + std::to_string(i);
      std::string dir = root + "/assets/models/" + id;
      const bool written =
          make_dirs(dir) && write_file_atomic(dir + "/" + id + "_1k.gltf", json_dump(doc)) &&
          write_file_atomic(dir + "/ground.bin", bin) && pic.save_png(dir + "/ground_diff_1k.png");
      if (!written) std::abort();  // a bench over missing files would measure nothing
      paths.push_back("assets/models/" + id + "/" + id + "_1k.gltf");
    }
  }
  // The error_code overload is used because an exception leaving a destructor would end the
  // program. A failed removal is ignored.
  ~BigModels() {
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  // No range check: i must be from 0 to MODELS - 1.
  std::string file(int i) const { return root + "/" + paths[size_t(i)]; }
};

// Callers fetch this before their timed loop, so writing the files is not measured. A run filtered
// to the fixture benchmarks never creates the folder.
BigModels& big() {
  static BigModels b;
  return b;
}

void BM_BoundsHeadless_Fixture(benchmark::State& state) {
  set_log_quiet(true);
  for (auto _ : state) {
    ModelBounds b = gltf_bounds(kFixture);
    benchmark::DoNotOptimize(b.box);
  }
}
BENCHMARK(BM_BoundsHeadless_Fixture)->Unit(benchmark::kMicrosecond);

void BM_BoundsHeadless_1kModel(benchmark::State& state) {
  const std::string f = big().file(0);
  for (auto _ : state) {
    ModelBounds b = gltf_bounds(f);
    benchmark::DoNotOptimize(b.box);
  }
}
BENCHMARK(BM_BoundsHeadless_1kModel)->Unit(benchmark::kMicrosecond);

void BM_Import_Fixture(benchmark::State& state) {
  set_log_quiet(true);
  for (auto _ : state) {
    auto m = import_gltf(kFixture);
    benchmark::DoNotOptimize(m.get());
  }
}
BENCHMARK(BM_Import_Fixture)->Unit(benchmark::kMicrosecond);

void BM_Import_1kModel(benchmark::State& state) {
  const std::string f = big().file(0);
  for (auto _ : state) {
    auto m = import_gltf(f);
    benchmark::DoNotOptimize(m.get());
  }
}
BENCHMARK(BM_Import_1kModel)->Unit(benchmark::kMillisecond);

void BM_Instantiate_Fixture(benchmark::State& state) {
  set_log_quiet(true);
  // Imported once outside the loop, so only making the nodes, and releasing them at the end of
  // each pass, is timed.
  auto m = import_gltf(kFixture);
  for (auto _ : state) {
    auto n = m->instantiate();
    benchmark::DoNotOptimize(n.get());
  }
}
BENCHMARK(BM_Instantiate_Fixture)->Unit(benchmark::kMicrosecond);

// Sixteen 1k models: one by one on the calling thread, then requested and waited for on the
// loader's threads (what a scene change does behind its curtain).
void BM_Load16_OneByOne(benchmark::State& state) {
  BigModels& b = big();
  set_resource_root(b.root);
  for (auto _ : state) {
    // A new loader for each pass, so that models held by the previous one are not found again. Its
    // construction and destruction count towards the time.
    ResourceLoader l;
    for (const auto& p : b.paths) benchmark::DoNotOptimize(l.model(p).get());
  }
  set_resource_root("");
}
BENCHMARK(BM_Load16_OneByOne)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Load16_Background(benchmark::State& state) {
  BigModels& b = big();
  set_resource_root(b.root);
  for (auto _ : state) {
    ResourceLoader l(int(state.range(0)));
    // All sixteen are requested before any waiting, which is what lets the loads overlap.
    for (const auto& p : b.paths) benchmark::DoNotOptimize(l.request(p));
    l.wait_idle();
    benchmark::DoNotOptimize(l.is_cached(b.paths.back()));
  }
  set_resource_root("");
}
// Wall-clock time is needed because the work happens on other threads, and the calling thread's
// CPU time would leave it out. The one-by-one benchmark uses it too, so the two can be compared.
BENCHMARK(BM_Load16_Background)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
