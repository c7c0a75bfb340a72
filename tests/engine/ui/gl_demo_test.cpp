// A demo screen drawn through the canvas on an offscreen GL ES 3 target and written to
// ui_demo.png in the build folder: a card with a title, wrapped text and buttons in each
// of their states, beside a frosted-glass panel over a picture. Pixel probes check the
// parts a person would look at first.
// Covers: engine/ui/*, engine/canvas/canvas_renderer.cpp.
#include <GLES3/gl3.h>
#include <SDL.h>
#include <gtest/gtest.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/canvas/canvas_renderer.h"
#include "engine/canvas/draw_list.h"
#include "engine/core/log.h"
#include "engine/ui/box_container.h"
#include "engine/ui/button.h"
#include "engine/ui/center_container.h"
#include "engine/ui/custom_draw.h"
#include "engine/ui/label.h"
#include "engine/ui/margin_container.h"
#include "engine/ui/panel_container.h"
#include "engine/ui/texture_rect.h"
#include "engine/ui/ui_root.h"

#ifndef UI_DEMO_OUT
// A build may define its own path. This default is relative, so it lands in the working directory.
#define UI_DEMO_OUT "ui_demo.png"
#endif

namespace eng {
namespace {

// The test asserts that both fonts load, while a missing GL context only skips it.
const char* FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const char* FONT_BOLD = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// The texture, viewport, window size and read-back all share this size. The probes also use layout
// coordinates directly as pixel positions, which relies on one canvas unit being one pixel.
constexpr int W = 1280, H = 720;

// Owns the hidden window, the GL context, the renderer and the offscreen target. The test declares
// it before its fonts, widgets and images, so those locals are gone before the context is.
struct Gl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::unique_ptr<CanvasRenderer> renderer;
  unsigned fbo = 0, tex = 0;

  // Stops at the first step that fails and returns false. Handles not yet made stay null or zero,
  // which lets the destructor clean up a half-finished start.
  bool open() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return false;
    // SDL reads these attributes when it creates the window and context, so they have to be set
    // first.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    // The window exists only to carry a context. Drawing goes to the texture, so its 64 x 64 size
    // doesn't limit the picture.
    window = SDL_CreateWindow("ui demo", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    if (!window) return false;
    context = SDL_GL_CreateContext(window);
    if (!context) return false;
    renderer = std::make_unique<CanvasRenderer>();
    if (!renderer->init()) return false;
    glGenTextures(1, &tex);
    glBindTexture(GL_TEXTURE_2D, tex);
    // Null data allocates the storage and leaves its contents undefined; the test clears it before
    // drawing.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, W, H, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, tex, 0);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
  }
  ~Gl() {
    // Reset by hand because members are destroyed after this body has run, when the context would
    // already be deleted. The framebuffer and texture go before the context for the same reason.
    renderer.reset();
    if (fbo) glDeleteFramebuffers(1, &fbo);
    if (tex) glDeleteTextures(1, &tex);
    if (context) SDL_GL_DeleteContext(context);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
  // Returns tightly packed RGBA rows with the top row first. GL hands back the bottom row first,
  // so output row 0 is copied from row 719, which suits both the PNG and the y-down layout
  // coordinates.
  std::vector<uint8_t> read() const {
    std::vector<uint8_t> px(size_t(W) * H * 4);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    std::vector<uint8_t> flipped(px.size());
    for (int y = 0; y < H; ++y)
      std::copy_n(px.data() + size_t(H - 1 - y) * W * 4, size_t(W) * 4,
                  flipped.data() + size_t(y) * W * 4);
    return flipped;
  }
};

// A painted landscape: sky gradient, a sun, hills and stripes of a field.
std::shared_ptr<CanvasImage> landscape(int w, int h) {
  auto img = std::make_shared<CanvasImage>(w, h, CanvasImage::Format::RGBA8);
  uint8_t* p = img->data();
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      float fy = float(y) / float(h), fx = float(x) / float(w);
      glm::vec3 c = glm::mix(glm::vec3(0.35f, 0.6f, 0.95f), glm::vec3(0.98f, 0.8f, 0.55f), fy);
      // The vertical distance is scaled by h / w to keep the sun round. At 640 x 360 its radius of
      // 0.07 is about 45 pixels both ways.
      float sun = glm::length(glm::vec2(fx - 0.72f, (fy - 0.3f) * float(h) / float(w)));
      if (sun < 0.07f) c = glm::vec3(1.0f, 0.93f, 0.6f);
      // The two waves keep the skyline between 0.50 and 0.74 of the height. The sun reaches down
      // to about 0.42, so the hills never cover it.
      float hill = 0.62f + 0.08f * std::sin(fx * 9.0f) + 0.04f * std::sin(fx * 23.0f + 1.0f);
      if (fy > hill) {
        // Adding fy slants the stripes. At fy 0.8, fx 0.51 gives 40.4, which is even and dark,
        // while fx 0.53 gives 41.2, which is odd and light.
        bool stripe = int((fx * 40.0f) + fy * 25.0f) % 2 == 0;
        c = stripe ? glm::vec3(0.25f, 0.5f, 0.18f) : glm::vec3(0.33f, 0.6f, 0.22f);
      }
      uint8_t* q = p + (size_t(y) * size_t(w) + size_t(x)) * 4;
      // The cast truncates, so 0.98 becomes 249. Every colour used here lies within 0 to 1, so the
      // byte can't overflow.
      q[0] = uint8_t(c.r * 255);
      q[1] = uint8_t(c.g * 255);
      q[2] = uint8_t(c.b * 255);
      q[3] = 255;
    }
  }
  // The pixels were written through a raw pointer, so the change has to be reported once they are
  // all in place.
  img->mark_changed();
  return img;
}

// Starts without a border; callers that want one set its width and colour on the returned copy.
StyleBox flat(glm::vec4 face, float radius, Sides margins) {
  StyleBox s;
  s.bg_color = face;
  s.radius = CornerRadii(radius);
  s.content_margin = margins;
  s.border = Sides();
  return s;
}

// Builds all four state styles from one leaf colour, so the face checks at the end of the test
// depend on the factors used here: green is 0.85 normally, about 0.86 on hover and 0.80 when
// pressed.
Button* demo_button(Control* parent, const std::string& text, const std::shared_ptr<Font>& font) {
  auto* b = parent->add<Button>(text);
  b->set_font(font);
  b->set_font_size(22);
  b->set_custom_minimum_size({0, 64});
  const glm::vec4 leaf(0.62f, 0.85f, 0.47f, 1.0f), lip(0.24f, 0.43f, 0.16f, 1.0f),
      ink(0.05f, 0.12f, 0.04f, 1.0f);
  // Pressing moves the face without resizing it. The lip shrinks from 6 to 1 while the top edge
  // drops by 5, so in a button 64 high the face is 64 - 6 = 58 before and 64 - 5 - 1 = 58 after.
  // Change these numbers together.
  auto raised = [&](glm::vec4 face, bool down) {
    StyleBox s = flat(face, 22, Sides(24, 10, 24, down ? 10 : 15));
    s.border = Sides(0, 0, 0, down ? 1.0f : 6.0f);
    s.border_color = lip;
    if (down) s.expand.top = -5.0f;  // the face sinks onto its lip
    s.set_shadow({0, 0, 0, down ? 0.2f : 0.32f}, down ? 2.0f : 6.0f, {0, down ? 1.0f : 3.0f});
    return s;
  };
  b->set_style(Button::State::Normal, raised(leaf, false));
  b->set_style(Button::State::Hover,
               raised(glm::vec4(glm::mix(glm::vec3(leaf), glm::vec3(1), 0.06f), 1), false));
  b->set_style(Button::State::Pressed, raised(glm::vec4(glm::vec3(leaf) * 0.94f, 1), true));
  // Both darker and translucent, so the card shows through and the disabled face ends up the
  // dimmest of the four.
  glm::vec4 dis(glm::vec3(leaf) * 0.6f, 0.6f);
  StyleBox d = raised(dis, false);
  d.border_color = glm::vec4(glm::vec3(lip) * 0.7f, 0.6f);
  b->set_style(Button::State::Disabled, d);
  // Goes before the disabled ink, which then replaces it for that one state.
  b->set_ink_all(ink);
  b->set_ink(Button::State::Disabled, glm::vec4(glm::vec3(ink), 0.5f));
  return b;
}

// Builds the screen, lays it out, puts the buttons into their states by touch, records and renders
// one frame, then probes the pixels read back. The order matters: touches need laid-out
// rectangles, and recording needs the states already set.
TEST(UiDemo, CardButtonsAndGlassOverAPicture) {
  set_log_quiet(true);
  Gl gl;
  if (!gl.open()) GTEST_SKIP() << "no GL ES 3 context here";
  auto regular = Font::create(FONT);
  auto bold = Font::create(FONT_BOLD);
  ASSERT_TRUE(regular && bold);
  // The wrapped body text and the glass caption set no font of their own and rely on this default.
  set_ui_default_font(regular);

  UiRoot root;
  root.set_window_size({W, H});
  Control* back = root.add_layer("backdrop", -1);
  Control* ui = root.add_layer("ui", 0);

  // The picture behind everything, covering the screen.
  auto pic = landscape(640, 360);
  auto* photo = back->add<TextureRect>();
  photo->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
  photo->set_image(pic);

  // The card at the left: title, wrapped text, one button per state.
  auto* holder = ui->add<MarginContainer>(Sides(60, 60, 0, 60));
  holder->set_anchors_and_offsets_preset(LayoutPreset::LeftWide);
  StyleBox card = flat({0.055f, 0.075f, 0.055f, 0.97f}, 30, Sides(30));
  card.border = Sides(1);
  card.border_color = glm::vec4(0.62f, 0.85f, 0.47f, 0.3f);
  card.set_shadow({0, 0, 0, 0.55f}, 36, {0, 12});
  auto* panel = holder->add<PanelContainer>(card);
  // Keeps the card at the height its content needs, centred in the tall holder, instead of
  // stretching it.
  panel->set_v_size_flags(SIZE_SHRINK_CENTER);
  auto* col = panel->add<VBoxContainer>(16.0f);
  auto* title = col->add<Label>("Field journal");
  title->set_font(bold);
  title->set_font_size(44);
  title->set_shadow({0, 0, 0, 0.3f}, {0, 2});
  title->set_outline(4, {0, 0, 0, 0.3f});
  auto* rule = col->add<CustomDraw>([](DrawList& dl, glm::vec2 s) {
    dl.draw_line({0, s.y * 0.5f}, {s.x, s.y * 0.5f}, {0.62f, 0.85f, 0.47f, 0.25f}, 1.0f);
  });
  rule->set_custom_minimum_size({0, 4});
  auto* body = col->add<Label>(
      "Ladybugs wake when the sun warms the leaves. Look under the nettles by the fence, "
      "and keep your net low: they drop before they fly.");
  body->set_font_size(24);
  body->set_wrap(true);
  body->set_color({1, 1, 1, 0.72f});
  // A wrapping label needs a width to break against; this gives the column at least 460.
  body->set_custom_minimum_size({460, 0});
  body->set_line_spacing(2);
  auto* row1 = col->add<HBoxContainer>(14.0f);
  Button* normal = demo_button(row1, "Normal", regular);
  Button* hover = demo_button(row1, "Hover", regular);
  auto* row2 = col->add<HBoxContainer>(14.0f);
  Button* pressed = demo_button(row2, "Pressed", regular);
  Button* disabled = demo_button(row2, "Disabled", regular);
  disabled->set_disabled(true);
  // Equal ratios with expand and fill make the two buttons of a row share its width.
  for (Button* b : {normal, hover, pressed, disabled}) b->set_h_size_flags(SIZE_EXPAND_FILL);

  // The glass panel at the right, over the picture.
  auto* glass_box = ui->add<CenterContainer>();
  // On the 1280 x 720 canvas this box spans x 704 to 1240, after the 40 taken off at the right,
  // and y 216 to 720. The glass panel is centred in it.
  glass_box->set_anchors(0.55f, 0.3f, 1.0f, 1.0f);
  glass_box->set_offsets(0, 0, -40, 0);
  StyleBox glass = flat({1, 1, 1, 1}, 36, Sides(28));
  glass.border = Sides(2);
  glass.border_color = glm::vec4(0.5f, 0.5f, 0.5f, 1.0f);
  auto* gpanel = glass_box->add<PanelContainer>(glass);
  auto mat = std::make_shared<CanvasMaterial>("shaders/canvas_glass");
  mat->set_param("tint", glm::vec4(0.05f, 0.07f, 0.06f, 0.45f));
  mat->set_param("blur", 5.0f);
  gpanel->set_material(mat);
  auto* gcol = gpanel->add<VBoxContainer>(8.0f);
  auto* gt = gcol->add<Label>("Frosted glass");
  gt->set_font(bold);
  gt->set_font_size(30);
  auto* gs = gcol->add<Label>("The hills show through,\nsoftly blurred under a dark tint.");
  gs->set_font_size(20);
  gs->set_color({1, 1, 1, 0.72f});
  // A photo frame that clips its picture to its rounded shape, the picture covering it.
  auto* frame = gcol->add<PanelContainer>(flat({0.86f, 0.87f, 0.84f, 1.0f}, 28, Sides(0)));
  frame->set_custom_minimum_size({300, 120});
  frame->set_clip_children(true);
  auto* shot = frame->add<TextureRect>();
  shot->set_image(pic);
  shot->set_stretch(TextureRect::Stretch::KeepAspectCovered);

  // States: hover the second button, hold the third down.
  root.layout();
  // Aims at the button's laid-out centre, so it has to follow the layout call above.
  root.touch(UiTouch::hover(hover->global_rect().center()));
  // Pointer 1 stays down through rendering, so the pressed style is what gets drawn. The release
  // at the end uses the same number.
  root.touch(UiTouch::press(1, pressed->global_rect().center()));
  ASSERT_EQ(normal->state(), Button::State::Normal);
  ASSERT_EQ(hover->state(), Button::State::Hover);
  ASSERT_EQ(pressed->state(), Button::State::Pressed);
  ASSERT_EQ(disabled->state(), Button::State::Disabled);
  EXPECT_GE(body->line_count(), 3);

  DrawList dl;
  // Set before recording, with the same scale that render() is given below.
  dl.set_pixel_scale(root.pixel_scale());
  root.record(dl);
  glBindFramebuffer(GL_FRAMEBUFFER, gl.fbo);
  glViewport(0, 0, W, H);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  // Makes the counts printed and checked below cover this one render.
  gl.renderer->reset_stats();
  gl.renderer->render(dl, CanvasTarget{gl.fbo, {W, H}}, root.pixel_scale());
  std::vector<uint8_t> px = gl.read();
  // GL holds errors until they are asked for, so this also catches those raised during setup,
  // drawing and read-back.
  ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  // Written before the probes, so a failed probe still leaves the picture to look at.
  ASSERT_TRUE(stbi_write_png(UI_DEMO_OUT, W, H, 4, px.data(), W * 4)) << UI_DEMO_OUT;
  std::printf("demo: %s, %d draw calls, %d batches\n", UI_DEMO_OUT, gl.renderer->stats().draw_calls,
              gl.renderer->stats().batches);

  // Truncates the point to a whole pixel and returns channels from 0 to 1. The point must lie
  // inside the W x H picture.
  auto rgb = [&](glm::vec2 p) {
    const uint8_t* q = px.data() + (size_t(p.y) * W + size_t(p.x)) * 4;
    return glm::vec3(q[0], q[1], q[2]) / 255.0f;
  };
  // The card's face is dark green-black; the picture beside it is bright sky.
  glm::vec3 card_px = rgb(panel->global_rect().pos + glm::vec2(12, panel->size().y * 0.5f));
  // The probe sits 12 in from the left, within the margin of 30, so no text is hit. The face sums
  // to about 0.19, and the 3 percent of picture showing through adds at most 0.09.
  EXPECT_LT(card_px.r + card_px.g + card_px.b, 0.4f);
  // Each button face shows its state's green: hover lighter than normal, pressed darker,
  // disabled dimmest.
  auto face = [&](Button* b) { return rgb(b->global_rect().pos + glm::vec2(10, 20)).g; };
  // The point (10, 20) lies left of the text margin of 24, inside the rounded corner, and below
  // the 5 units by which a pressed face sinks.
  EXPECT_GT(face(normal), 0.7f);
  EXPECT_GT(face(hover), face(normal));
  EXPECT_LT(face(pressed), face(normal));
  EXPECT_LT(face(disabled), face(pressed));
  // The glass panel is darker than the sky it covers.
  Rect2 g = gpanel->global_rect();
  glm::vec3 sky = rgb({g.center().x, 10});
  // 14 below the top edge is still inside the content margin of 28, above the caption.
  glm::vec3 inside = rgb({g.center().x, g.pos.y + 14});
  EXPECT_LT(inside.r + inside.g + inside.b, sky.r + sky.g + sky.b);
  // The frame's corner is cut round: its very corner shows the glass, not the picture.
  Rect2 fr = frame->global_rect();
  // With a radius of 28, this point is about 37 from the corner circle's centre, so it falls
  // outside the rounded shape.
  glm::vec3 corner = rgb(fr.pos + glm::vec2(2, 2));
  glm::vec3 middle = rgb(fr.center());
  EXPECT_GT(glm::length(corner - middle), 0.05f);
  // Text is drawn: the title's box holds light pixels on the dark card.
  Rect2 t = title->global_rect();
  int light = 0;
  // Every second pixel each way is enough to find the strokes, so the count is about a quarter of
  // the light pixels.
  for (float y = t.pos.y; y < t.bottom(); y += 2)
    for (float x = t.pos.x; x < t.right(); x += 2)
      if (rgb({x, y}).r > 0.8f) ++light;
  EXPECT_GT(light, 50);
  EXPECT_LE(gl.renderer->stats().batches, 20);
  root.touch(UiTouch::release(1, pressed->global_rect().center()));
}

}  // namespace
}  // namespace eng
