#include "properties/steam/SteamSubstance.h"

namespace ombrel {

void TSteamSubstance::PropPlotData(int32_t, int32_t&, TPlotValues&, int32_t&, std::vector<Extended>&,
                                   std::vector<Extended>&) {}

}  // namespace ombrel
