/*
 * Overwrites a list of layers slot by slot, with layer_ and item_ as the cursor. BeginLayer has to
 * come before Image, Text or TakeLayer, since they index layer_ - 1. It also trims the layer
 * before it, while Finish trims the last one and drops the layers left over from a longer frame.
 */
#include "app/window/UiLayerWriter.h"

#include <string>
#include <utility>

namespace mf::gfx {

void UiLayerWriter::EndLayer() {
  if (layer_ == 0 || taken_) return;
  auto& items = layers_[layer_ - 1].items;
  items.erase(items.begin() + std::ptrdiff_t(item_), items.end());
}

void UiLayerWriter::BeginLayer() {
  EndLayer();
  if (layer_ == layers_.size()) layers_.emplace_back();
  ++layer_;
  item_ = 0;
  taken_ = false;
}

UiImage& UiLayerWriter::Image() {
  auto& items = layers_[layer_ - 1].items;
  if (item_ == items.size()) {
    ++item_;
    return std::get<UiImage>(items.emplace_back(std::in_place_type<UiImage>));
  }
  return items[item_++].emplace<UiImage>();
}

UiText& UiLayerWriter::Text() {
  auto& items = layers_[layer_ - 1].items;
  if (item_ == items.size()) {
    ++item_;
    return std::get<UiText>(items.emplace_back(std::in_place_type<UiText>));
  }
  UiItem& slot = items[item_++];
  if (auto* text = std::get_if<UiText>(&slot)) {
    std::string kept = std::move(text->text);  // a moved string takes its buffer along
    kept.clear();
    *text = UiText{};
    text->text = std::move(kept);
    return *text;
  }
  // A slot that held an image has no string to save.
  return slot.emplace<UiText>();
}

UiLayer& UiLayerWriter::TakeLayer() {
  UiLayer& layer = layers_[layer_ - 1];
  layer.items.clear();
  // Keeps EndLayer from cutting the taker's items back to item_.
  taken_ = true;
  return layer;
}

void UiLayerWriter::Finish() {
  EndLayer();
  taken_ = true;  // a second Finish leaves the last layer as it is
  layers_.erase(layers_.begin() + std::ptrdiff_t(layer_), layers_.end());
}

}  // namespace mf::gfx
