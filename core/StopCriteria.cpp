#include "core/StopCriteria.h"

namespace ombrel {

TStopCriteriaRec StopCriteria;

}  // namespace ombrel
