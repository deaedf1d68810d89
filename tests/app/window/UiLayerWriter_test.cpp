// Layers rewritten in place must end up exactly as if built anew, whatever the last frame left
// in them, and a steady frame's texts keep their storage.
#include "app/window/UiLayerWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

namespace mf::gfx {
namespace {

// One frame's interface as the front end sees it: per layer, its items ('i' image, else the text).
using Plan = std::vector<std::vector<std::string>>;

// The storage test below relies on this length: the characters must live on the heap for their
// address to say anything about reuse.
constexpr const char* kLongText = "Permanent upgrades, bought with gems";  // past any short-string buffer

// Plays one frame through the writer. BeginLayer comes before the layer's items and is called for
// an empty layer too, so that layer still counts. The writer dies at the end of this call, so the
// callers look at the layers only once it is finished with them.
void Write(std::vector<UiLayer>& layers, const Plan& plan) {
  UiLayerWriter writer(layers);
  for (const auto& layer : plan) {
    writer.BeginLayer();
    for (const auto& item : layer)
      if (item == "i") {
        // Only this one field of an image is set here, and only the string of a text. Every other
        // field has to be put back by the writer itself.
        writer.Image().fillAmount = 0.5f;
      } else {
        writer.Text().text = item;
      }
  }
}

// Builds the reference without the writer: new items with the same single field set, so a
// comparison with it shows whether the other fields are back at their defaults.
std::vector<UiLayer> Fresh(const Plan& plan) {
  std::vector<UiLayer> layers;
  for (const auto& layer : plan) {
    UiLayer& l = layers.emplace_back();
    for (const auto& item : layer)
      if (item == "i") {
        UiImage img;
        img.fillAmount = 0.5f;
        l.items.emplace_back(img);
      } else {
        UiText text;
        text.text = item;
        l.items.emplace_back(text);
      }
  }
  return layers;
}

// The sizes are asserted before indexing and the variant's kind before std::get, which would throw
// on the wrong one. A failed ASSERT leaves this function only; the caller's loops go on to the
// next pair of plans.
void ExpectSame(const std::vector<UiLayer>& got, const std::vector<UiLayer>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (size_t l = 0; l < got.size(); ++l) {
    ASSERT_EQ(got[l].items.size(), want[l].items.size()) << "layer " << l;
    for (size_t i = 0; i < got[l].items.size(); ++i) {
      const UiItem& a = got[l].items[i];
      const UiItem& b = want[l].items[i];
      ASSERT_EQ(a.index(), b.index()) << "layer " << l << " item " << i;
      if (const auto* ta = std::get_if<UiText>(&a)) {
        const auto& tb = std::get<UiText>(b);
        EXPECT_EQ(ta->text, tb.text);
        EXPECT_EQ(ta->fontSize, tb.fontSize);
        EXPECT_EQ(ta->bold, tb.bold);
        EXPECT_EQ(ta->alignH, tb.alignH);
      } else {
        const auto& ia = std::get<UiImage>(a);
        const auto& ib = std::get<UiImage>(b);
        EXPECT_EQ(ia.fillAmount, ib.fillAmount);
        EXPECT_EQ(ia.icon, ib.icon);
        EXPECT_EQ(ia.pressed, ib.pressed);
      }
    }
  }
}

TEST(UiLayerWriterTest, ARewriteGivesWhatAFreshBuildGivesAfterAnyEarlierFrame) {
  const Plan plans[] = {
      {},
      {{"i", kLongText, "i"}, {"7"}},
      {{kLongText, "i"}, {}, {"i", "i", "Sound"}},  // kinds swap places, a layer empties
      {{"i"}},                                      // fewer layers and items
      {{"x", "y", kLongText, "z"}, {"i"}, {"i"}, {kLongText}},
  };
  // Five plans give 25 pairs, each plan followed by itself included. Going from the second to the
  // third, for example, item 0 of layer 0 turns from image to text, layer 1 loses its only item
  // and a layer 2 is added.
  for (const Plan& before : plans)
    for (const Plan& now : plans) {
      std::vector<UiLayer> layers;
      Write(layers, before);
      // Fields a text set last frame must not leak into this frame's text.
      for (auto& l : layers)
        for (auto& item : l.items)
          if (auto* t = std::get_if<UiText>(&item)) {
            // The fields spoiled here and in the image branch are those ExpectSame compares and
            // Write leaves alone.
            t->bold = true;
            t->fontSize = 3;
            t->alignH = TextAlignH::Left;
          } else {
            auto& img = std::get<UiImage>(item);
            img.icon = Icon::Lock;
            img.pressed = true;
          }
      Write(layers, now);
      ExpectSame(layers, Fresh(now));
    }
}

TEST(UiLayerWriterTest, ASteadyFrameKeepsItsTextsStorage) {
  const Plan plan{{"i", kLongText}, {kLongText}};
  std::vector<UiLayer> layers;
  Write(layers, plan);
  // Equal addresses after the second frame mean that the string's own buffer was reused. A short
  // string would keep its characters inside the object and show only that the item had not moved.
  const char* first = std::get<UiText>(layers[0].items[1]).text.data();
  const char* second = std::get<UiText>(layers[1].items[0]).text.data();
  Write(layers, plan);
  EXPECT_EQ(std::get<UiText>(layers[0].items[1]).text.data(), first);
  EXPECT_EQ(std::get<UiText>(layers[1].items[0]).text.data(), second);
}

TEST(UiLayerWriterTest, ATakenLayerIsEmptiedAndLeftToItsTaker) {
  std::vector<UiLayer> layers;
  Write(layers, {{"i", "i", "i"}});
  {
    UiLayerWriter writer(layers);
    writer.BeginLayer();
    UiLayer& taken = writer.TakeLayer();
    EXPECT_TRUE(taken.items.empty());
    taken.items.emplace_back(UiText{});
    // The reference from TakeLayer is not used past this call: the vector started with one layer
    // and ends with two, and growing it may move its elements.
    writer.BeginLayer();
    writer.Image();
  }
  ASSERT_EQ(layers.size(), 2u);
  // The taker's one text is all that is left; none of the three images of the earlier frame may
  // come back when the writer finishes.
  ASSERT_EQ(layers[0].items.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<UiText>(layers[0].items[0]));
  EXPECT_EQ(layers[1].items.size(), 1u);
}

}  // namespace
}  // namespace mf::gfx
