/*
 * Has each label pull its text by key from the running language manager, on waking and on every
 * RefreshAll.
 */
#include "kit/I18nText.h"

#include "kit/I18nManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Entity.h"
#include "platform/core/Reflect.h"
#include "platform/core/World.h"
#include "platform/ui/Text.h"

namespace mf {

void I18nText::Awake() {
  if (Text* t = GetComponent<Text>()) fallback_ = t->text;
  woke_ = true;
  Refresh();
}

void I18nText::Refresh() {
  // Before Awake fallback_ is still empty, so an early refresh could wipe the designed text before
  // it was saved.
  if (!woke_) return;
  Text* t = GetComponent<Text>();
  I18nManager* m = I18nManager::instance.get();
  if (t && m) t->SetText(m->GetText(key, fallback_));
}

void I18nText::RefreshAll() {
  for (I18nText* t : Engine::Current().world().FindAll<I18nText>()) t->Refresh();
}

}  // namespace mf

using mf::I18nText;
MF_TYPE(I18nText, mf::Component) {
  t.Field("key", &I18nText::key);
}
