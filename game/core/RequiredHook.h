// A hook through which a lower folder of the game calls up; game/state's wiring plugs it in.
// A component type that cannot work without one names it in its registration, and a scene
// holding that component does not load while the hook is missing, with the hook's name in
// the error. `hook` is named as in namespace mf.
#pragma once

#include "platform/core/Reflect.h"

#define MF_REQUIRE_HOOK(t, hook) \
  (t).Check(#hook, "the hook " #hook " plugged in", [](const auto&) { return (mf::hook) != nullptr; })
