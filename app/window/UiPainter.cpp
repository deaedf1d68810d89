/*
 * Draws each image and text as one unit quad stretched by uRect, or one quad per glyph layer for
 * an icon, all with a single shader program. Init must succeed first: it builds the program, the
 * quad and the two glyph caches, and Draw does nothing without the quad. Draw sets the GL state
 * once, then walks the layers in order, so later items cover earlier ones. uMode tells the shader
 * whether a quad is a plain fill (0) or a tinted glyph texture (1), and is set again for every
 * item because the two kinds mix freely.
 */
#include "app/window/UiPainter.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "app/window/GlProgram.h"
#include "app/window/IconFont.h"
#include "app/window/ShaderSources.h"
#include "app/window/TextCache.h"

namespace mf::gfx {

namespace {

constexpr float kPressedShade = 0.7f;   // how much of its colour a pressed button keeps
constexpr float kPressedInset = 0.04f;  // of its smaller side a pressed button gives up each way
constexpr float kDisabledFade = 0.55f;  // of its opacity a disabled button keeps

Vec4 ToVec4(const Color& c) { return Vec4(c.r, c.g, c.b, c.a); }

int FillCode(FillMethod m) {
  switch (m) {
    case FillMethod::None: return 0;
    case FillMethod::Horizontal: return 1;
    case FillMethod::Vertical: return 2;
    case FillMethod::Radial: return 3;
  }
  return 0;
}

}  // namespace

struct UiPainter::Impl {
  Log* log = nullptr;
  GlProgram program;
  GLuint vao = 0, vbo = 0;
  std::unique_ptr<TextCache> text;
  std::unique_ptr<IconFont> icons;
  int calls = 0;

  void DrawImage(const UiImage& image) {
    if (image.rect.w <= 0 || image.rect.h <= 0 || image.color.a <= 0) return;
    // The amount counts only with a fill method; an image without one is drawn whole even at 0.
    if (image.fillMethod != FillMethod::None && image.fillAmount <= 0) return;
    Vec4 c = ToVec4(image.color);
    UiRect r = image.rect;
    if (image.pressed) {
      c = Vec4(Vec3(c) * kPressedShade, c.a);
      // The same inset on all four sides keeps the button centred: 100 x 40 gives 1.6 each way,
      // leaving 96.8 x 36.8.
      const float inset = std::min(r.w, r.h) * kPressedInset;
      r = {r.x + inset, r.y + inset, r.w - 2 * inset, r.h - 2 * inset};
    }
    if (image.disabled) {
      // Weighted brightness, squeezed into 0.1 to 0.9 so that neither black nor white stays at
      // full contrast: white becomes 0.9, pure red 0.34. It starts from the pressed colour when
      // both states are set.
      const float grey = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
      c = Vec4(Vec3(grey * 0.8f + 0.1f), c.a * kDisabledFade);
    }
    // Without an icon font the image falls through to the plain rectangle below, so a button stays
    // visible.
    if (image.icon != Icon::None && icons && icons->HasFont()) {
      UiImage shown = image;
      shown.rect = r;
      DrawIcon(shown, c);
      return;
    }
    program.Set("uMode", 0);
    program.Set("uRect", Vec4(r.x, r.y, r.w, r.h));
    program.Set("uColor", c);
    program.Set("uFillMethod", FillCode(image.fillMethod));
    program.Set("uFill", std::clamp(image.fillAmount, 0.0f, 1.0f));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++calls;
  }

  // The icon's glyphs centred in the image, as high as its shorter side.
  void DrawIcon(const UiImage& image, Vec4 colour) {
    const float side = std::min(image.rect.w, image.rect.h);
    const float cx = image.rect.x + image.rect.w * 0.5f, cy = image.rect.y + image.rect.h * 0.5f;
    program.Set("uMode", 1);
    for (const IconLayer& layer : IconFont::Layers(image.icon)) {
      const float h = side * layer.scale;
      // The glyph is rasterised at the next whole size up, then drawn at exactly h.
      const TextTexture tex = icons->Get(layer.glyph, static_cast<int>(std::ceil(h)));
      if (!tex.texture || tex.height <= 0) continue;
      // Keeps the texture's proportions: a 30 x 25 texture drawn 20 high is 24 wide.
      const float w = h * float(tex.width) / float(tex.height);
      glBindTexture(GL_TEXTURE_2D, tex.texture);
      program.Set("uRect", Vec4(cx - w * 0.5f, cy - h * 0.5f, w, h));
      program.Set("uColor", Vec4(Vec3(colour) * layer.shade, colour.a));
      glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
      ++calls;
    }
  }

  void DrawText(const UiText& t) {
    if (t.text.empty() || t.color.a <= 0 || !text) return;
    int size = static_cast<int>(std::lround(t.fontSize));
    // A rectangle narrower than one pixel means no wrapping, as 0 does for the cache.
    const int wrap = t.rect.w >= 1 ? static_cast<int>(std::floor(t.rect.w)) : 0;
    // Lines break between words only; a label that does not fit (a longer translation on a
    // button, a long word in a narrow window) is drawn smaller instead of cut or spilled.
    size = text->FitSize(t.text, size, t.bold, wrap, t.rect.h);
    // Must use the wrap width that FitSize measured with, or the lines would break elsewhere than
    // the size was chosen for.
    const TextTexture tex = text->Get(t.text, size, t.bold, wrap);
    if (!tex.texture) return;
    float x = t.rect.x;
    if (t.alignH == TextAlignH::Centre) x += (t.rect.w - tex.width) * 0.5f;
    if (t.alignH == TextAlignH::Right) x += t.rect.w - tex.width;
    float y = t.rect.y;
    // y grows upwards, so the rectangle's own y already places the text at the bottom and Top adds
    // the whole spare height.
    if (t.alignV == TextAlignV::Middle) y += (t.rect.h - tex.height) * 0.5f;
    if (t.alignV == TextAlignV::Top) y += t.rect.h - tex.height;
    // Whole pixels keep glyphs sharp: one texel per pixel.
    x = std::round(x);
    y = std::round(y);
    glBindTexture(GL_TEXTURE_2D, tex.texture);
    program.Set("uMode", 1);
    program.Set("uRect", Vec4(x, y, float(tex.width), float(tex.height)));
    program.Set("uColor", ToVec4(t.color));
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++calls;
  }
};

UiPainter::UiPainter(Log* log) : impl_(std::make_unique<Impl>()) { impl_->log = log; }

UiPainter::~UiPainter() {
  // The caches free GL textures, so the context must still be current here.
  impl_->icons.reset();
  impl_->text.reset();
  if (impl_->vbo) glDeleteBuffers(1, &impl_->vbo);
  if (impl_->vao) glDeleteVertexArrays(1, &impl_->vao);
}

bool UiPainter::Init(std::string& error) {
  if (!impl_->program.Build(shaders::kUiVertex, shaders::kUiFragment, error)) {
    error = "UI program: " + error;
    return false;
  }
  // Corners in triangle strip order: bottom left, bottom right, top left, top right.
  const float corners[] = {0, 0, 1, 0, 0, 1, 1, 1};
  UploadQuad(corners, impl_->vao, impl_->vbo);
  glBindVertexArray(0);
  impl_->text = std::make_unique<TextCache>(impl_->log);
  impl_->icons = std::make_unique<IconFont>(impl_->log);
  return true;
}

int UiPainter::Draw(const std::vector<UiLayer>& layers, int widthPx, int heightPx) {
  impl_->calls = 0;
  if (!impl_->vao) return 0;
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha gets its own factors so that drawing over an opaque target leaves it opaque: 0.5 over 1
  // gives 0.5 + 0.5 = 1, where the colour factors would give 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  impl_->program.Use();
  impl_->program.Set("uProj", glm::ortho(0.0f, float(widthPx), 0.0f, float(heightPx)));
  impl_->program.Set("uText", 0);
  glActiveTexture(GL_TEXTURE0);
  glBindVertexArray(impl_->vao);
  for (const UiLayer& layer : layers)
    for (const UiItem& item : layer.items) {
      if (const auto* image = std::get_if<UiImage>(&item)) impl_->DrawImage(*image);
      else impl_->DrawText(std::get<UiText>(item));
    }
  glBindVertexArray(0);
  // Comes after the last item, because textures handed out by Get may be freed here.
  if (impl_->text) impl_->text->EndFrame();
  return impl_->calls;
}

size_t UiPainter::CachedTexts() const { return impl_->text ? impl_->text->Size() : 0; }

}  // namespace mf::gfx
