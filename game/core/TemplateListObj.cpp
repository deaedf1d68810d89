#include "game/core/TemplateListObj.h"

#include "platform/core/Reflect.h"

using mf::TemplateListObj;
MF_TYPE(TemplateListObj, mf::ConfigAsset) { t.Field("objs", &TemplateListObj::objs).NonEmpty(); }
