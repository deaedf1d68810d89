// What the scene side hands the renderer each frame: plain data, rebuilt every frame, no GL
// and no SDL. World values are in world units (left-handed, +Y up); UI values are screen pixels
// of the drawable with the origin at the bottom left, the same space as world-to-screen points.
#pragma once

#include <string>
#include <variant>
#include <vector>

#include "platform/math/Math.h"

namespace mf::gfx {

/// The renderer's built-in shapes, sized like the usual engine primitives:
/// Box 1 × 1 × 1; Sphere diameter 1; Capsule and Cylinder radius 0.5 and height 2 along Y;
/// Plane 10 × 10 in XZ facing +Y. All are centred on the origin.
enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane };

/// A coloured silhouette drawn around a mesh (the pick-up and merge highlight).
struct MeshOutline {
  bool enabled = false;
  Color color{1, 1, 1, 1};
  float width = 4.0f;  // screen pixels outward from the silhouette
};

struct MeshDraw {
  MeshShape shape = MeshShape::Box;
  Mat4 world{1.0f};  // object → world
  Color color{1, 1, 1, 1};
  MeshOutline outline;
  bool castShadow = false;  // a soft dark blob on the ground below the mesh
  // Drawn after the opaque meshes without writing depth when its colour is see-through.
};

/// A ribbon through `points` (oldest first) that faces the camera and fades toward the oldest.
struct TrailDraw {
  std::vector<Vec3> points;  // world positions, oldest → newest
  float width = 0.2f;        // world units at the newest point
  Color color{1, 1, 1, 1};
};

struct CameraView {
  Mat4 view{1.0f};        // world → camera
  Mat4 projection{1.0f};  // camera → clip (OpenGL depth range −1..1)
};

struct DirectionalLight {
  Vec3 direction{0.3f, -1.0f, 0.5f};  // the way the light travels, world space
  Color color{1, 1, 1, 1};
  float ambient = 0.35f;  // fraction of the surface colour lit with no direct light
};

/// Axis-aligned rectangle in screen pixels; (x, y) is its bottom-left corner.
struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
};

enum class FillMethod { None, Horizontal, Vertical, Radial };

/// Pictures drawn from the icon font in an image's colour, fitted into its rectangle.
enum class Icon { None, Coin, Diamond, Video, Settings, Sound, Vibration, Lock, Hand, Bolt };

/// A flat coloured quad; the fill shows only part of it (from the left, from the bottom, or
/// clockwise from the top for radial), as progress bars and cooldown rings do.
struct UiImage {
  UiRect rect;
  Color color{1, 1, 1, 1};
  float fillAmount = 1.0f;  // 0..1
  FillMethod fillMethod = FillMethod::None;
  bool pressed = false;  // drawn darker and a little smaller while a button is held down
  bool disabled = false;  // a button that takes no presses: drawn grey and faded
  Icon icon = Icon::None;  // when set and the icon font is there, the icon instead of the quad
};

enum class TextAlignH { Left, Centre, Right };
enum class TextAlignV { Top, Middle, Bottom };

struct UiText {
  UiRect rect;
  std::string text;       // UTF-8; '\n' breaks lines, long lines wrap at the rect width
  float fontSize = 32.0f;  // pixels
  Color color{1, 1, 1, 1};
  TextAlignH alignH = TextAlignH::Centre;
  TextAlignV alignV = TextAlignV::Middle;
  bool bold = false;
};

using UiItem = std::variant<UiImage, UiText>;

/// One canvas: its items are drawn in list order, later items on top.
struct UiLayer {
  std::vector<UiItem> items;
};

struct RenderFrame {
  Color clearColor{0.45f, 0.62f, 0.80f, 1.0f};
  CameraView camera;
  DirectionalLight light;
  float groundHeight = 0.0f;  // world y on which shadow blobs lie
  std::vector<MeshDraw> meshes;
  std::vector<TrailDraw> trails;
  std::vector<UiLayer> uiLayers;  // in display order, the first at the back
};

}  // namespace mf::gfx
