/*
 * Looks up a float by index, clamped to the list's ends: with three values, index 7 reads the
 * last.
 */
#include "game/economy/FloatList.h"

#include <algorithm>

#include "platform/core/Reflect.h"

namespace mf {

float FloatList::Clamped(int i) const {
  const int last = int(values.size()) - 1;
  return values.at(size_t(std::clamp(i, 0, std::max(last, 0))));
}

}  // namespace mf

using mf::FloatList;
MF_TYPE(FloatList, mf::ConfigAsset) { t.Field("values", &FloatList::values).NonEmpty(); }
