// A billboard: every physics step its entity faces the way the main camera looks, with the
// camera's up as its up.
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

namespace mf {

class FaceCamera : public Component {
 public:
  void Start() override;
  void FixedUpdate() override;

 private:
  Ref<Entity> camera;  // the main camera's entity, taken on the first frame
};

}  // namespace mf
