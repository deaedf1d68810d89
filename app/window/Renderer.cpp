#include "app/window/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

#include "app/window/GlProgram.h"
#include "app/window/ShaderSources.h"
#include "app/window/ShapeMeshes.h"
#include "app/window/UiPainter.h"
#include "platform/log/Log.h"

namespace mf::gfx {

namespace {

constexpr int kShapeCount = 5;
constexpr int kLevels = ShapeMeshes::kLevels;
constexpr float kShadowLift = 0.01f;     // world units above the ground, against z-fighting
constexpr float kShadowStrength = 0.45f;  // blob darkness right under a grounded mesh
constexpr float kShadowFadeHeight = 8.0f;  // world units above the ground at which a blob is faintest

Vec4 ToVec4(const Color& c) { return Vec4(c.r, c.g, c.b, c.a); }

// What one instanced draw of a shape needs of each mesh.
struct MeshInstance {
  Mat4 model;
  glm::mat3 normal;
  Vec4 color;
  Vec4 outlineColor;
  float outlineWidth;
};

struct ShadowInstance {
  Vec4 centreRadius;
  float strength;
};

struct TrailVertex {
  Vec3 position;
  Vec4 color;
};

// Meshes are drawn in this order of kinds; the outlined ones mark the stencil for their shells.
enum Kind { kOpaque, kOpaqueOutlined, kClear, kClearOutlined, kKinds };
// A mesh mirrored by its own matrix (negative determinant) turns its triangles the other way on
// the screen, so it is drawn apart with the other face kept.
constexpr size_t kSides = 2;

struct GpuShape {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
};

struct Span {
  GLint first = 0;
  GLsizei count = 0;
};

// The six planes of the view volume (inward normals) of a view-projection matrix.
std::array<Vec4, 6> FrustumPlanes(const Mat4& m) {
  const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]), row1(m[0][1], m[1][1], m[2][1], m[3][1]),
      row2(m[0][2], m[1][2], m[2][2], m[3][2]), row3(m[0][3], m[1][3], m[2][3], m[3][3]);
  std::array<Vec4, 6> planes = {row3 + row0, row3 - row0, row3 + row1, row3 - row1, row3 + row2, row3 - row2};
  for (Vec4& p : planes) {
    const float len = glm::length(Vec3(p));
    if (len > 1e-12f) p /= len;
  }
  return planes;
}

bool Outside(const std::array<Vec4, 6>& planes, Vec3 centre, float radius) {
  for (const Vec4& p : planes)
    if (glm::dot(Vec3(p), centre) + p.w < -radius) return true;
  return false;
}

}  // namespace

struct Renderer::Impl {
  Log* log = nullptr;
  GlProgram mesh, shadow, trail;
  std::array<std::array<GpuShape, kLevels>, kShapeCount> shapes{};
  GLuint instanceVbo = 0, shadowVbo = 0;
  size_t instanceCapacity = 0, shadowCapacity = 0;  // instances
  GLuint quadVao = 0, quadVbo = 0;
  GLuint trailVao = 0, trailVbo = 0;
  size_t trailCapacity = 0;  // vertices
  // Scratch kept across frames so a steady frame allocates nothing.
  template <class T>
  using PerBucket = std::array<std::array<std::array<std::array<T, kSides>, kKinds>, kLevels>, kShapeCount>;
  PerBucket<std::vector<MeshInstance>> buckets;
  PerBucket<Span> spans{};
  // Front faces run clockwise on the screen for unmirrored meshes (the camera's handedness).
  bool clockwiseFront = true;
  bool outlines = false;  // some mesh of the frame has an outline shell
  std::vector<MeshInstance> upload;
  std::vector<ShadowInstance> shadows;
  std::vector<TrailVertex> trailScratch;
  UiPainter ui;
  RenderStats stats;

  explicit Impl(Log* l) : log(l), ui(l) {}

  void Upload(MeshShape shape, int level) {
    const ShapeMesh data = ShapeMeshes::Build(shape, level);
    GpuShape& g = shapes[static_cast<size_t>(shape)][static_cast<size_t>(level)];
    glGenVertexArrays(1, &g.vao);
    glBindVertexArray(g.vao);
    glGenBuffers(1, &g.vbo);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.vertices.size() * sizeof(ShapeVertex)),
                 data.vertices.data(), GL_STATIC_DRAW);
    glGenBuffers(1, &g.ibo);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(data.indices.size() * sizeof(uint32_t)),
                 data.indices.data(), GL_STATIC_DRAW);
    const GLsizei stride = sizeof(ShapeVertex);
    for (GLuint a = 0; a < 3; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(uintptr_t(a * sizeof(Vec3))));
    }
    for (GLuint a = 3; a <= 12; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.indexCount = GLsizei(data.indices.size());
  }

  // Points the instance attributes of the bound vertex array at instance `first` of the buffer.
  static void PointInstances(GLint first) {
    const GLsizei stride = sizeof(MeshInstance);
    auto at = [first](size_t offset) {
      return reinterpret_cast<const void*>(uintptr_t(size_t(first) * sizeof(MeshInstance) + offset));
    };
    for (GLuint c = 0; c < 4; ++c)
      glVertexAttribPointer(3 + c, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, model) + c * sizeof(Vec4)));
    for (GLuint c = 0; c < 3; ++c)
      glVertexAttribPointer(7 + c, 3, GL_FLOAT, GL_FALSE, stride,
                            at(offsetof(MeshInstance, normal) + c * sizeof(Vec3)));
    glVertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, color)));
    glVertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, outlineColor)));
    glVertexAttribPointer(12, 1, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshInstance, outlineWidth)));
  }

  // Sorts the frame's meshes into buckets by shape, detail and kind, and their shadow blobs.
  void Sort(const RenderFrame& f, const Mat4& viewProj, int heightPx) {
    for (auto& byLevel : buckets)
      for (auto& byKind : byLevel)
        for (auto& bySide : byKind)
          for (auto& b : bySide) b.clear();
    shadows.clear();
    outlines = false;
    const auto planes = FrustumPlanes(viewProj);
    const float pixelsPerUnit = f.camera.projection[1][1] * float(heightPx) * 0.5f;
    const bool perspective = f.camera.projection[3][3] < 0.5f;
    // The shapes run counter-clockwise seen from outside; a view-projection with a positive
    // determinant (a left-handed camera) shows them clockwise.
    clockwiseFront = glm::determinant(viewProj) > 0;
    for (const MeshDraw& m : f.meshes) {
      const Vec3 centre(m.world[3]);
      const float scale = std::max({glm::length(Vec3(m.world[0])), glm::length(Vec3(m.world[1])),
                                    glm::length(Vec3(m.world[2]))});
      // Every shape fits a ball of radius 1 before scaling, the plane one of radius 7.1.
      const float radius = scale * (m.shape == MeshShape::Plane ? 7.08f : 1.0f);
      if (m.castShadow) AddShadow(f, m, centre);
      if (Outside(planes, centre, radius)) continue;
      int level = 0;
      if (m.shape != MeshShape::Box && m.shape != MeshShape::Plane) {
        const float depth = perspective ? std::max((viewProj * Vec4(centre, 1.0f)).w, 1e-3f) : 1.0f;
        level = ShapeMeshes::LevelFor(scale * pixelsPerUnit / depth);  // about its width
      }
      const bool clear = m.color.a < 0.999f;
      const bool outlined = m.outline.enabled && m.outline.width > 0;
      outlines = outlines || outlined;
      const int kind = (clear ? kClear : kOpaque) + (outlined ? 1 : 0);
      const size_t side = glm::determinant(glm::mat3(m.world)) < 0 ? 1 : 0;
      buckets[size_t(m.shape)][size_t(level)][size_t(kind)][side].push_back(
          {m.world, glm::mat3(glm::transpose(glm::inverse(m.world))), ToVec4(m.color), ToVec4(m.outline.color),
           m.outline.width});
    }
    upload.clear();
    for (size_t s = 0; s < kShapeCount; ++s)
      for (size_t l = 0; l < kLevels; ++l)
        for (size_t k = 0; k < kKinds; ++k)
          for (size_t side = 0; side < kSides; ++side) {
            const auto& b = buckets[s][l][k][side];
            spans[s][l][k][side] = {GLint(upload.size()), GLsizei(b.size())};
            upload.insert(upload.end(), b.begin(), b.end());
          }
  }

  void AddShadow(const RenderFrame& f, const MeshDraw& m, Vec3 centre) {
    const float height = centre.y - f.groundHeight;
    if (height < -0.5f) return;  // below the ground: nothing to shade
    const float scale = std::max(glm::length(Vec3(m.world[0])), glm::length(Vec3(m.world[2])));
    const float fade = std::clamp(1.0f - std::max(height, 0.0f) / kShadowFadeHeight, 0.25f, 1.0f);
    shadows.push_back({Vec4(centre.x, f.groundHeight + kShadowLift, centre.z,
                            ShapeMeshes::FootprintRadius(m.shape) * scale * 1.2f),
                       kShadowStrength * fade * std::clamp(m.color.a, 0.0f, 1.0f)});
  }

  template <class T>
  static void Stream(GLuint vbo, size_t& capacity, const std::vector<T>& data) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    if (data.size() > capacity) capacity = std::max<size_t>(data.size() * 2, 64);
    // A fresh store each frame: the driver need not wait for last frame's draws.
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(capacity * sizeof(T)), nullptr, GL_STREAM_DRAW);
    if (!data.empty()) glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(data.size() * sizeof(T)), data.data());
  }

  // With `backFaces` false the faces turned away are dropped: opaque closed shapes hide them
  // anyway, and the software renderer then sets up and fills half the triangles. Planes are
  // seen from both sides; see-through meshes and outline shells keep every face.
  void DrawKind(int kind, bool backFaces) {
    for (size_t s = 0; s < kShapeCount; ++s)
      for (size_t l = 0; l < kLevels; ++l)
        for (size_t side = 0; side < kSides; ++side) {
          const Span span = spans[s][l][size_t(kind)][side];
          if (!span.count) continue;
          const GpuShape& g = shapes[s][l];
          if (backFaces || s == size_t(MeshShape::Plane)) {
            glDisable(GL_CULL_FACE);
          } else {
            glEnable(GL_CULL_FACE);
            glFrontFace(clockwiseFront == (side == 0) ? GL_CW : GL_CCW);
          }
          glBindVertexArray(g.vao);
          glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
          PointInstances(span.first);
          glDrawElementsInstanced(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr, span.count);
          ++stats.drawCalls;
          stats.triangles += size_t(g.indexCount / 3) * size_t(span.count);
        }
    glDisable(GL_CULL_FACE);
  }

  void DrawMeshes(const RenderFrame& f, const Mat4& viewProj, int widthPx, int heightPx) {
    Sort(f, viewProj, heightPx);
    Stream(instanceVbo, instanceCapacity, upload);
    mesh.Use();
    mesh.Set("uViewProj", viewProj);
    mesh.Set("uViewport", Vec2(float(widthPx), float(heightPx)));
    const Vec3 dir = glm::length(f.light.direction) > 1e-6f ? glm::normalize(f.light.direction)
                                                            : Vec3(0, -1, 0);
    mesh.Set("uLightDir", dir);
    mesh.Set("uLightColor", Vec3(f.light.color.r, f.light.color.g, f.light.color.b));
    mesh.Set("uAmbient", std::clamp(f.light.ambient, 0.0f, 1.0f));
    mesh.Set("uShell", 0);
    // Outlined meshes mark their pixels so their shells only show outside the silhouette; a
    // frame without shells needs no marks. Opaque colours replace what is behind them, so the
    // software renderer need not read and blend the colour buffer for them.
    if (outlines) glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    glDisable(GL_BLEND);
    for (int kind : {kOpaque, kOpaqueOutlined}) {
      glStencilFunc(GL_ALWAYS, kind == kOpaqueOutlined ? 1 : 0, 0xFF);
      DrawKind(kind, false);
    }
    glEnable(GL_BLEND);
    glDisable(GL_STENCIL_TEST);
  }

  // See-through meshes go over the opaque ones and their blobs, without hiding each other.
  void DrawClearMeshes() {
    mesh.Use();
    if (outlines) glEnable(GL_STENCIL_TEST);
    glDepthMask(GL_FALSE);
    for (int kind : {kClear, kClearOutlined}) {
      glStencilFunc(GL_ALWAYS, kind == kClearOutlined ? 1 : 0, 0xFF);
      DrawKind(kind, true);
    }
    glDepthMask(GL_TRUE);
    glDisable(GL_STENCIL_TEST);
    if (!outlines) return;
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    mesh.Set("uShell", 1);
    DrawKind(kOpaqueOutlined, true);
    DrawKind(kClearOutlined, true);
    glDisable(GL_STENCIL_TEST);
  }

  void DrawShadows(const Mat4& viewProj) {
    if (shadows.empty()) return;
    Stream(shadowVbo, shadowCapacity, shadows);
    shadow.Use();
    shadow.Set("uViewProj", viewProj);
    glDepthMask(GL_FALSE);
    glBindVertexArray(quadVao);
    glBindBuffer(GL_ARRAY_BUFFER, shadowVbo);
    glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance), nullptr);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, sizeof(ShadowInstance),
                          reinterpret_cast<const void*>(offsetof(ShadowInstance, strength)));
    glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, GLsizei(shadows.size()));
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
  }

  void DrawTrails(const RenderFrame& f, const Mat4& viewProj) {
    const Vec3 eye(glm::inverse(f.camera.view)[3]);
    trailScratch.clear();
    for (const TrailDraw& t : f.trails) {
      const size_t n = t.points.size();
      if (n < 2) continue;
      TrailVertex prevA{}, prevB{};
      for (size_t i = 0; i < n; ++i) {
        const Vec3 p = t.points[i];
        const Vec3 along = t.points[std::min(i + 1, n - 1)] - t.points[i > 0 ? i - 1 : 0];
        Vec3 side = glm::cross(along, eye - p);
        const float len = glm::length(side);
        side = len > 1e-6f ? side / len : Vec3(0);
        const float k = float(i) / float(n - 1);  // 0 oldest, 1 newest
        const Vec3 half = side * (t.width * 0.5f * (0.3f + 0.7f * k));
        const Vec4 c(t.color.r, t.color.g, t.color.b, t.color.a * k);
        const TrailVertex a{p - half, c}, b{p + half, c};
        if (i > 0) trailScratch.insert(trailScratch.end(), {prevA, prevB, b, prevA, b, a});
        prevA = a;
        prevB = b;
      }
    }
    if (trailScratch.empty()) return;
    glBindVertexArray(trailVao);
    Stream(trailVbo, trailCapacity, trailScratch);
    trail.Use();
    trail.Set("uViewProj", viewProj);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, GLsizei(trailScratch.size()));
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
  }
};

Renderer::Renderer(Log* log) : impl_(std::make_unique<Impl>(log)) {}

Renderer::~Renderer() {
  for (auto& levels : impl_->shapes)
    for (GpuShape& g : levels) {
      if (g.ibo) glDeleteBuffers(1, &g.ibo);
      if (g.vbo) glDeleteBuffers(1, &g.vbo);
      if (g.vao) glDeleteVertexArrays(1, &g.vao);
    }
  const GLuint buffers[] = {impl_->quadVbo, impl_->trailVbo, impl_->instanceVbo, impl_->shadowVbo};
  const GLuint arrays[] = {impl_->quadVao, impl_->trailVao};
  if (impl_->quadVbo) glDeleteBuffers(4, buffers);
  if (impl_->quadVao) glDeleteVertexArrays(2, arrays);
}

bool Renderer::Init(std::string& error) {
  auto build = [&error](GlProgram& p, const char* vs, const char* fs, const char* what) {
    if (p.Build(vs, fs, error)) return true;
    error = std::string(what) + " program: " + error;
    return false;
  };
  if (!build(impl_->mesh, shaders::kMeshVertex, shaders::kMeshFragment, "mesh") ||
      !build(impl_->shadow, shaders::kShadowVertex, shaders::kShadowFragment, "shadow") ||
      !build(impl_->trail, shaders::kTrailVertex, shaders::kTrailFragment, "trail"))
    return false;
  if (!impl_->ui.Init(error)) return false;
  glGenBuffers(1, &impl_->instanceVbo);
  glGenBuffers(1, &impl_->shadowVbo);
  for (int s = 0; s < kShapeCount; ++s)
    for (int l = 0; l < kLevels; ++l) impl_->Upload(static_cast<MeshShape>(s), l);

  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  UploadQuad(corners, impl_->quadVao, impl_->quadVbo);
  for (GLuint a : {1u, 2u}) {  // the blobs' instance attributes
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }

  glGenVertexArrays(1, &impl_->trailVao);
  glBindVertexArray(impl_->trailVao);
  glGenBuffers(1, &impl_->trailVbo);
  glBindBuffer(GL_ARRAY_BUFFER, impl_->trailVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TrailVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                        reinterpret_cast<const void*>(offsetof(TrailVertex, color)));
  glBindVertexArray(0);
  const GLenum glError = glGetError();
  if (glError != GL_NO_ERROR) {
    error = "GL error " + std::to_string(glError) + " while creating buffers";
    return false;
  }
  return true;
}

void Renderer::Draw(const RenderFrame& frame, int widthPx, int heightPx) {
  impl_->stats = {};
  if (widthPx <= 0 || heightPx <= 0 || !impl_->quadVao) return;
  glViewport(0, 0, widthPx, heightPx);
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  // Faces are dropped per draw, by the camera's handedness and the mesh's mirroring.
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const Mat4 viewProj = frame.camera.projection * frame.camera.view;
  impl_->DrawMeshes(frame, viewProj, widthPx, heightPx);
  impl_->DrawShadows(viewProj);
  impl_->DrawClearMeshes();
  impl_->DrawTrails(frame, viewProj);
  glBindVertexArray(0);
  impl_->stats.drawCalls += impl_->ui.Draw(frame.uiLayers, widthPx, heightPx);
  impl_->stats.textTextures = impl_->ui.CachedTexts();
}

RenderStats Renderer::Stats() const { return impl_->stats; }

}  // namespace mf::gfx
