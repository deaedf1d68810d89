/*
 * Credits diamonds through the plugged-in hook or, without one, adds them to the saved count with
 * saturation.
 */
#include "game/boosts/BoostServices.h"

#include "game/core/SaveManager.h"
#include "platform/numbers/Numbers.h"

namespace mf {

void BoostServices::AddDiamonds(int amount) {
  if (addDiamonds) addDiamonds(amount);
  else SaveManager::SetCurrentDiamonds(Numbers::SaturatingAdd(SaveManager::CurrentDiamonds(), amount));
}

}  // namespace mf
