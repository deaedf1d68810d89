#include "game/core/TemplateListObj.h"

#include "platform/core/Entity.h"
#include "platform/core/Reflect.h"

using mf::TemplateListObj;
MF_TYPE(TemplateListObj, mf::ConfigAsset) {
  t.Field("objs", &TemplateListObj::objs).NonEmpty();
  t.Check("objs", "unit templates, each with a PlayerController", [](const TemplateListObj& l) {
    // Named, not included: a config asset knows only the shared types.
    const mf::TypeInfo* unit = mf::TypeRegistry::Get().Find("PlayerController");
    for (const auto& u : l.objs)
      if (!u || !unit || !u->GetComponentOfType(*unit)) return false;
    return true;
  });
}
