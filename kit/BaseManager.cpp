#include "kit/BaseManager.h"

#include "platform/core/Reflect.h"

using mf::BaseManager;
MF_TYPE(BaseManager, mf::Component) {
  t.Property("isQuitting", [](const BaseManager& m) { return m.isQuitting; });
}
