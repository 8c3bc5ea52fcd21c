#include "core/ConstantsList.h"

namespace ombrel {

std::vector<TConstantRec> ConstantsList;

}  // namespace ombrel
