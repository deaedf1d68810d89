// Gives its entity back to the pool a fixed time after each activation (effects, pop-ups).
#pragma once

#include "platform/core/Component.h"

namespace mf {

class LifeTime : public Component {
 public:
  float lifeTime = 1.0f;  // seconds of scaled time from activation to return

  void OnEnable() override;
  void Start() override;

 private:
  void Restart();
};

}  // namespace mf
