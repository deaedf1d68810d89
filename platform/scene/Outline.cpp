/*
 * Registers the outline's colour and width as fields and its enabled state as a property.
 */
#include "platform/scene/Outline.h"

#include "platform/core/Reflect.h"

using mf::Outline;
MF_TYPE(Outline, mf::Component) {
  t.Field("outlineColor", &Outline::outlineColor);
  t.Field("width", &Outline::width);
  t.Property("enabled", [](const Outline& o) { return o.enabled(); });
}
