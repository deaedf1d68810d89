/*
 * Reads a float by an index held to the list's ends; registration requires a non-empty list, which
 * that lookup needs.
 */
#include "game/core/FloatList.h"

#include "platform/numbers/Numbers.h"

#include <algorithm>

#include "platform/core/Reflect.h"

namespace mf {

float FloatList::Clamped(int i) const {
  return values.at(Numbers::ClampIndex(i, values.size()));
}

}  // namespace mf

using mf::FloatList;
MF_TYPE(FloatList, mf::ConfigAsset) { t.Field("values", &FloatList::values).NonEmpty(); }
