// Resizing a list of elements that own storage (point lists, texts) without giving that storage
// back: elements past the new count wait in a spare list and come back first when the list
// grows again, so a list whose length goes up and down every frame stops allocating.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

namespace mf {

template <class T>
void ResizeKeepingStorage(std::vector<T>& items, std::vector<T>& spare, size_t count) {
  while (items.size() > count) {
    spare.push_back(std::move(items.back()));
    items.pop_back();
  }
  while (items.size() < count) {
    if (spare.empty()) {
      items.emplace_back();
    } else {
      items.push_back(std::move(spare.back()));
      spare.pop_back();
    }
  }
}

}  // namespace mf
