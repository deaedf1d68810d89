/*
 * Draws a RenderFrame in a fixed order: meshes with their outlines, then shadow blobs, then
 * trails, then the UI on top. Init must succeed first, with the GL context current from then until
 * destruction. Meshes fill the depth buffer, which the blobs and trails only test against, so
 * meshes hide them but they never hide one another. Each pass adds to the draw call count that
 * Draw resets at its start.
 */
#include "app/window/Renderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "app/window/GlProgram.h"
#include "app/window/ShaderSources.h"
#include "app/window/ShapeMeshes.h"
#include "app/window/UiPainter.h"
#include "platform/log/Log.h"

namespace mf::gfx {

namespace {

// Must equal the number of MeshShape values, since the shape array is indexed by the enum and Init
// uploads values 0 to 4.
constexpr int kShapeCount = 5;
constexpr float kShadowLift = 0.01f;     // world units above the ground, against z-fighting
constexpr float kShadowStrength = 0.45f;  // blob darkness right under a grounded mesh
constexpr float kShadowFadeHeight = 8.0f;  // world units above the ground at which a blob is faintest

Vec4 ToVec4(const Color& c) { return Vec4(c.r, c.g, c.b, c.a); }

struct GpuShape {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei indexCount = 0;
};

struct TrailVertex {
  Vec3 position;
  float alpha;
};

}  // namespace

struct Renderer::Impl {
  Log* log = nullptr;
  GlProgram mesh, shadow, trail;
  std::array<GpuShape, kShapeCount> shapes{};
  GLuint quadVao = 0, quadVbo = 0;
  GLuint trailVao = 0, trailVbo = 0;
  size_t trailCapacity = 0;  // vertices
  std::vector<TrailVertex> trailScratch;
  UiPainter ui;
  RenderStats stats;

  explicit Impl(Log* l) : log(l), ui(l) {}

  void Upload(MeshShape shape) {
    const ShapeMesh data = ShapeMeshes::Build(shape);
    GpuShape& g = shapes[static_cast<size_t>(shape)];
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
    // Attributes 0 to 2 are three consecutive Vec3s at the start of ShapeVertex, at offsets of 0,
    // 1 and 2 times sizeof(Vec3). Reordering that struct's fields would feed the shader wrong
    // data.
    for (GLuint a = 0; a < 3; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribPointer(a, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<const void*>(uintptr_t(a * sizeof(Vec3))));
    }
    glBindVertexArray(0);
    g.indexCount = GLsizei(data.indices.size());
  }

  // A width of 0 draws the mesh itself; a positive width draws its outline shell, in the outline
  // colour and with uFlat set. The mesh program must already be current.
  void DrawMesh(const MeshDraw& m, float outlineWidth) {
    const GpuShape& g = shapes[static_cast<size_t>(m.shape)];
    mesh.Set("uModel", m.world);
    // The inverse transpose keeps normals perpendicular to the surface when the mesh is scaled
    // unevenly.
    mesh.Set("uNormalMat", glm::mat3(glm::transpose(glm::inverse(m.world))));
    mesh.Set("uOutline", outlineWidth);
    mesh.Set("uColor", outlineWidth > 0 ? ToVec4(m.outline.color) : ToVec4(m.color));
    mesh.Set("uFlat", outlineWidth > 0 ? 1 : 0);
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.indexCount, GL_UNSIGNED_INT, nullptr);
    ++stats.drawCalls;
  }

  void DrawMeshes(const RenderFrame& f, const Mat4& viewProj) {
    mesh.Use();
    mesh.Set("uViewProj", viewProj);
    // A near-zero direction can't be normalised without risking NaN, so the light then points
    // straight down.
    const Vec3 dir = glm::length(f.light.direction) > 1e-6f ? glm::normalize(f.light.direction)
                                                            : Vec3(0, -1, 0);
    mesh.Set("uLightDir", dir);
    mesh.Set("uLightColor", Vec3(f.light.color.r, f.light.color.g, f.light.color.b));
    mesh.Set("uAmbient", std::clamp(f.light.ambient, 0.0f, 1.0f));
    // Outlined meshes mark their pixels so their shells only show outside the silhouette.
    glEnable(GL_STENCIL_TEST);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    for (const MeshDraw& m : f.meshes) {
      // Where a fragment passes the depth test, its mesh writes 1 if outlined and 0 if not. A
      // plain mesh drawn in front of an outlined one thus clears the mark, and a shell may show
      // there.
      glStencilFunc(GL_ALWAYS, m.outline.enabled ? 1 : 0, 0xFF);
      DrawMesh(m, 0.0f);
    }
    // Shells skip pixels marked 1 and leave the marks as they are. Marks don't tell meshes apart,
    // so outlined meshes that overlap on screen share one outer silhouette.
    glStencilFunc(GL_NOTEQUAL, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    for (const MeshDraw& m : f.meshes)
      if (m.outline.enabled && m.outline.width > 0) DrawMesh(m, m.outline.width);
    glDisable(GL_STENCIL_TEST);
  }

  void DrawShadows(const RenderFrame& f, const Mat4& viewProj) {
    bool any = false;
    for (const MeshDraw& m : f.meshes) any = any || m.castShadow;
    if (!any) return;
    shadow.Use();
    shadow.Set("uViewProj", viewProj);
    // Blobs lie almost in one plane; without depth writes, overlapping ones blend instead of
    // cutting each other off.
    glDepthMask(GL_FALSE);
    glBindVertexArray(quadVao);
    for (const MeshDraw& m : f.meshes) {
      if (!m.castShadow) continue;
      const Vec3 centre(m.world[3]);
      const float height = centre.y - f.groundHeight;
      if (height < -0.5f) continue;  // below the ground: nothing to shade
      // Columns 0 and 2 hold the X and Z axes, whose lengths are the scales whatever the rotation.
      // The larger one is used because the blob has a single radius.
      const float scale = std::max(glm::length(Vec3(m.world[0])), glm::length(Vec3(m.world[2])));
      // At 4 units up the fade is 1 - 4/8 = 0.5, so an opaque mesh gets strength 0.225. The fade
      // never drops below 0.25.
      const float fade = std::clamp(1.0f - std::max(height, 0.0f) / kShadowFadeHeight, 0.25f, 1.0f);
      shadow.Set("uCentre", Vec3(centre.x, f.groundHeight + kShadowLift, centre.z));
      shadow.Set("uRadius", ShapeMeshes::FootprintRadius(m.shape) * scale * 1.2f);
      shadow.Set("uStrength", kShadowStrength * fade * std::clamp(m.color.a, 0.0f, 1.0f));
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      ++stats.drawCalls;
    }
    glDepthMask(GL_TRUE);
  }

  void DrawTrails(const RenderFrame& f, const Mat4& viewProj) {
    // The translation column of the inverted view matrix is the camera's position.
    const Vec3 eye(glm::inverse(f.camera.view)[3]);
    trailScratch.clear();
    for (const TrailDraw& t : f.trails) {
      const size_t n = t.points.size();
      if (n < 2) continue;
      for (size_t i = 0; i < n; ++i) {
        const Vec3 p = t.points[i];
        // Direction from the previous point to the next; at either end the point itself stands in
        // for the missing neighbour.
        const Vec3 along = t.points[std::min(i + 1, n - 1)] - t.points[i > 0 ? i - 1 : 0];
        Vec3 side = glm::cross(along, eye - p);
        const float len = glm::length(side);
        // Repeated points, or a path aimed straight at the eye, give no usable side. A zero vector
        // pinches the ribbon there instead of producing NaN.
        side = len > 1e-6f ? side / len : Vec3(0);
        const float k = float(i) / float(n - 1);  // 0 oldest, 1 newest
        // The ribbon tapers to 30% at its oldest point: a width of 0.2 gives half widths of 0.03
        // there and 0.1 at the newest.
        const Vec3 half = side * (t.width * 0.5f * (0.3f + 0.7f * k));
        trailScratch.push_back({p - half, k});
        trailScratch.push_back({p + half, k});
      }
    }
    if (trailScratch.empty()) return;
    glBindVertexArray(trailVao);
    glBindBuffer(GL_ARRAY_BUFFER, trailVbo);
    if (trailScratch.size() > trailCapacity) {
      // Doubling leaves room to grow: 100 vertices reserve 200, and later frames reuse that
      // storage until they need more.
      trailCapacity = trailScratch.size() * 2;
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(trailCapacity * sizeof(TrailVertex)), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(trailScratch.size() * sizeof(TrailVertex)),
                    trailScratch.data());
    trail.Use();
    trail.Set("uViewProj", viewProj);
    glDepthMask(GL_FALSE);
    // This loop must skip the same short trails as the one that filled the buffer, or the offsets
    // drift. A 3-point trail takes 6 vertices, so the next starts at 6.
    GLint first = 0;
    for (const TrailDraw& t : f.trails) {
      const GLsizei count = t.points.size() < 2 ? 0 : GLsizei(t.points.size() * 2);
      if (!count) continue;
      trail.Set("uColor", ToVec4(t.color));
      glDrawArrays(GL_TRIANGLE_STRIP, first, count);
      first += count;
      ++stats.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glBindVertexArray(0);
  }
};

Renderer::Renderer(Log* log) : impl_(std::make_unique<Impl>(log)) {}

Renderer::~Renderer() {
  for (GpuShape& g : impl_->shapes) {
    if (g.ibo) glDeleteBuffers(1, &g.ibo);
    if (g.vbo) glDeleteBuffers(1, &g.vbo);
    if (g.vao) glDeleteVertexArrays(1, &g.vao);
  }
  const GLuint buffers[] = {impl_->quadVbo, impl_->trailVbo};
  const GLuint arrays[] = {impl_->quadVao, impl_->trailVao};
  // Init creates the quad before the trail objects, so a quad name of 0 means neither exists. GL
  // ignores any 0 names in the list.
  if (impl_->quadVbo) glDeleteBuffers(2, buffers);
  if (impl_->quadVao) glDeleteVertexArrays(2, arrays);
}

bool Renderer::Init(std::string& error) {
  auto build = [&error](GlProgram& p, const char* vs, const char* fs, const char* what) {
    if (p.Build(vs, fs, error)) return true;
    // Prefixes the failing program's name, giving for example "mesh program: vertex shader: ...".
    error = std::string(what) + " program: " + error;
    return false;
  };
  if (!build(impl_->mesh, shaders::kMeshVertex, shaders::kMeshFragment, "mesh") ||
      !build(impl_->shadow, shaders::kShadowVertex, shaders::kShadowFragment, "shadow") ||
      !build(impl_->trail, shaders::kTrailVertex, shaders::kTrailFragment, "trail"))
    return false;
  if (!impl_->ui.Init(error)) return false;
  for (int s = 0; s < kShapeCount; ++s) impl_->Upload(static_cast<MeshShape>(s));

  const float corners[] = {-1, -1, 1, -1, -1, 1, 1, 1};
  UploadQuad(corners, impl_->quadVao, impl_->quadVbo);

  glGenVertexArrays(1, &impl_->trailVao);
  glBindVertexArray(impl_->trailVao);
  glGenBuffers(1, &impl_->trailVbo);
  glBindBuffer(GL_ARRAY_BUFFER, impl_->trailVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(TrailVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 1, GL_FLOAT, GL_FALSE, sizeof(TrailVertex),
                        reinterpret_cast<const void*>(uintptr_t(sizeof(Vec3))));
  glBindVertexArray(0);
  // GL keeps errors until they are read, so one left by an earlier call also fails Init here.
  const GLenum glError = glGetError();
  if (glError != GL_NO_ERROR) {
    error = "GL error " + std::to_string(glError) + " while creating buffers";
    return false;
  }
  return true;
}

void Renderer::Draw(const RenderFrame& frame, int widthPx, int heightPx) {
  impl_->stats = {};
  // quadVao stays 0 until Init reaches buffer creation, so drawing before that does nothing and
  // leaves the stats at zero.
  if (widthPx <= 0 || heightPx <= 0 || !impl_->quadVao) return;
  glViewport(0, 0, widthPx, heightPx);
  // glClear obeys the depth and stencil write masks, so both must be fully open before it.
  glDepthMask(GL_TRUE);
  glStencilMask(0xFF);
  glClearColor(frame.clearColor.r, frame.clearColor.g, frame.clearColor.b, frame.clearColor.a);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  // Winding depends on the handedness the camera was built with, so no face culling.
  glDisable(GL_CULL_FACE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_BLEND);
  // Alpha uses its own factors so an opaque target stays opaque: 0.5 over 1 gives 0.5 + 0.5 = 1,
  // where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const Mat4 viewProj = frame.camera.projection * frame.camera.view;
  impl_->DrawMeshes(frame, viewProj);
  impl_->DrawShadows(frame, viewProj);
  impl_->DrawTrails(frame, viewProj);
  glBindVertexArray(0);
  impl_->stats.drawCalls += impl_->ui.Draw(frame.uiLayers, widthPx, heightPx);
  impl_->stats.textTextures = impl_->ui.CachedTexts();
}

RenderStats Renderer::Stats() const { return impl_->stats; }

}  // namespace mf::gfx
