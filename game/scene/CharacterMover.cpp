/*
 * Registers the mover with reflection, publishing its stored direction through a getter alone.
 */
#include "game/scene/CharacterMover.h"

#include "platform/core/Reflect.h"

using mf::CharacterMover;
MF_TYPE(CharacterMover, mf::Component) {
  t.Property("gravityDirection", [](const CharacterMover& m) { return m.gravityDirection(); });
}
