// Hides its own entity once none of its contents is active in the hierarchy (a layout row
// whose entries are all gone). It then stays hidden until something else shows it again.
#pragma once

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class LayoutContentController : public Component {
 public:
  bool customContent = false;        // true when the designers fill `contents` themselves
  std::vector<Ref<Entity>> contents;  // watched entries; a destroyed one counts as inactive

  void Awake() override;
  void Update() override;
};

}  // namespace mf
