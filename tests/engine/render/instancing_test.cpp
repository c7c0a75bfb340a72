// Merged instanced draws, the depth pre-pass, multimeshes sent in parts and the sun's shadow
// filter: each drawn both ways where there are two, with the pictures compared and the draw calls
// counted.
// Covers: engine/render/renderer.cpp (merge_draws, depth_prepass, shadow_pass, flushed parts),
//   engine/render/multimesh.cpp (bind_instances from an instance on),
//   shaders/engine/material.vert|frag, lighting.glsl, frame_loop.cpp.
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/frame_loop.h"
#include "engine/render/multimesh.h"
#include "engine/render/render_stats.h"
#include "engine/scene/scene_tree.h"
#include "scene_fixture.h"

using namespace eng;

namespace {

struct Drawn {
  Image img;
  FrameStats stats;
};

Drawn draw(glt::Scene& s, bool instancing, bool prepass = true, const char* save_as = nullptr) {
  s.view->settings.auto_instancing = instancing;
  s.view->settings.depth_prepass = prepass;
  finish_frame_stats();
  Drawn d;
  d.img = s.render(save_as);
  d.stats = frame_stats();
  finish_frame_stats();
  return d;
}

// The largest channel difference over the picture, and how many pixels differ visibly.
struct PictureDiff {
  float max = 0.0f;
  int visible = 0;
};
PictureDiff compare(const Image& a, const Image& b) {
  PictureDiff d;
  EXPECT_EQ(a.width(), b.width());
  EXPECT_EQ(a.height(), b.height());
  for (int y = 0; y < std::min(a.height(), b.height()); ++y)
    for (int x = 0; x < std::min(a.width(), b.width()); ++x) {
      float c = glt::channel_diff(a.pixel(x, y), b.pixel(x, y));
      d.max = std::max(d.max, c);
      if (c > 0.03f) ++d.visible;
    }
  return d;
}

// A lit yard: a ground plane and a grid of boxes of one mesh under a shadowing sun.
struct Yard : glt::Scene {
  MeshPtr box = make_mesh(box_arrays({0.4f, 0.4f, 0.4f}));
  std::vector<MeshInstance3D*> boxes;
  std::vector<std::shared_ptr<StandardMaterial>> mats;
  Yard() : glt::Scene(128) {
    env->background_color = {0.4f, 0.5f, 0.7f};
    sun->light.shadow = true;
    sun->light.shadow_cascades = 2;
    sun->light.shadow_distance = 12.0f;
    auto* g = add(plane_arrays({20, 20}), mat({0.8f, 0.8f, 0.75f, 1}));
    (void)g;
    for (int i = 0; i < 25; ++i) {
      auto m = mat({0.2f + 0.03f * float(i), 0.9f - 0.03f * float(i), 0.3f + 0.02f * float(i), 1});
      mats.push_back(m);
      auto* b = view->make_child<MeshInstance3D>(box, m);
      b->set_position({float(i % 5) - 2.0f, 0.2f, float(i / 5) - 2.0f});
      b->set_rotation({0.0f, 0.3f * float(i), 0.0f});
      boxes.push_back(b);
    }
    look({0.5f, 4.0f, 5.5f}, {0, 0, -0.5f});
  }
};

}  // namespace

TEST(Instancing, MergedBoxesLookTheSameAsSeparateDrawsInFarFewerCalls) {
  REQUIRE_GL();
  Yard y;
  Drawn merged = draw(y, true, true, "instancing_merged");
  Drawn separate = draw(y, false, true, "instancing_separate");
  PictureDiff d = compare(merged.img, separate.img);
  EXPECT_LT(d.max, 0.06f);
  EXPECT_EQ(d.visible, 0);
  // The colours survive the merge: two boxes of different albedo stay different on screen.
  glm::vec4 a = y.at(merged.img, y.boxes[0]->position() + glm::vec3(0, 0.2f, 0));
  glm::vec4 b = y.at(merged.img, y.boxes[24]->position() + glm::vec3(0, 0.2f, 0));
  EXPECT_GT(glt::channel_diff(a, b), 0.2f);

  const PassStats& m = merged.stats.pass[int(Pass::Main)];
  const PassStats& s = separate.stats.pass[int(Pass::Main)];
  EXPECT_EQ(s.draw_calls, 25 + 1 + 1);  // boxes, ground, background
  EXPECT_EQ(m.draw_calls, 1 + 1 + 1);
  EXPECT_EQ(m.objects, s.objects);
  EXPECT_EQ(m.triangles, s.triangles);
  // Shadows: at most the ground and one merged draw of the boxes per cascade.
  EXPECT_LE(merged.stats.pass[int(Pass::Shadow)].draw_calls, 2 * 2);
  EXPECT_GT(separate.stats.pass[int(Pass::Shadow)].draw_calls, 25);
}

TEST(Instancing, OnlyDrawsThatDifferInPerObjectValuesMerge) {
  REQUIRE_GL();
  struct Case {
    const char* what;
    std::function<void(Yard&)> change;
    int box_draws;  // main-pass draws of the 25 boxes
  };
  const Case cases[] = {
      {"colours only", [](Yard&) {}, 1},
      {"rougher material on some",
       [](Yard& y) {
         for (int i = 0; i < 25; i += 2) y.mats[size_t(i)]->roughness = 0.2f;
       },
       2},
      {"a mirrored box winds the other way",
       [](Yard& y) {
         y.boxes[7]->set_scale({-1.0f, 1.0f, 1.0f});
       },
       2},
      {"another mesh",
       [](Yard& y) {
         y.boxes[3]->mesh = make_mesh(box_arrays({0.4f, 0.4f, 0.4f}));
       },
       2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Yard y;
    c.change(y);
    Drawn merged = draw(y, true);
    Drawn separate = draw(y, false);
    EXPECT_EQ(merged.stats.pass[int(Pass::Main)].draw_calls, c.box_draws + 2);
    EXPECT_EQ(compare(merged.img, separate.img).visible, 0);
  }
}

TEST(Instancing, MultimeshesOfOneMeshJoinOneDrawWithTheirOwnTransformsAndColours) {
  REQUIRE_GL();
  glt::Scene s(96);
  s.env->background_color = {0.2f, 0.2f, 0.2f};
  auto m = glt::Scene::mat({1, 1, 1, 1});
  m->vertex_color_albedo = true;
  MeshPtr box = make_mesh(box_arrays({0.3f, 0.3f, 0.3f}));
  // One multimesh shown in two places (as the garden's grass tiles are), and a second one.
  auto row = std::make_shared<MultiMesh>();
  row->mesh = box;
  row->use_colors = true;
  row->set_instance_count(3);
  for (int i = 0; i < 3; ++i) {
    row->set_instance_transform(i, glm::translate(glm::mat4(1.0f), {float(i) * 0.5f, 0, 0}));
    row->set_instance_color(i, glm::vec4(i == 0, i == 1, i == 2, 1));
  }
  auto other = std::make_shared<MultiMesh>();
  other->mesh = box;
  other->set_instance_count(1);
  for (auto [mm, pos] : {std::pair{row, glm::vec3(-0.5f, 0.4f, 0)},
                         {row, glm::vec3(-0.5f, -0.4f, 0)},
                         {other, glm::vec3(0, 1.0f, 0)}}) {
    auto* n = s.view->make_child<MultiMeshInstance3D>(mm);
    n->material_override = m;
    n->set_position(pos);
  }
  s.look({0, 0.3f, 3.5f}, {0, 0.3f, 0});
  Drawn merged = draw(s, true, true, "instancing_multimesh");
  Drawn separate = draw(s, false);
  EXPECT_EQ(merged.stats.pass[int(Pass::Main)].draw_calls, 1 + 1);
  EXPECT_EQ(separate.stats.pass[int(Pass::Main)].draw_calls, 3 + 1);
  EXPECT_EQ(merged.stats.pass[int(Pass::Main)].objects, 3);
  EXPECT_EQ(merged.stats.pass[int(Pass::Main)].triangles,
            separate.stats.pass[int(Pass::Main)].triangles);
  EXPECT_EQ(compare(merged.img, separate.img).visible, 0);
  // The lower copy's instances keep their colours: red, green, blue from left to right.
  for (int i = 0; i < 3; ++i) {
    glm::vec4 c = s.at(merged.img, {-0.5f + float(i) * 0.5f, -0.4f, 0.16f});
    SCOPED_TRACE(i);
    for (int k = 0; k < 3; ++k)
      if (k != i) EXPECT_GT(c[i], c[k] + 0.2f);
  }
}

TEST(Instancing, EachObjectKeepsItsOwnInstanceParameters) {
  REQUIRE_GL();
  // A program that lifts its vertices and tints its surface by per-object values.
  auto info = parse_material_program("test_lift_tint", R"(
#pragma render unshaded
instance uniform vec3 tint : color = vec3(1.0, 1.0, 1.0);
instance uniform float lift = 0.0;
instance uniform int pick = 0;
void vertex(inout Vertex v) { v.position.y += lift; }
void fragment(inout Surface s) { s.albedo = pick == 2 ? vec3(0.0, 0.0, 1.0) : tint; }
)");
  ASSERT_TRUE(info->ok);
  glt::Scene s(96, false);
  auto m = std::make_shared<ShaderMaterial>();
  m->set_program_info(info);
  MeshPtr quad = make_mesh(box_arrays({0.5f, 0.5f, 0.5f}));
  const glm::vec3 tints[3] = {{1, 0, 0}, {0, 1, 0}, {1, 1, 1}};
  const float lifts[3] = {0.0f, 0.6f, -0.6f};
  std::vector<MeshInstance3D*> nodes;
  for (int i = 0; i < 3; ++i) {
    auto* n = s.view->make_child<MeshInstance3D>(quad, m);
    n->set_position({float(i) - 1.0f, 0.0f, 0.0f});
    n->set_instance_param("tint", tints[i]);
    n->set_instance_param("lift", lifts[i]);
    n->set_instance_param("pick", i);
    nodes.push_back(n);
  }
  s.look({0, 0, 4}, {0, 0, 0});
  Drawn merged = draw(s, true, true, "instancing_params");
  Drawn separate = draw(s, false);
  EXPECT_EQ(merged.stats.pass[int(Pass::Main)].draw_calls, 1 + 1);
  EXPECT_EQ(compare(merged.img, separate.img).visible, 0);
  const glm::vec4 want[3] = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    glm::vec3 centre = nodes[size_t(i)]->position() + glm::vec3(0, lifts[i], 0);
    EXPECT_LT(glt::channel_diff(s.at(merged.img, centre), want[i]), 0.1f);
    // Where the box would be without its lift there is only background.
    if (lifts[i] != 0.0f)
      EXPECT_LT(glt::channel_diff(s.at(merged.img, nodes[size_t(i)]->position() -
                                                       glm::vec3(0, lifts[i] * 0.8f, 0)),
                                  glm::vec4(0, 0, 0, 1)),
                0.05f);
  }
}

// 400 upright double-sided blades on a 20 x 20 grid, turned every which way, in one multimesh,
// over brown ground, seen from the front. Returns the blades' material.
std::shared_ptr<StandardMaterial> grass_field(glt::Scene& s) {
  s.env->background_color = {0.5f, 0.6f, 0.8f};
  s.add(plane_arrays({20, 20}), glt::Scene::mat({0.5f, 0.4f, 0.3f, 1}));
  auto blade = glt::Scene::mat({0.3f, 0.7f, 0.2f, 1});
  blade->cull = CullMode::Disabled;
  auto mm = std::make_shared<MultiMesh>();
  mm->mesh = make_mesh(plane_arrays({0.1f, 0.4f}), blade);
  mm->set_instance_count(400);
  for (int i = 0; i < 400; ++i) {
    glm::mat4 t = glm::translate(glm::mat4(1.0f),
                                 {float(i % 20) * 0.2f - 2.0f, 0.2f, float(i / 20) * 0.2f - 2.0f});
    t = glm::rotate(t, float(i) * 0.7f, glm::vec3(0, 1, 0));
    mm->set_instance_transform(i, glm::rotate(t, 1.5708f, glm::vec3(1, 0, 0)));
  }
  s.view->make_child<MultiMeshInstance3D>(mm);
  s.look({0, 1.5f, 4}, {0, 0, -1});
  return blade;
}

TEST(DepthPrepass, AlphaTestedGrassOfManyInstancesGetsItsDepthFirstWithoutChangingThePicture) {
  REQUIRE_GL();
  glt::Scene s(128);
  auto blade = grass_field(s);
  blade->transparency = Transparency::AlphaScissor;
  Drawn with = draw(s, true, true, "prepass_grass");
  Drawn without = draw(s, true, false);
  EXPECT_EQ(with.stats.prepass_draw_calls, 1);
  EXPECT_EQ(without.stats.prepass_draw_calls, 0);
  EXPECT_EQ(with.stats.pass[int(Pass::Main)].objects, without.stats.pass[int(Pass::Main)].objects);
  PictureDiff d = compare(with.img, without.img);
  EXPECT_EQ(d.visible, 0) << "max " << d.max;

  // Timing each part waits for the GPU between them: the picture stays and the parts get their
  // times; untimed frames carry none.
  s.view->settings.time_passes = true;
  Drawn timed = draw(s, true, true);
  s.view->settings.time_passes = false;
  EXPECT_EQ(compare(timed.img, with.img).visible, 0);
  EXPECT_GT(timed.stats.gpu_ms[FrameStats::PREPASS], 0.0);
  EXPECT_GT(timed.stats.gpu_ms[FrameStats::OPAQUE], 0.0);
  for (double ms : with.stats.gpu_ms) EXPECT_EQ(ms, 0.0);

  // Instances that never discard write their depth as they are shaded: no pre-pass for them,
  // double-sided or not.
  blade->transparency = Transparency::Opaque;
  EXPECT_EQ(draw(s, true, true).stats.prepass_draw_calls, 0);
  blade->cull = CullMode::Back;
  EXPECT_EQ(draw(s, true, true).stats.prepass_draw_calls, 0);
}

TEST(FlushedParts, ABigMultimeshSentInFlushedPartsDrawsTheSamePicture) {
  REQUIRE_GL();
  glt::Scene s(128);
  grass_field(s);
  s.view->settings.flush_triangles = 0;
  Drawn whole = draw(s, true);
  // Two triangles a blade: parts of 50 blades, 8 of them; a limit of one triangle still sends
  // whole instances, one at a time.
  struct Case {
    int limit;
    int extra_draws;
  };
  for (const Case& c : {Case{100, 7}, Case{1, 399}}) {
    SCOPED_TRACE(c.limit);
    s.view->settings.flush_triangles = c.limit;
    Drawn parts = draw(s, true);
    EXPECT_EQ(parts.stats.pass[int(Pass::Main)].draw_calls,
              whole.stats.pass[int(Pass::Main)].draw_calls + c.extra_draws);
    EXPECT_EQ(parts.stats.pass[int(Pass::Main)].triangles,
              whole.stats.pass[int(Pass::Main)].triangles);
    PictureDiff d = compare(parts.img, whole.img);
    EXPECT_EQ(d.visible, 0) << "max " << d.max;
  }
}

TEST(ShadowFilter, EveryTapCountAndAtlasSizeDarkensTheGroundBehindABox) {
  REQUIRE_GL();
  struct Case {
    int taps;
    int atlas;    // the light's own size, 0 for the view's
    float split;  // share of the distance the first cascade covers
  };
  const Case cases[] = {{1, 0, 0.3f}, {4, 0, 0.3f}, {8, 0, 0.3f}, {4, 4096, 0.3f}, {8, 1024, 0.6f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.taps << " taps, atlas " << c.atlas << ", split " << c.split);
    glt::Scene s(96);
    s.sun->set_rotation(euler_facing({0.0f, -1.0f, -0.6f}));
    s.sun->light.shadow = true;
    s.sun->light.shadow_cascades = 2;
    s.sun->light.shadow_distance = 10.0f;
    s.sun->light.shadow_atlas_size = c.atlas;
    s.sun->light.shadow_split = c.split;
    s.view->settings.shadow_taps = c.taps;
    s.add(plane_arrays({10, 10}), glt::Scene::mat({0.8f, 0.8f, 0.8f, 1}));
    s.add(box_arrays({0.6f, 0.6f, 0.6f}), glt::Scene::mat({0.8f, 0.3f, 0.3f, 1}), {0, 0.3f, 0});
    s.look({2.5f, 3.0f, 2.5f}, {0, 0, -0.5f});
    Image img = s.render(c.taps == 8 && c.atlas == 0 ? "shadow_filter" : nullptr);
    // Follow the sun's rays from just above the box's centre down to the ground; the far side
    // of the box, towards the sun, stays lit.
    const glm::vec3 d = -glm::normalize(glm::vec3(s.sun->global_transform()[2]));
    const glm::vec3 in_shadow = glm::vec3(0, 0.45f, 0) + d * (0.45f / -d.y);
    const glm::vec3 towards_sun = -glm::normalize(glm::vec3(d.x, 0, d.z)) * 1.2f;
    float shade = glt::luminance(s.at(img, in_shadow));
    float lit = glt::luminance(s.at(img, towards_sun));
    EXPECT_LT(shade, lit * 0.6f);
  }
}

TEST(FrameLoop, RunsTheTreeForTheAskedFramesAndResetsTheCountersEachFrame) {
  REQUIRE_GL();
  SceneTree tree;
  auto* cam = tree.root()->make_child<Camera3D>();
  cam->current = true;
  tree.root()
      ->make_child<MeshInstance3D>(make_mesh(box_arrays()), glt::Scene::mat({1, 0, 0, 1}))
      ->set_position({0, 0, -3});
  int drawn = 0;
  FrameLoopHooks hooks;
  hooks.drawable_size = [] { return glm::ivec2(32, 32); };
  hooks.after_draw = [&] { ++drawn; };
  FrameRun run = run_frames(tree, 2, 5, hooks);
  EXPECT_EQ(drawn, 7);
  EXPECT_EQ(run.frame_ms.size(), 5u);
  // One frame's work, not seven frames' worth.
  EXPECT_EQ(run.last_stats.views, 1);
  EXPECT_EQ(run.last_stats.pass[int(Pass::Main)].objects, 1);
  EXPECT_EQ(frame_stats().views, 0);
}

TEST(FrameLoop, MeanAndMedianOfFrameTimes) {
  struct Case {
    std::vector<double> ms;
    double mean, median;
  };
  const Case cases[] = {{{}, 0, 0}, {{5}, 5, 5}, {{9, 1, 5}, 5, 5}, {{4, 1, 300, 2}, 76.75, 3}};
  for (const Case& c : cases) {
    FrameRun r;
    r.frame_ms = c.ms;
    EXPECT_DOUBLE_EQ(r.mean_ms(), c.mean);
    EXPECT_DOUBLE_EQ(r.median_ms(), c.median);
  }
}

TEST(Instancing, SeeThroughDrawsInARowMergeAndKeepTheirBlendOrder) {
  REQUIRE_GL();
  // Overlapping see-through discs of one mesh over the yard, front ones darker: merged, they
  // must blend exactly as drawn one by one, back to front.
  struct Case {
    const char* what;
    bool pane_between;  // a pane of another mesh in the middle of the row
    int alpha_draws;    // main-pass draws of the see-through things when merged
  };
  const Case cases[] = {{"one row", false, 1}, {"split by a pane", true, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Yard y;
    MeshPtr quad = make_mesh(plane_arrays({1.2f, 1.2f}));
    for (int i = 0; i < 6; ++i) {
      auto m = glt::Scene::mat({0.1f * float(i), 0.2f, 0.8f - 0.1f * float(i), 0.5f}, true);
      m->transparency = Transparency::AlphaBlend;
      auto* d = y.view->make_child<MeshInstance3D>(quad, m);
      d->set_position({0.3f * float(i) - 0.75f, 0.5f + 0.1f * float(i), 1.0f - 0.5f * float(i)});
      if (c.pane_between && i == 2) {
        auto pane = glt::Scene::mat({1.0f, 0.9f, 0.2f, 0.4f}, true);
        pane->transparency = Transparency::AlphaBlend;
        y.view->make_child<MeshInstance3D>(make_mesh(plane_arrays({1.2f, 1.2f})), pane)
            ->set_position({-0.2f, 0.72f, 0.2f});
      }
    }
    Drawn merged = draw(y, true);
    Drawn separate = draw(y, false);
    PictureDiff d = compare(merged.img, separate.img);
    EXPECT_LT(d.max, 0.02f);
    const int opaque = 1 + 1 + 1;  // boxes, ground, background
    EXPECT_EQ(merged.stats.pass[int(Pass::Main)].draw_calls, opaque + c.alpha_draws);
  }
}

TEST(Instancing, AMeshOfSeveralSurfacesCastsItsShadowInOneDraw) {
  REQUIRE_GL();
  // Boxes of three surfaces each (three materials): their shadows on the ground are the same
  // whether the surfaces go into the shadow atlas one by one or joined.
  Yard y;
  auto three = std::make_shared<Mesh>();
  const glm::vec3 offsets[3] = {{0, 0, 0}, {0, 0.4f, 0}, {0.2f, 0.8f, 0}};
  for (int s = 0; s < 3; ++s) {
    SurfaceArrays a = box_arrays({0.3f, 0.4f, 0.3f});
    for (auto& p : a.positions) p += offsets[s];
    three->add_surface(std::move(a), glt::Scene::mat({0.3f * float(s), 0.5f, 0.9f, 1}));
  }
  for (MeshInstance3D* b : y.boxes) b->set_visible(false);
  for (int i = 0; i < 3; ++i)
    y.view->make_child<MeshInstance3D>(three)->set_position({float(i) - 1.0f, 0.2f, 0.5f});
  Drawn joined = draw(y, true);
  Drawn separate = draw(y, false);
  EXPECT_EQ(compare(joined.img, separate.img).visible, 0);
  const int cascades = 2;
  EXPECT_EQ(separate.stats.pass[int(Pass::Shadow)].draw_calls, cascades * (1 + 3 * 3));
  // The ground and one instanced draw of the three joined meshes, per cascade.
  EXPECT_EQ(joined.stats.pass[int(Pass::Shadow)].draw_calls, cascades * 2);
}
