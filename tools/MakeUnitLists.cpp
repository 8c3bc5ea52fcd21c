// Writes the default unit lists that ship beside the program, SI_DefaultUnits.unt
// and Eng_DefaultUnits.unt, from the units file: every unit it defines, a line
// each, in its order, so that the units of one dimension stand together. Both
// lists offer every unit; each stays the user's own to edit for its system.
// Usage: ombrel_make_unit_lists <UNITS.TXT> <SI list> <English list>
#include <cstdio>
#include <set>
#include <string>

#include "core/BinaryIO.h"
#include "core/ErrorState.h"
#include "core/UnitConversion.h"

int main(int argc, char** argv) {
  using namespace ombrel;
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s <UNITS.TXT> <SI list> <English list>\n", argv[0]);
    return 2;
  }
  LoadUnitsTextFile(argv[1]);
  if (ErrorNumber > 0 || UnitsTableCount() == 0) {
    std::fprintf(stderr, "%s: %s\n", argv[1], ErrorNumber > 0 ? GetMessageText(ErrorNumber).c_str() : "no units");
    return 1;
  }
  std::string text;
  std::set<std::string> listed;
  for (const TUnitConversionRec* u = UnitsTableFirst; u; u = u->next)
    if (!u->name.empty() && listed.insert(u->name).second) text += u->name + "\r\n";
  for (int k = 2; k <= 3; ++k) {
    TBinaryWriter writer(true);
    writer.WriteBytes(text.data(), text.size());
    if (!writer.Commit(argv[k])) {
      std::fprintf(stderr, "%s: %s\n", argv[k], GetMessageText(ErrorNumber).c_str());
      return 1;
    }
  }
  return 0;
}
