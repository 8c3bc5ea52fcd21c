// Makes the Solution and Residuals windows for the frame and links the engine
// to them and to the Debug window, which is made on demand.
#pragma once

namespace ombrel {

class TKUV_DForm;
class TSolutionForm;

TSolutionForm* CreateResultWindows(TKUV_DForm& frame);

}  // namespace ombrel
