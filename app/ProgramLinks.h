// The program's links in one place: every link through which the engine
// reaches the program's windows, dialogs and toolkit. The start-up installs
// them as soon as the main frame exists, before the engine starts; the child
// windows made later register themselves as they are made.
#pragma once

namespace ombrel {

class TKUV_DForm;
class TQtPlatform;
class TSpeedbarForm;

// The links of the frame's commands and of the engine to the windows, in order.
void InstallProgramLinks(TKUV_DForm& frame, TSpeedbarForm& speedbar);

// The services a user answers: the platform (message boxes, the clock, the
// keys), the file dialogs and the input boxes. A test answers them headless
// in their place, as it answers the platform.
void InstallToolkitServices(TQtPlatform& platform);

}  // namespace ombrel
