#include "core/Preferences.h"

namespace ombrel {

TPreferencesRec Preferences;
TPreferencesRec DefaultPreferences;
std::vector<std::string> PreferenceFolders(3);

}  // namespace ombrel
