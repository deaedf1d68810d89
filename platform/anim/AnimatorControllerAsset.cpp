/*
 * Registers the controller's lists and names as fields of the config asset and turns the problems
 * found in a definition into one line of text.
 */
#include "platform/anim/AnimatorControllerAsset.h"

#include "platform/anim/AnimControllerTraits.h"
#include "platform/core/Reflect.h"

namespace mf {

// The fields live in the AnimatorController base, so their member type is named explicitly.
MF_TYPE(AnimatorControllerAsset, mf::ConfigAsset) {
  using A = AnimatorControllerAsset;
  t.Field<std::vector<AnimState>>("states", &A::states).NonEmpty();
  t.Field<std::vector<AnimParameter>>("parameters", &A::parameters);
  t.Field<std::vector<AnimTransition>>("transitions", &A::transitions);
  t.Field<std::vector<AnimEvent>>("events", &A::events);
  t.Field<std::string>("defaultState", &A::defaultState);
  t.Field<std::string>("rig", &A::rig);
}

std::string AnimatorControllerAsset::Validate() const {
  std::string out;
  // The qualified call picks the base's list version; the plain name would mean this method.
  // Problems a and b give "a; b".
  for (const std::string& line : AnimatorController::Validate()) out += (out.empty() ? "" : "; ") + line;
  return out;
}

}  // namespace mf
