#include "core/PropertyCatalog.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/BinaryIO.h"
#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/NumericUtils.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "platform/PathResolver.h"
#include "platform/TextCodec.h"

namespace ombrel {

std::array<TFunctionCatalogRec*, kPropertyFunctionCount + 1> PropertyFunctionCatalog{};
std::vector<TFluidRec> FluidTable;
int32_t FluidCount = 0;
std::vector<std::string> UserFluidDescriptions;
TPropertyLibraryLinks PropertyLibraryLinks;

namespace {

struct TPropertyFunctionEntry {
  const char* name;
  uint8_t opcode;
  int32_t subCode;
  const char* argumentTemplate;
  int32_t helpContext;
};

constexpr TPropertyFunctionEntry kPropertyFunctions[kPropertyFunctionCount] = {
    {"MolarMass", 217, 1, "-1", 180},  // 1
    {"Temperature", 209, 0, "1", 140},  // 2
    {"Pressure", 210, 0, "2", 136},  // 3
    {"Density", 223, 0, "15", 142},  // 4
    {"Volume", 214, 0, "6", 141},  // 5
    {"Enthalpy", 211, 0, "3", 132},  // 6
    {"IntEnergy", 212, 0, "4", 135},  // 7
    {"Entropy", 213, 0, "5", 133},  // 8
    {"Quality", 215, 0, "7", 137},  // 9
    {"Conductivity", 216, 3, "10", 130},  // 10
    {"SpecHeat", 216, 1, "8", 139},  // 11
    {"Viscosity", 216, 2, "9", 144},  // 12
    {"WetBulb", 219, 0, "11", 143},  // 13
    {"DewPoint", 220, 0, "12", 131},  // 14
    {"HumRat", 221, 0, "13", 134},  // 15
    {"RelHum", 222, 0, "14", 138},  // 16
    {"T_crit", 217, 2, "-1", 198},  // 17
    {"P_crit", 217, 3, "-1", 199},  // 18
    {"v_crit", 217, 4, "-1", 200},  // 19
    {"isIdealGas", 217, 5, "-1", 327},  // 20
    {"Prandtl", 216, 4, "8", 326},  // 21
    {"SoundSpeed", 216, 5, "8", 367},  // 22
    {"SurfaceTension", 216, 6, "16", 333},  // 23
    {"VolExpCoef", 216, 7, "8", 347},  // 24
    {"Cp", 216, 8, "8", 366},  // 25
    {"Cv", 216, 9, "8", 365},  // 26
    {"AcentricFactor", 217, 6, "-1", 394},  // 27
    {"Fugacity", 216, 10, "8", 407},  // 28
    {"T_triple", 217, 7, "-1", 445},  // 29
    {"Dipole", 217, 8, "-1", 455},  // 30
    {"T_sat", 218, 1, "17", 458},  // 31
    {"P_sat", 218, 2, "16", 457},  // 32
};

struct TFluidEntry {
  const char* name;
  int32_t kind;
  int32_t helpContext;
};

// Index order is the substances' identity in compiled models and in the
// property library: never reorder.
constexpr TFluidEntry kBuiltInFluids[kBuiltInFluidCount + 1] = {
    {"DEFER", 0, 0},  // 0
    {"Air", 1, 261},  // 1
    {"AirH2O", 3, 262},  // 2
    {"Ammonia_mh", 2, 263},  // 3
    {"CH4", 1, 264},  // 4
    {"C2H6", 1, 265},  // 5
    {"C3H8", 1, 266},  // 6
    {"C4H10", 1, 267},  // 7
    {"CO", 1, 268},  // 8
    {"CO2", 1, 269},  // 9
    {"H2", 1, 270},  // 10
    {"H2O", 1, 271},  // 11
    {"N2", 1, 272},  // 12
    {"NO2", 1, 273},  // 13
    {"O2", 1, 274},  // 14
    {"R11", 2, 275},  // 15
    {"R12", 2, 276},  // 16
    {"R123", -2, 279},  // 17
    {"R13", 2, 277},  // 18
    {"R134a_mh", 2, 280},  // 19
    {"R14", 2, 278},  // 20
    {"R22_mh", 2, 281},  // 21
    {"R114", 2, 282},  // 22
    {"R500", 2, 283},  // 23
    {"R502", 2, 284},  // 24
    {"SO2", 1, 285},  // 25
    {"Steam", 2, 295},  // 26
    {"NO", 1, 287},  // 27
    {"Nitrogen", -2, 288},  // 28
    {"CarbonDioxide", -2, 289},  // 29
    {"Water", 2, 286},  // 30
    {"Oxygen", -2, 290},  // 31
    {"Propane_mh", 2, 291},  // 32
    {"Helium", -2, 292},  // 33
    {"Ethylene", -2, 346},  // 34
    {"n-pentane", -2, 294},  // 35
    {"Steam_NBS", 2, 295},  // 36
    {"R32", 2, 296},  // 37
    {"R141b", 2, 297},  // 38
    {"R290", 2, 291},  // 39
    {"R600", 2, 316},  // 40
    {"R717", 2, 263},  // 41
    {"R718", 2, 295},  // 42
    {"R744", 2, 298},  // 43
    {"R407C", 2, 299},  // 44
    {"R410A", 2, 300},  // 45
    {"R404A", 2, 301},  // 46
    {"R134a", -2, 302},  // 47
    {"Ethane", -2, 303},  // 48
    {"R23", -2, 345},  // 49
    {"Ammonia", -2, 304},  // 50
    {"Methane", -2, 305},  // 51
    {"Propane", -2, 313},  // 52
    {"Isobutane", -2, 314},  // 53
    {"n-Butane", -2, 316},  // 54
    {"Neon", -2, 317},  // 55
    {"Steam_IAPWS", -2, 331},  // 56
    {"R22", -2, 340},  // 57
    {"R152a", -2, 341},  // 58
    {"Argon", -2, 342},  // 59
    {"Isopentane", -2, 348},  // 60
    {"Propylene", -2, 349},  // 61
    {"RC318", -2, 354},  // 62
    {"R507A", 2, 352},  // 63
    {"Methanol", -2, 353},  // 64
    {"Hydrogen", -2, 363},  // 65
    {"C2H4", 1, 369},  // 66
    {"CarbonMonoxide", -2, 372},  // 67
    {"n-Hexane", -2, 373},  // 68
    {"C2H2", 1, 374},  // 69
    {"C8H18", 1, 375},  // 70
    {"C6H14", 1, 376},  // 71
    {"C2H5OH", 1, 386},  // 72
    {"R125", -2, 404},  // 73
    {"Air_ha", -2, 405},  // 74
    {"Xenon", -2, 406},  // 75
    {"R508B", 2, 410},  // 76
    {"Ice", 2, 295},  // 77
    {"Cyclohexane", -2, 417},  // 78
    {"Deuterium", -2, 424},  // 79
    {"Ethanol", -2, 450},  // 80
    {"n-octane", -2, 452},  // 81
    {"R143a", -2, 453},  // 82
    {"SF6", -2, 454},  // 83
    {"n-heptane", -2, 456},  // 84
};

// What follows the substance in an example call, by argument template number
// (1..17) and substance: ideal gas, real fluid, moist air. "-": not applicable.
struct TArgumentTemplateTexts {
  const char* idealGas;
  const char* realFluid;
  const char* moistAir;
};

constexpr TArgumentTemplateTexts kArgumentTemplates[17] = {
    {",s=s1,P=P1)", ",h=h1,P=P1)", ",h=h1,P=P1,R=RH1)"},  // 1
    {",T=T1,s=s1)", ",T=T1,s=s1)", "-"},  // 2
    {",T=T1)", ",T=T1,P=P1)", ",T=T1,P=P1,w=w1)"},  // 3
    {",T=T1)", ",T=T1,P=P1)", ",T=T1,P=P1,w=w1)"},  // 4
    {",T=T1,P=P1)", ",T=T1,P=P1)", ",T=T1,P=P1,R=RH1)"},  // 5
    {",T=T1,P=P1)", ",T=T1,P=P1)", ",T=T1,P=P1,R=RH1)"},  // 6
    {"-", ",h=h1,P=P1)", "-"},  // 7
    {",T=T1)", ",T=T1,P=P1)", ",T=T1,P=P1,R=RH1)"},  // 8
    {",T=T1)", ",T=T1,P=P1)", ",T=T1,P=P1,w=w1)"},  // 9
    {",T=T1)", ",T=T1,P=P1)", ",T=T1,P=P1,w=w1)"},  // 10
    {"-", "-", ",T=T1,P=P1,R=RH1)"},  // 11
    {"-", "-", ",T=T1,P=P1,w=w1)"},  // 12
    {"-", "-", ",T=T1,P=P1,R=RH1)"},  // 13
    {"-", "-", ",T=T1,P=P1,w=w1)"},  // 14
    {",T=T1,P=P1)", ",T=T1,P=P1)", ",T=T1,P=P1,w=w1)"},  // 15
    {"-", ",T=T1)", "-"},  // 16
    {"-", ",P=P1)", "-"},  // 17
};

std::array<TFunctionCatalogRec, kPropertyFunctionCount> propertyRecords;

// Masks ignore case: user files come from folders written for a case-blind system.
bool MatchesMask(const std::string& name, const std::string& mask) {
  size_t n = 0, m = 0, starN = std::string::npos, starM = std::string::npos;
  while (n < name.size()) {
    if (m < mask.size() && mask[m] == '*') {
      starM = m++;
      starN = n;
    } else if (m < mask.size() &&
               (mask[m] == '?' || AnsiUpCaseChar(mask[m]) == AnsiUpCaseChar(name[n]))) {
      ++m;
      ++n;
    } else if (starM != std::string::npos) {
      m = starM + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

// The ordinary files of `folder` that match `mask`, in a fixed order (names
// compared in upper case) so that the indexes given to user substances do not
// depend on the order the file system lists them in.
std::vector<std::string> MatchingFiles(const std::string& folder, const std::string& mask) {
  std::vector<std::string> names;
  for (const TFolderEntry& entry : FolderEntries(folder)) {
    if (entry.file && MatchesMask(Utf8ToWin1252(entry.name), mask)) names.push_back(entry.name);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    std::string ua = AnsiUpperCase(a), ub = AnsiUpperCase(b);
    return ua != ub ? ua < ub : a < b;
  });
  return names;
}

// The first line that does not begin with "//" (empty when there is none).
// Lines end at LF, CR LF or a lone CR. Returns the errno of a failed read, or 0.
int ReadHeaderLine(std::FILE* file, std::string& header) {
  header.clear();
  std::string line;
  for (;;) {
    line.clear();
    int c;
    bool any = false;
    while ((c = std::fgetc(file)) != EOF) {
      any = true;
      if (c == '\n') break;
      if (c == '\r') {
        int d = std::fgetc(file);
        if (d != '\n' && d != EOF) std::ungetc(d, file);
        break;
      }
      line += static_cast<char>(c);
    }
    if (std::ferror(file)) return errno ? errno : EIO;
    if (!any) return 0;
    if (line.compare(0, 2, "//") != 0) {
      header = line;
      return 0;
    }
  }
}

void FailAddFluid(int32_t number) {
  ErrorText = GetMessageText(number);
}

// The preferences' user library folder, when it is set and can be entered.
// "stop" tells that a folder was set but cannot be entered.
std::optional<std::string> PreferenceLibraryFolder(bool& stop) {
  stop = false;
  if (PreferenceFolders.size() < 2 || Trim(PreferenceFolders[1]).empty()) return std::nullopt;
  std::optional<std::string> folder = ResolveWindowsPath(PreferenceFolders[1], CurrentFolder());
  if (!folder || !IsFolderPath(*folder)) {
    stop = true;
    return std::nullopt;
  }
  return folder;
}

}  // namespace

void BuildPropertyCatalogs() {
  UserFluidDescriptions.clear();
  FluidCount = kBuiltInFluidCount;
  if (PropertyLibraryLinks.clearFluidCaches) PropertyLibraryLinks.clearFluidCaches();

  // The counting and the loading pass, and their two masks, read one listing of each folder.
  std::optional<TListingMemo> listings(std::in_place);
  int16_t userFiles = 0;
  ScanUserFluidFiles(true, userFiles);
  int32_t room = std::min<int32_t>(userFiles + kFluidRoomToSpare, kMaxFluidCount - kBuiltInFluidCount);
  FluidTable.assign(static_cast<size_t>(kBuiltInFluidCount + room + 1), TFluidRec{});

  for (int32_t i = 0; i <= kBuiltInFluidCount; ++i) {
    const TFluidEntry& e = kBuiltInFluids[i];
    TFluidRec& f = FluidTable[static_cast<size_t>(i)];
    f.Name = e.name;
    // Set now, not only below: user files are checked against these names.
    f.UpperName = UpperCase(f.Name);
    f.Kind = e.kind;
    f.HelpContext = e.helpContext;
  }

  ScanUserFluidFiles(false, userFiles);
  listings.reset();

  for (int32_t i = 0; i <= FluidCount; ++i) {
    TFluidRec& f = FluidTable[static_cast<size_t>(i)];
    f.UpperName = CutTo(UpperCase(f.Name), kFluidNameCapacity);
    f.ReferenceState = rsDefault;
  }
  SortFluidIndex(1, FluidCount);

  for (int32_t i = 1; i <= kPropertyFunctionCount; ++i) {
    const TPropertyFunctionEntry& e = kPropertyFunctions[i - 1];
    TFunctionCatalogRec& r = propertyRecords[static_cast<size_t>(i - 1)];
    r = TFunctionCatalogRec{};
    r.Name = e.name;
    r.HelpContext = e.helpContext;
    r.Opcode = e.opcode;
    r.SubCode = e.subCode;
    r.UsageTemplate = e.argumentTemplate;
    PropertyFunctionCatalog[static_cast<size_t>(i)] = &r;
  }
  if (PropertyLibraryLinks.resetLoadedFluidCount) PropertyLibraryLinks.resetLoadedFluidCount();
  for (TFunctionCatalogRec& r : propertyRecords) r.Name = CutTo(UpperCase(r.Name), kFunctionNameCapacity);
}

void DisposePropertyCatalogs() {
  PropertyFunctionCatalog.fill(nullptr);
  FluidTable.clear();
  FluidCount = 0;
  UserFluidDescriptions.clear();
  if (PropertyLibraryLinks.clearFluidCaches) PropertyLibraryLinks.clearFluidCaches();
}

void ScanUserFluidFiles(bool countOnly, int16_t& count) {
  count = 0;
  if (!countOnly && CtrlKeyDown()) return;

  bool stop = false;
  if (std::optional<std::string> folder = PreferenceLibraryFolder(stop)) {
    ScanFluidFileMask("*.MHE", countOnly, count, *folder);
    ScanFluidFileMask("*.IDG", countOnly, count, *folder);
  }
  if (stop) return;

  std::string base = DefaultFolder.empty() ? CurrentFolder() : DefaultFolder;
  std::optional<std::string> userLib = ResolveWindowsPath("USERLIB", base);
  if (!userLib || !IsFolderPath(*userLib)) return;
  ScanFluidFileMask("*.MHE", countOnly, count, *userLib);
  ClearError();
  ScanFluidFileMask("*.IDG", countOnly, count, *userLib);
}

void ScanFluidFileMask(const std::string& mask, bool countOnly, int16_t& count,
                       const std::string& folder) {
  // A failure left by an earlier scan stops this one before any file, and was
  // shown already.
  bool failedBefore = ErrorNumber > 0;
  for (const std::string& name : MatchingFiles(folder, mask)) {
    if (ErrorNumber != 0) break;
    if (countOnly) {
      ++count;
    } else {
      AddFluidFile(folder + "/" + name);
    }
  }
  if (ErrorNumber > 0 && !failedBefore) ShowEquationError(ErrorNumber, 0, 0, 0);
}

void AddFluidFile(const std::string& path) {
  if (FluidCount + 1 >= static_cast<int32_t>(FluidTable.size()) || FluidCount >= kMaxFluidCount) {
    RaiseError(kErrTooManySubstances, std::to_string(kMaxFluidCount));
    FailAddFluid(kErrTooManySubstances);
    return;
  }
  int32_t index = FluidCount + 1;
  std::string file = ResolveWindowsPath(path, CurrentFolder()).value_or(path);

  std::string header;
  int err = 0;
  std::FILE* f = std::fopen(file.c_str(), "rb");
  if (!f) {
    err = errno;
  } else {
    err = ReadHeaderLine(f, header);
    std::fclose(f);
  }
  if (err != 0) {
    RaiseError(kErrFileRead, std::to_string(IOResultOfErrno(err)), Utf8ToWin1252(path));
    FailAddFluid(kErrFileRead);
    return;
  }

  std::string name = header, description;
  bool described = false;
  if (size_t bar = header.find('|'); bar != std::string::npos) {
    name = header.substr(0, bar);
    description = header.substr(bar + 1);
    described = true;
  }
  CutInPlace(name, kFluidNameCapacity);
  std::string upper = UpperCase(name);
  for (int32_t i = 1; i <= FluidCount; ++i) {
    if (FluidTable[static_cast<size_t>(i)].UpperName == upper) {
      RaiseError(kErrDuplicateFluid, name);
      FailAddFluid(kErrDuplicateFluid);
      return;
    }
  }

  FluidCount = index;
  TFluidRec& fluid = FluidTable[static_cast<size_t>(index)];
  fluid = TFluidRec{};
  fluid.UserFile = file;
  fluid.Name = name;
  fluid.UpperName = upper;
  if (described) {
    UserFluidDescriptions.push_back(description);
    fluid.HelpContext = -static_cast<int32_t>(UserFluidDescriptions.size());
  }
  fluid.Kind = UpperCase(FileExtension(file)) == ".MHE" ? skRealFluid : skIdealGas;
  // A substance added after start-up sorts last.
  fluid.AlphabeticalPosition = FluidCount;
  if (PropertyLibraryLinks.clearFluidSlot) PropertyLibraryLinks.clearFluidSlot(index);
}

void SortFluidIndex(int32_t low, int32_t high) {
  low = std::max(low, 1);
  high = std::min(high, static_cast<int32_t>(FluidTable.size()) - 1);
  std::vector<int32_t> order;
  for (int32_t i = low; i <= high; ++i) order.push_back(i);
  // std::string compares bytes as unsigned characters, a prefix first.
  std::stable_sort(order.begin(), order.end(), [](int32_t a, int32_t b) {
    return FluidTable[static_cast<size_t>(a)].UpperName < FluidTable[static_cast<size_t>(b)].UpperName;
  });
  for (size_t k = 0; k < order.size(); ++k)
    FluidTable[static_cast<size_t>(order[k])].AlphabeticalPosition = low + static_cast<int32_t>(k);
}

int32_t FindFluid(const std::string& name, int32_t first) {
  std::string upper = UpperCase(Trim(name));
  int32_t last = std::min(FluidCount, static_cast<int32_t>(FluidTable.size()) - 1);
  for (int32_t i = std::max(first, 0); i <= last; ++i) {
    if (FluidTable[static_cast<size_t>(i)].UpperName == upper) return i;
  }
  return -1;
}

int32_t FindPropertyFunction(const std::string& name) {
  std::string upper = UpperCase(name);
  for (int32_t i = 1; i <= kPropertyFunctionCount; ++i) {
    const TFunctionCatalogRec* r = PropertyFunctionCatalog[static_cast<size_t>(i)];
    if (r && r->Name == upper) return i;
  }
  return 0;
}

const char* PropertyFunctionSpelling(int32_t function) {
  return function >= 1 && function <= kPropertyFunctionCount ? kPropertyFunctions[function - 1].name : "";
}

int32_t PropertyArgumentTemplate(int32_t function) {
  if (function < 1 || function > kPropertyFunctionCount) return 0;
  const TFunctionCatalogRec* r = PropertyFunctionCatalog[static_cast<size_t>(function)];
  return r ? std::atoi(r->UsageTemplate.c_str()) : 0;
}

bool PropertyExampleCall(int32_t function, int32_t fluid, std::string& text) {
  text.clear();
  if (function < 1 || function > kPropertyFunctionCount || fluid < 0 || fluid > FluidCount) return false;
  const TFunctionCatalogRec* r = PropertyFunctionCatalog[static_cast<size_t>(function)];
  if (!r) return false;
  const TFluidRec& f = FluidTable[static_cast<size_t>(fluid)];
  int32_t t = PropertyArgumentTemplate(function);
  const char* tail = ")";
  if (t >= 1) {
    if (t > 17) return false;
    const TArgumentTemplateTexts& texts = kArgumentTemplates[t - 1];
    switch (f.Kind) {
      case skIdealGas: tail = texts.idealGas; break;
      case skRealFluid:
      case skHighAccuracy: tail = texts.realFluid; break;
      case skMoistAir: tail = texts.moistAir; break;
      default: return false;
    }
  }
  if (std::string(tail) == "-") return false;
  text = r->Name + "(" + f.Name + tail;
  return true;
}

}  // namespace ombrel
