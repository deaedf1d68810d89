// An outline drawn around the entity's meshes (and its children's) while the component is
// enabled: the feedback on carried and mergeable units.
#pragma once

#include "platform/core/Component.h"
#include "platform/math/Math.h"

namespace mf {

class Outline : public Component {
 public:
  Color outlineColor{1, 1, 1, 1};
  float width = 4;  // screen pixels

  void SetColor(const Color& c) { outlineColor = c; }
};

}  // namespace mf
