/*
 * Draws small frames through the real renderer and judges them by the pixels that come out. Most
 * tests follow one path: take the base frame with its known sky colour, add meshes, trails or UI
 * layers, call DrawAndRead, then probe chosen points with At and compare them with Near. World
 * positions go through ToScreen with the frame's own camera, so probes follow the view. UI
 * rectangles and probes count y upwards from the bottom of the window. A pixel still in the sky
 * colour counts as not drawn on, so shapes under test need colours well away from it.
 */
#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

#include "app/window/FontFinder.h"
#include "app/window/Renderer.h"
#include "tests/app/window/GlTestWindow.h"
#include "tests/app/window/PngTestFile.h"
#include "tests/app/window/TempDir.h"

namespace mf::gfx {
namespace {

// As bytes this is about 51, 77, 153. Several thresholds below rely on its blue being far above
// its red, so changing it means checking them again.
const Color kSky{0.2f, 0.3f, 0.6f, 1.0f};

class RendererTest : public test::GlTest {
 protected:
  RenderFrame Frame() const {
    RenderFrame f;
    f.clearColor = kSky;
    f.camera = BoardCamera();
    return f;
  }

  // The scale is applied before the translation, so `at` stays the mesh's centre in world units
  // whatever the scale is.
  static MeshDraw Mesh(MeshShape shape, Vec3 at, float scale, Color color) {
    MeshDraw m;
    m.shape = shape;
    m.world = glm::scale(glm::translate(Mat4(1), at), Vec3(scale));
    m.color = color;
    return m;
  }

  static UiLayer Layer(std::vector<UiItem> items) { return UiLayer{std::move(items)}; }
};

// Puts every kind of drawable in one frame and checks the saved PNG rather than a direct read, so
// the file's size and orientation are covered too.
TEST_F(RendererTest, ScreenshotOfAGameLikeFrameHasTheWindowSizeAndShowsTheCounter) {
  RenderFrame f = Frame();
  f.meshes.push_back(Mesh(MeshShape::Plane, Vec3(0), 1.0f, {0.3f, 0.6f, 0.3f, 1}));
  f.meshes.push_back(Mesh(MeshShape::Box, Vec3(-2, 0.5f, 0), 1.0f, {0.8f, 0.2f, 0.2f, 1}));
  f.meshes.push_back(Mesh(MeshShape::Capsule, Vec3(0, 1, 0), 1.0f, {0.2f, 0.2f, 0.9f, 1}));
  f.meshes.back().castShadow = true;
  f.meshes.back().outline = {true, {1, 1, 0, 1}, 0.08f};
  f.meshes.push_back(Mesh(MeshShape::Sphere, Vec3(2, 0.5f, 1), 1.0f, {0.9f, 0.9f, 0.9f, 1}));
  f.trails.push_back({{{-3, 2, 2}, {-1, 2.5f, 2}, {1, 2.2f, 2}}, 0.3f, {1, 0.8f, 0.2f, 1}});
  const UiRect counter{170, 880, 200, 60};
  UiImage ring;
  ring.rect = {220, 100, 100, 100};
  ring.color = {1, 0.5f, 0, 1};
  ring.fillMethod = FillMethod::Radial;
  ring.fillAmount = 0.6f;
  f.uiLayers.push_back(Layer({ring, UiText{counter, "12.5K", 48, {1, 0.85f, 0.1f, 1}, TextAlignH::Centre,
                                            TextAlignV::Middle, true}}));

  renderer_->Draw(f, kWidth, kHeight);
  test::TempDir dir;
  const auto path = dir.Path() / "frame.png";
  std::string error;
  // Must run before SwapBuffers, since a swap leaves the back buffer's content undefined.
  ASSERT_TRUE(Screenshot::Capture(path, kWidth, kHeight, &error)) << error;
  // For a person to look at: MF_SCREENSHOT_DIR=/some/folder keeps a copy.
  if (const char* keep = std::getenv("MF_SCREENSHOT_DIR"))
    std::filesystem::copy_file(path, std::filesystem::path(keep) / "renderer_frame.png",
                               std::filesystem::copy_options::overwrite_existing);
  window_->SwapBuffers();
  // Four meshes, a trail, an image and a text are seven items, before counting the shadow and the
  // outline.
  EXPECT_GT(renderer_->Stats().drawCalls, 6);

  const test::PngImage img = test::DecodePng(test::ReadFile(path.string()));
  ASSERT_TRUE(img.ok) << img.problem;
  EXPECT_EQ(img.width, kWidth);
  EXPECT_EQ(img.height, kHeight);
  size_t differing = 0;
  // Compares only the three colour bytes of each pixel with those of the first pixel; alpha is
  // left out.
  for (size_t i = 4; i < img.rgba.size(); i += 4) differing += std::memcmp(&img.rgba[i], &img.rgba[0], 3) != 0;
  // Four bytes a pixel, so size / 40 is a tenth of all pixels.
  EXPECT_GT(differing, img.rgba.size() / 40);  // not one flat colour

  // The counter's glyphs: the rect holds both the sky and text-coloured pixels.
  const glm::ivec4 sky = Bytes(kSky);
  int textPixels = 0, skyPixels = 0;
  for (int y = int(counter.y); y < int(counter.y + counter.h); ++y)
    for (int x = int(counter.x); x < int(counter.x + counter.w); ++x) {
      // PNG rows run from the top while the rectangle's y runs from the bottom, hence the flip: y
      // = 880 is read from row kHeight - 881.
      const uint8_t* p = img.At(x, kHeight - 1 - y);
      const glm::ivec4 c(p[0], p[1], p[2], p[3]);
      // The text colour is about 255, 217, 26. The limits accept it and slightly blended edges,
      // but reject the sky, whose red is only 51.
      textPixels += c.r > 200 && c.g > 170 && c.b < 100;
      skyPixels += Near(c, sky);
    }
  EXPECT_GT(textPixels, 150);
  EXPECT_GT(skyPixels, 1000);
}

TEST_F(RendererTest, ImageFillsShowOnlyTheirPart) {
  struct Probe { float u, v; bool filled; };
  struct Case {
    const char* what;
    FillMethod method;
    float amount;
    bool pressed;
    std::vector<Probe> probes;
  };
  // Probes are fractions of the rectangle from its bottom left corner. Radial fills run clockwise
  // from the top: a quarter is the top right, a half adds the bottom right, three quarters add the
  // bottom left. A full one is still a disc: (0.05, 0.95) lies 0.64 from the centre, beyond the
  // radius of 0.5, while (0.5, 0.2) lies 0.3 from it.
  const Case cases[] = {
      {"none ignores the amount", FillMethod::None, 0.1f, false, {{0.1f, 0.1f, true}, {0.9f, 0.9f, true}}},
      {"horizontal from the left", FillMethod::Horizontal, 0.5f, false, {{0.25f, 0.5f, true}, {0.75f, 0.5f, false}}},
      {"vertical from the bottom", FillMethod::Vertical, 0.25f, false, {{0.5f, 0.1f, true}, {0.5f, 0.5f, false}}},
      {"radial quarter is the top right", FillMethod::Radial, 0.25f, false,
       {{0.75f, 0.75f, true}, {0.25f, 0.75f, false}, {0.75f, 0.25f, false}, {0.25f, 0.25f, false}}},
      {"radial half is the right side", FillMethod::Radial, 0.5f, false,
       {{0.75f, 0.75f, true}, {0.75f, 0.25f, true}, {0.25f, 0.25f, false}, {0.25f, 0.75f, false}}},
      {"radial three quarters", FillMethod::Radial, 0.75f, false, {{0.25f, 0.25f, true}, {0.25f, 0.75f, false}}},
      {"empty shows nothing", FillMethod::Radial, 0.0f, false, {{0.75f, 0.75f, false}, {0.5f, 0.9f, false}}},
      {"full radial is a disc, not its square", FillMethod::Radial, 1.0f, false,
       {{0.75f, 0.5f, true}, {0.5f, 0.2f, true}, {0.05f, 0.95f, false}, {0.95f, 0.05f, false}}},
      {"pressed is darker", FillMethod::None, 1.0f, true, {{0.5f, 0.5f, true}}},
  };
  const Color green{0.1f, 0.9f, 0.2f, 1};
  const UiRect rect{100, 300, 200, 200};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderFrame f = Frame();
    UiImage image;
    image.rect = rect;
    image.color = green;
    image.fillMethod = c.method;
    image.fillAmount = c.amount;
    image.pressed = c.pressed;
    f.uiLayers.push_back(Layer({image}));
    const auto px = DrawAndRead(f);
    Color expected = green;
    // A pressed image keeps its alpha and has its colour scaled by 0.7, so green 0.9 becomes 0.63.
    if (c.pressed) expected = {green.r * 0.7f, green.g * 0.7f, green.b * 0.7f, 1};
    for (const Probe& p : c.probes) {
      // For example, probe (0.75, 0.25) in this rectangle reads window pixel (250, 350).
      const glm::ivec4 got = At(px, rect.x + p.u * rect.w, rect.y + p.v * rect.h);
      EXPECT_TRUE(Near(got, p.filled ? Bytes(expected) : Bytes(kSky)))
          << "at (" << p.u << ", " << p.v << ") got " << got.r << "," << got.g << "," << got.b;
    }
  }
}

// An icon is its glyph in the image's colour, not the image's square: a coin is a disc, so
// its middle is coloured and its corners are not.
TEST_F(RendererTest, IconImagesDrawTheirGlyphInsteadOfASquare) {
  if (FontFinder::FindIcons().empty()) GTEST_SKIP() << "fonts-font-awesome is not installed";
  const Color gold{0.95f, 0.8f, 0.2f, 1};
  const UiRect rect{100, 300, 160, 160};
  for (Icon icon : {Icon::Coin, Icon::Diamond, Icon::Settings, Icon::Lock, Icon::Hand}) {
    SCOPED_TRACE(int(icon));
    RenderFrame f = Frame();
    UiImage image;
    image.rect = rect;
    image.color = gold;
    image.icon = icon;
    f.uiLayers.push_back(Layer({image}));
    const auto px = DrawAndRead(f);
    EXPECT_TRUE(Near(At(px, rect.x + 2, rect.y + 2), Bytes(kSky)));
    EXPECT_TRUE(Near(At(px, rect.x + rect.w - 2, rect.y + rect.h - 2), Bytes(kSky)));
    int coloured = 0;  // pixels of the icon's colour (or its darker shades) inside the rectangle
    // Every fourth pixel of a 160 px square gives 40 x 40 = 1600 probes. The lower limit of 80
    // catches a missing glyph, and the upper limit of 1500 a filled square; a full disc would
    // cover about 1257.
    for (int y = 0; y < int(rect.h); y += 4)
      for (int x = 0; x < int(rect.w); x += 4) {
        const glm::ivec4 p = At(px, rect.x + float(x), rect.y + float(y));
        // Gold has red 242 against blue 51 and passes; the sky has 51 against 153 and fails.
        // Comparing channels instead of exact colours also counts darker shades of the icon.
        coloured += p.r > p.b + 40 ? 1 : 0;
      }
    EXPECT_GT(coloured, 80) << "of 1600 probes";
    EXPECT_LT(coloured, 1500) << "of 1600 probes";
  }
}

TEST_F(RendererTest, TextSitsWhereItsAlignmentSays) {
  struct Case { TextAlignH h; TextAlignV v; const char* what; };
  const Case cases[] = {
      {TextAlignH::Left, TextAlignV::Top, "left top"},
      {TextAlignH::Centre, TextAlignV::Middle, "centre middle"},
      {TextAlignH::Right, TextAlignV::Bottom, "right bottom"},
  };
  const UiRect rect{40, 400, 460, 200};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RenderFrame f = Frame();
    f.uiLayers.push_back(Layer({UiText{rect, "Gold 999", 40, {1, 1, 1, 1}, c.h, c.v, false}}));
    const auto px = DrawAndRead(f);
    // The bounds start inside out, so the first text pixel sets all four, and maxX stays -1 if
    // nothing was drawn.
    int minX = kWidth, maxX = -1, minY = kHeight, maxY = -1;
    // Scans the whole window, not just the rectangle, so that text spilling outside it is found.
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (!Near(At(px, float(x), float(y)), Bytes(kSky), 8)) {
          minX = std::min(minX, x), maxX = std::max(maxX, x);
          minY = std::min(minY, y), maxY = std::max(maxY, y);
        }
    ASSERT_GE(maxX, 0) << "no text drawn";
    EXPECT_GE(minX, rect.x);
    EXPECT_LE(maxX, rect.x + rect.w);
    EXPECT_GE(minY, rect.y);
    EXPECT_LE(maxY, rect.y + rect.h);
    // Gaps between the text's pixels and the rectangle's sides. As y grows upwards, minY is the
    // lowest text row and gives the gap below.
    const float left = minX - rect.x, right = rect.x + rect.w - maxX;
    const float below = minY - rect.y, above = rect.y + rect.h - maxY;
    if (c.h == TextAlignH::Left) {
      EXPECT_LT(left, 8);
    }
    if (c.h == TextAlignH::Right) {
      EXPECT_LT(right, 8);
    }
    if (c.h == TextAlignH::Centre) {
      EXPECT_NEAR(left, right, 8);
    }
    if (c.v == TextAlignV::Top) {
      EXPECT_LT(above, 14);
    }
    if (c.v == TextAlignV::Bottom) {
      // Looser than the horizontal limit of 8, because "Gold 999" has no letter that reaches below
      // the baseline to fill the room a font keeps there.
      EXPECT_LT(below, 16);
    }
    if (c.v == TextAlignV::Middle) {
      EXPECT_NEAR(above, below, 14);
    }
  }
}

// A label too long for its button shrinks to stay inside it instead of wrapping out of it; a
// label with room keeps its size.
TEST_F(RendererTest, AWrappedLabelThatWouldSpillShrinksIntoItsRectangle) {
  struct Case { const char* text; UiRect rect; bool shrinks; };
  const Case cases[] = {
      {"Gratuit (video) x2", {150, 400, 240, 60}, true},
      {"Free", {150, 400, 240, 60}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    RenderFrame f = Frame();
    f.uiLayers.push_back(Layer({UiText{c.rect, c.text, 40, {1, 1, 1, 1}, TextAlignH::Centre, TextAlignV::Middle, true}}));
    const auto px = DrawAndRead(f);
    int minY = kHeight, maxY = -1;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        if (!Near(At(px, float(x), float(y)), Bytes(kSky), 8)) minY = std::min(minY, y), maxY = std::max(maxY, y);
    ASSERT_GE(maxY, 0) << "no text drawn";
    EXPECT_GE(minY, c.rect.y);
    EXPECT_LE(maxY, c.rect.y + c.rect.h);
    // The long label only has to stay inside; the short one must also keep its height, so
    // shrinking every label would fail here.
    if (!c.shrinks) {
      EXPECT_GT(maxY - minY, 22) << "a short label keeps its 40 px size";
    }
  }
}

TEST_F(RendererTest, LaterLayersCoverEarlierOnes) {
  RenderFrame f = Frame();
  UiImage back, front;
  back.rect = front.rect = {10, 10, 50, 50};
  back.color = {1, 0, 0, 1};
  front.color = {0, 0, 1, 1};
  f.uiLayers = {Layer({back}), Layer({front})};
  EXPECT_TRUE(Near(At(DrawAndRead(f), 30, 30), Bytes(front.color)));
  // Swapping the layers and expecting the other colour shows that order decides, not something
  // about either image.
  std::swap(f.uiLayers[0], f.uiLayers[1]);
  EXPECT_TRUE(Near(At(DrawAndRead(f), 30, 30), Bytes(back.color)));
}

TEST_F(RendererTest, OutlineRingsTheMeshButNotItsInside) {
  RenderFrame f = Frame();
  MeshDraw ball = Mesh(MeshShape::Sphere, Vec3(0), 2.0f, {0.8f, 0.1f, 0.1f, 1});
  // A shell as wide on the screen as 0.2 world units beside the ball.
  const float width = std::abs(ToScreen(f.camera, Vec3(1.2f, 0, 0)).x - ToScreen(f.camera, Vec3(1.0f, 0, 0)).x);
  ball.outline = {true, {1, 1, 0, 1}, width};
  f.meshes.push_back(ball);
  const auto px = DrawAndRead(f);
  const glm::ivec4 yellow = Bytes(ball.outline.color);
  // Beside the ball, across the line of sight: inside the shell, outside the silhouette.
  EXPECT_TRUE(Near(At(px, ToScreen(f.camera, Vec3(1.1f, 0, 0)).x, ToScreen(f.camera, Vec3(1.1f, 0, 0)).y), yellow, 10));
  EXPECT_TRUE(Near(At(px, ToScreen(f.camera, Vec3(1.6f, 0, 0)).x, ToScreen(f.camera, Vec3(1.6f, 0, 0)).y), Bytes(kSky)));
  // The ball's own green is low (0.1) while the yellow shell's is full, so a low green here means
  // the shell did not cover the front.
  const glm::ivec4 centre = At(px, ToScreen(f.camera, Vec3(0)).x, ToScreen(f.camera, Vec3(0)).y);
  EXPECT_GT(centre.r, 100);
  EXPECT_LT(centre.g, 60);  // lit red, not covered by the shell

  f.meshes[0].outline.enabled = false;
  const auto plain = DrawAndRead(f);
  EXPECT_TRUE(Near(At(plain, ToScreen(f.camera, Vec3(1.1f, 0, 0)).x, ToScreen(f.camera, Vec3(1.1f, 0, 0)).y), Bytes(kSky)));
}

// The faces turned away from the camera are dropped; whatever the camera's handedness and a
// mesh's mirroring, the top the camera looks at stays and is lit from above (dropping the
// wrong faces would show the shape's dark inside instead).
TEST_F(RendererTest, ClosedShapesShowTheirLitTopWithEitherCameraAndWhenMirrored) {
  struct Case {
    MeshShape shape;
    float top;  // world y of the top at scale 2
  };
  // At scale 1 the box and sphere reach y = 0.5, the capsule and cylinder y = 1; Mesh doubles that
  // below.
  const Case shapes[] = {{MeshShape::Box, 1}, {MeshShape::Sphere, 1}, {MeshShape::Capsule, 2}, {MeshShape::Cylinder, 2}};
  CameraView rightHanded;
  rightHanded.view = glm::lookAtRH(Vec3(0, 6, -10), Vec3(0, 0, 0), Vec3(0, 1, 0));
  rightHanded.projection = glm::perspectiveRH_NO(glm::radians(60.0f), float(kWidth) / kHeight, 0.1f, 100.0f);
  for (const Case& c : shapes)
    for (bool mirrored : {false, true})
      for (bool rightHandedCamera : {false, true}) {
        SCOPED_TRACE("shape " + std::to_string(int(c.shape)) + (mirrored ? " mirrored" : "") +
                     (rightHandedCamera ? " right-handed camera" : ""));
        RenderFrame f = Frame();
        if (rightHandedCamera) f.camera = rightHanded;
        f.light.direction = Vec3(0, -1, 0);
        MeshDraw m = Mesh(c.shape, Vec3(0), 2.0f, {1, 1, 1, 1});
        // A negative scale on one axis reverses the winding of the triangles on screen, as does a
        // change of the camera's handedness. The two together cancel out, so all four combinations
        // are tried.
        if (mirrored) m.world = glm::scale(m.world, Vec3(-1, 1, 1));
        f.meshes.push_back(m);
        // Aims slightly under the top to hit the surface on its near side. With the right-handed
        // camera, the line of sight to (0, 0.95, 0) crosses the box's top at about z = -0.1, well
        // within the face.
        const Vec2 top = ToScreen(f.camera, Vec3(0, c.top - 0.05f, 0));
        EXPECT_GT(At(DrawAndRead(f), top.x, top.y).r, 200);
      }
}

TEST_F(RendererTest, ShadowBlobDarkensTheGroundUnderACaster) {
  RenderFrame f = Frame();
  // Radius 1 at height 1.5 leaves the ball half a unit above y = 0. No ground mesh is drawn, so
  // the blob darkens the sky colour itself.
  f.meshes.push_back(Mesh(MeshShape::Sphere, Vec3(0, 1.5f, 0), 2.0f, {1, 1, 1, 1}));
  f.meshes[0].castShadow = true;
  const Vec2 under = ToScreen(f.camera, Vec3(0, 0, -0.6f));
  const Vec2 away = ToScreen(f.camera, Vec3(0, 0, -3.0f));
  const auto px = DrawAndRead(f);
  const glm::ivec4 sky = Bytes(kSky), dark = At(px, under.x, under.y);
  EXPECT_LT(dark.b, sky.b - 15);
  EXPECT_LT(dark.g, sky.g - 8);
  EXPECT_TRUE(Near(At(px, away.x, away.y), sky));
  // Seeing plain sky at the same pixel without the shadow proves that the ball does not cover it,
  // so the darkening above came from the blob.
  f.meshes[0].castShadow = false;
  EXPECT_TRUE(Near(At(DrawAndRead(f), under.x, under.y), sky));
}

TEST_F(RendererTest, TrailIsSolidAtItsHeadAndFadesToItsTail) {
  RenderFrame f = Frame();
  TrailDraw t;
  // Makes 21 points from x = -3 to x = 3. The last point is the head, so points must be added
  // oldest first.
  for (int i = 0; i <= 20; ++i) t.points.push_back(Vec3(-3.0f + 0.3f * i, 0, 0));
  t.width = 0.6f;
  t.color = {1, 1, 1, 1};
  f.trails.push_back(t);
  const auto px = DrawAndRead(f);
  const Vec2 head = ToScreen(f.camera, Vec3(2.7f, 0, 0)), tail = ToScreen(f.camera, Vec3(-2.9f, 0, 0));
  const glm::ivec4 h = At(px, head.x, head.y), tl = At(px, tail.x, tail.y);
  EXPECT_GT(h.r, 200);
  EXPECT_LT(tl.r, h.r - 100);
  // The tail fades into what is behind it, not to black: a white trail may never make the sky's
  // red darker, apart from rounding.
  EXPECT_GE(tl.r, Bytes(kSky).r - 2);
}

TEST_F(RendererTest, ChangingCounterTextsDoNotPileUpTextures) {
  RenderFrame f = Frame();
  for (int i = 0; i < 400; ++i) {
    // Each number is a new string, so keeping a texture for every text ever drawn would reach 400,
    // far over the limit of 130 checked below.
    f.uiLayers = {Layer({UiText{{0, 0, 200, 50}, std::to_string(i), 30, {1, 1, 1, 1}}})};
    renderer_->Draw(f, kWidth, kHeight);
  }
  EXPECT_LE(renderer_->Stats().textTextures, 130u);
  EXPECT_GE(renderer_->Stats().textTextures, 1u);
}

}  // namespace
}  // namespace mf::gfx
