#include "platform/ui/Canvas.h"

#include "platform/core/Reflect.h"

using mf::Canvas;
MF_TYPE(Canvas, mf::Component) { t.Field("sortingOrder", &Canvas::sortingOrder); }
