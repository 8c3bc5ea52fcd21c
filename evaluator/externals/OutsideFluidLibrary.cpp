/*
 * Answers one call for fluid properties by checking the arguments, finding the fluid files and
 * passing a rebuilt request to a library loaded just for that call. CallOutsideFluidLibrary copies
 * the caller's text and inputs into a TOutsideCall and loads the library;
 * ComputeOutsideFluidProperties then has it set up the fluids, calculate, and rearranges the raw
 * results into the caller's order. A failure comes back as a code plus a message in the caller's
 * own text buffer. The located folder and the last mixture read stay in globals, so calls must not
 * overlap.
 */
#include "evaluator/externals/OutsideFluidLibrary.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <optional>

#include "core/BinaryIO.h"
#include "core/ShortString.h"
#include "platform/PathResolver.h"
#include "platform/PlatformServices.h"
#include "platform/SharedLibrary.h"

namespace ombrel {

std::string OutsideLibraryFolder;
uint8_t MixtureFlag = 0;
// Keeps the last mixture matched and is not cleared between calls, so its contents count only
// while MixtureFlag is 1.
TMixtureHeader MixtureHeader;
const char* const kOutsideUsageLine =
    "Call VERAVEZ6('fluid1+fluid2+...' or 'mixture',Code,V1,V2 : T,P,rho,v,h,s,Q,Cv,Cp,w)  "
    "{Press Info to see other calling options.}";

namespace {

using TOutsideEntry = void (*)(char* text, int32_t textLength, int32_t* error, int32_t* inputCount,
                               double* inputs, int32_t* outputCount, double* outputs);

constexpr size_t kTextCapacity = 255;
constexpr int32_t kResultValues = 200;
constexpr int32_t kMaxComponents = 5;
constexpr size_t kMixtureHeaderSize = 581;
constexpr size_t kMixtureComponentSize = 32;

// One call's state: the buffer handed over by the caller, the arrays and the
// library, which is freed when the call ends however it ends.
struct TOutsideCall {
  // Needs room for 256 bytes, since the terminator can be written at index 255.
  char* text;
  int32_t* error;
  int32_t inputCount;
  // Index 0 is the calculation code, followed by up to two property values and then the mole
  // fractions.
  std::array<double, kResultValues> in{};
  int32_t outputCount;
  std::array<double, kResultValues> out{};
  std::string dataFolder;     // where the fluid and mixture files are
  std::string libraryFolder;  // where the library is
  TLibraryHandle library = nullptr;
  TOutsideEntry entry = nullptr;
  int32_t components = 0;

  // The call must be passed by reference: a copy would free the same library handle a second time.
  ~TOutsideCall() { FreeSharedLibrary(library); }

  void SetText(const std::string& value) {
    const size_t n = std::min(value.size(), kTextCapacity);
    std::memcpy(text, value.data(), n);
    text[n] = '\0';
  }
  void Fail(int32_t code, const std::string& message) {
    *error = code;
    SetText(message);
  }
  // One call of the library with the request text in the buffer.
  void CallLibrary(int32_t& code, int32_t count, double* inputs, double* results) {
    // The library receives the addresses of local counts, so anything it writes there leaves
    // outputCount and the caller's argument unchanged.
    int32_t outputs = outputCount;
    entry(text, static_cast<int32_t>(std::strlen(text)), &code, &count, inputs, &outputs, results);
    text[kTextCapacity] = '\0';
  }
};

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// The separator follows the style the folder already uses: "C:\X" gains a backslash, "/home/x" a
// slash. An empty folder stays empty, so it still reads as not found.
std::string WithSeparator(const std::string& folder) {
  if (folder.empty() || IsSeparator(folder.back())) return folder;
  return folder + (folder.find('\\') != std::string::npos ? "\\" : "/");
}

std::optional<std::string> Resolve(const std::string& path) { return ResolveWindowsPath(path, "/"); }

// On a miss this also sets error 5 and overwrites the caller's text buffer, so the component names
// must have been copied out of it beforehand.
bool FluidFileExists(TOutsideCall& call, const std::string& name) {
  const std::optional<std::string> path = Resolve(call.dataFolder + "FLUIDS\\" + name + ".FLD");
  if (path && std::filesystem::is_regular_file(*path)) return true;
  call.Fail(5, name + " is not a recognized fluid name.");
  return false;
}

// Empty parts are kept: "A++B" gives "A", "" and "B", and an empty text gives one empty part, so
// the result has at least one entry.
std::vector<std::string> SplitComponents(const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    const size_t plus = text.find('+', start);
    parts.push_back(text.substr(start, plus == std::string::npos ? std::string::npos : plus - start));
    if (plus == std::string::npos) break;
    start = plus + 1;
  }
  return parts;
}

// Looks through the ".MIX" files of the mixtures folder for `name`.
bool FindMixture(const std::string& folder, std::string& text) {
  const std::optional<std::string> dir = Resolve(folder);
  if (!dir) return false;
  std::error_code ec;
  std::vector<std::string> files;
  // With the error code passed in, a folder that cannot be opened gives an empty loop instead of
  // an exception.
  for (const auto& entry : std::filesystem::directory_iterator(*dir, ec)) {
    const std::string file = entry.path().string();
    if (UpperCase(entry.path().extension().string()) == ".MIX") files.push_back(file);
  }
  // Directory order is unspecified; sorting makes the choice repeatable when two files carry the
  // same mixture name.
  std::sort(files.begin(), files.end());
  for (const std::string& file : files) {
    TMixtureHeader header;
    if (!ReadMixtureFile(file, header) || UpperCase(header.Name) != UpperCase(text)) continue;
    MixtureFlag = 1;
    MixtureHeader = header;
    text.clear();
    for (size_t i = 0; i < header.Components.size(); ++i) text += (i ? "+" : "") + header.Components[i];
    return true;
  }
  return false;
}

// The library's code for a calculation code, the inputs it expects (with n
// components) and the outputs it gives at most (0: no limit).
struct TCodeMapping {
  int32_t code;
  double libraryCode;
  // With two components, code 12 expects 2 + 2 = 4 inputs: the code, two property values and one
  // fraction, as the last fraction is derived. It gives at most 2 * 2 + 11 = 15 outputs.
  int32_t extraInputs;  // expected inputs = n + extraInputs
  int32_t outputsTimesN, outputsPlus;
};
constexpr TCodeMapping kCodes[] = {
    {0, 18.01, 0, 0, 0},    {1, 12.01, 1, 2, 4},    {2, 13.01, 1, 2, 4},   {3, 14.01, 1, 2, 4},
    {4, 15.01, 1, 2, 4},    {12, 1.01, 2, 2, 11},   {13, 2.01, 2, 2, 11},  {14, 2.01, 2, 2, 11},
    {17, 16.01, 2, 2, 11},  {25, 3.01, 2, 2, 11},   {26, 4.01, 2, 2, 11},  {27, 17.01, 2, 2, 11},
    {80, 10.01, 2, 1, 0},   {90, 9.01, 2, 0, 2},    {100, 8.01, 0, 0, 3},
};

// A molar vapour quality as a mass quality, from the molar masses of the two
// phases' compositions.
double MassQuality(TOutsideCall& call, double q, const std::array<double, kResultValues>& R) {
  const int32_t n = call.components;
  double masses[2] = {0, 0};
  for (int32_t phase = 0; phase < 2; ++phase) {
    std::array<double, kResultValues> in{}, out{};
    in[0] = 19.01;
    // The liquid fractions start at R[n + 30] and the vapour fractions at R[2n + 45]; for two
    // components these are R[32] and R[49].
    for (int32_t i = 1; i <= n; ++i) in[static_cast<size_t>(i)] = R[static_cast<size_t>(phase == 0 ? n + 29 + i : 2 * n + 44 + i)];
    int32_t code = 0;
    call.CallLibrary(code, n + 1, in.data(), out.data());
    masses[phase] = out[static_cast<size_t>(n)];
  }
  const double ML = masses[0], MV = masses[1];
  return q * MV / (q * MV + (1 - q) * ML);
}

void ComputeOutsideFluidProperties(TOutsideCall& call, std::string components) {
  MixtureFlag = 0;
  const std::string first = components.substr(0, components.find('+'));
  // A missing first fluid may still be a mixture name, so the error just set is cleared. If no
  // mixture matches either, the loop below meets the same name and reports it again.
  if (!FluidFileExists(call, first)) {
    *call.error = 0;
    FindMixture(call.dataFolder + "MIXTURES\\", components);
  }
  // "A+B" becomes the folder followed by "FLUIDS\|HMX.BNC|A.FLD|B.FLD|". Names are checked one by
  // one, so the message names the first fluid without a file.
  std::string request = call.dataFolder + "FLUIDS\\|HMX.BNC|";
  int32_t n = 0;
  for (const std::string& name : SplitComponents(components)) {
    ++n;
    if (!FluidFileExists(call, name)) return;
    request += name + ".FLD|";
  }
  call.components = n;
  // The request replaces the caller's text here, because CallLibrary sends whatever the buffer
  // holds.
  call.SetText(request);
  *call.error = -1;
  for (int32_t i = 0; i < call.outputCount && i < kResultValues; ++i) call.out[static_cast<size_t>(i)] = -999;
  if (n < 1 || n > kMaxComponents) {
    call.Fail(3, "VERAVEZ6 expects 1 to 5 components to be specified in the first calling parameter.");
    return;
  }
  std::array<double, kResultValues> setup{};
  // The setup call passes three values, the component count first, and only an error above zero
  // stops the work.
  setup[0] = n;
  setup[1] = 3;
  setup[2] = 1;
  call.CallLibrary(*call.error, 3, setup.data(), call.out.data());
  if (*call.error > 0) return;
  // The setup call wrote its results into call.out, so the filler is put back; an output the code
  // below does not set reaches the caller as -999.
  for (int32_t i = 0; i < call.outputCount && i < kResultValues; ++i) call.out[static_cast<size_t>(i)] = -999;

  *call.error = 0;
  auto& in = call.in;
  int32_t code = static_cast<int32_t>(std::nearbyint(in[0]));
  // The two digits name the two given properties, and the table lists them in ascending order
  // only. Code 21 becomes 12 with its two values exchanged; 80 and 90 are kept out by the test on
  // the last digit.
  if (code >= 10 && code <= 99 && code % 10 != 0 && code % 10 < code / 10) {
    code = (code % 10) * 10 + code / 10;
    std::swap(in[1], in[2]);
  }
  const TCodeMapping* mapping = nullptr;
  for (const TCodeMapping& m : kCodes) {
    if (m.code == code) mapping = &m;
  }
  if (!mapping) {
    call.Fail(99, "VERAVEZ6 does not recognize a calculation code of " + std::to_string(code) + ".");
    return;
  }
  in[0] = mapping->libraryCode;
  // Codes 13 and 14 share one library code, so the second value of 14 is passed as its reciprocal.
  // This has to follow the swap above, or a call with code 41 would invert the wrong value.
  if (code == 14) in[2] = 1 / in[2];

  int32_t expected = n + mapping->extraInputs;
  const int32_t mixtureComponents = static_cast<int32_t>(MixtureHeader.Components.size());
  // A predefined mixture brings its own fractions, so the caller leaves them out: with three
  // components, code 12 expects 5 - 2 = 3 inputs.
  if (MixtureFlag && expected > 1) expected -= mixtureComponents - 1;
  if (expected != call.inputCount) {
    call.Fail(1, "VERAVEZ6 expects " + std::to_string(expected) + " inputs.");
    return;
  }

  *call.error = 0;
  int32_t libraryInputs = 0;
  double sum = 0;
  if (MixtureFlag) {
    // The mixture's first n - 1 fractions go directly behind the caller's inputs, and the last one
    // is derived below as in the other branch.
    for (int32_t i = 0; i < n - 1; ++i) {
      const double x = static_cast<double>(MixtureHeader.Fractions[static_cast<size_t>(i)]);
      in[static_cast<size_t>(call.inputCount + i)] = x;
      sum += x;
    }
    libraryInputs = call.inputCount + n;
  } else {
    for (int32_t i = call.inputCount - (n - 1); i < call.inputCount; ++i) sum += in[static_cast<size_t>(i)];
    // Written as a negated range so that a sum that is not a number is refused too.
    if (!(sum <= 1 && sum >= 0)) {
      call.Fail(2, "Mole fractions must be greater than 0 and sum to unity.");
      return;
    }
    libraryInputs = call.inputCount + 1;
  }
  // The last fraction is what remains to 1. For inputs 12, V1, V2, 0.3 the count is 4, so in[4]
  // becomes 0.7 and five values are sent; a pure fluid gets 1.
  in[static_cast<size_t>(libraryInputs - 1)] = 1 - sum;

  std::array<double, kResultValues> R{};
  call.CallLibrary(*call.error, libraryInputs, in.data(), R.data());
  if (*call.error > 0) return;

  const int32_t limit = mapping->outputsTimesN * n + mapping->outputsPlus;
  if (code != 0 && call.outputCount > limit) {
    call.Fail(4, "VERAVEZ6 expects to return" + std::to_string(limit) + " (or fewer) outputs.");
    return;
  }
  auto& O = call.out;
  // Indices into R depend on n because the library's results contain blocks that grow with the
  // number of components.
  const auto r = [&](int32_t k) { return R[static_cast<size_t>(k)]; };
  switch (code) {
    case 0: O[0] = r(0); break;
    case 1:
    case 2:
    case 3:
    case 4: {
      const bool temperatureFirst = code == 1 || code == 2;
      O[0] = temperatureFirst ? r(n + 16) : r(n + 15);
      O[1] = r(n + 17);
      O[2] = temperatureFirst ? r(2 * n + 31) : r(2 * n + 30);
      O[3] = r(2 * n + 32);
      const bool liquid = code == 2 || code == 4;
      // Codes 2 and 4 return the liquid composition, 1 and 3 the vapour composition.
      for (int32_t i = 1; i <= n; ++i) O[static_cast<size_t>(3 + i)] = liquid ? r(n + 29 + i) : r(2 * n + 44 + i);
      break;
    }
    case 80:
      for (int32_t k = 0; k < n; ++k) O[static_cast<size_t>(k)] = r(k);
      break;
    case 90: O[0] = r(0); O[1] = r(1); break;
    case 100: O[0] = r(0); O[1] = r(1); O[2] = r(2); break;
    default: {
      for (int32_t k = 0; k < 4; ++k) O[static_cast<size_t>(k)] = r(k);
      O[4] = r(5);
      O[5] = r(6);
      // The quality moves up from index 10 to stand before the three values at 7 to 9, and r(4) is
      // not passed on.
      O[6] = r(10);
      O[7] = r(7);
      O[8] = r(8);
      O[9] = r(9);
      for (int32_t i = 1; i <= n; ++i) {
        O[static_cast<size_t>(10 + i)] = r(n + 29 + i);
        O[static_cast<size_t>(n + 10 + i)] = r(2 * n + 44 + i);
      }
      const double q = r(10);
      // A quality outside 0 to 1 is no mixing ratio of two phases, so it is handed back
      // unconverted.
      O[10] = (q >= 0 && q <= 1) ? MassQuality(call, q, R) : q;
      break;
    }
  }
}

}  // namespace

void LocateOutsideFluidLibrary() {
  if (!OutsideLibraryFolder.empty()) return;
  for (const char* folder : {"C:\\REFPROP\\", "C:\\PROGRAM FILES\\REFPROP7\\", "C:\\PROGRAM FILES\\REFPROP\\"}) {
    if (Resolve(std::string(folder) + "REFP32.DLL")) {
      OutsideLibraryFolder = folder;
      return;
    }
  }
  std::string chosen;
  // A cancelled dialog leaves the folder empty, so the next call searches and asks again.
  if (Platform().ChooseFolder("Select REFPROP directory", chosen) && !chosen.empty())
    OutsideLibraryFolder = WithSeparator(chosen);
}

// On false, `header` may already be partly overwritten, so callers should pass one they can
// discard, as FindMixture does.
bool ReadMixtureFile(const std::string& path, TMixtureHeader& header) {
  TBinaryReader reader(true);
  if (!reader.Open(path) || reader.Size() < kMixtureHeaderSize) return false;
  reader.Seek(1);
  header.Name = reader.ReadShortString(255);
  reader.Seek(257);
  const int16_t n = reader.ReadI16();
  // The count is checked against both the component limit and the file size before it drives the
  // reads below.
  if (n < 1 || n > kMaxComponents || reader.Size() < kMixtureHeaderSize + n * kMixtureComponentSize) return false;
  reader.Seek(309);
  header.Fractions.clear();
  for (int16_t i = 0; i < n; ++i) header.Fractions.push_back(reader.ReadExtended());
  header.Components.clear();
  for (int16_t i = 0; i < n; ++i) {
    // Positions count from 1 and each name has a fixed 32-byte slot, so the third begins at 581 +
    // 2 * 32 = 645 however short the earlier names are.
    reader.Seek(kMixtureHeaderSize + static_cast<size_t>(i) * kMixtureComponentSize);
    header.Components.push_back(reader.ReadShortString(kMixtureComponentSize - 1));
  }
  return !reader.Failed();
}

void CallOutsideFluidLibrary(char* text, int32_t textLength, int32_t* error, int32_t* inputCount,
                             double* inputs, int32_t* outputCount, double* outputs) {
  (void)textLength;
  if (*error == -1) {
    std::strncpy(text, kOutsideUsageLine, kTextCapacity);
    text[kTextCapacity] = '\0';
    return;
  }
  TOutsideCall call{text, error, *inputCount, {}, *outputCount, {}, {}, {}, nullptr, nullptr, 0};
  // Keeping kMaxComponents places free at the end of `in` leaves room for the fractions added
  // later: 195 inputs and five components end at index 199.
  if (call.inputCount < 1 || call.inputCount > kResultValues - kMaxComponents || call.outputCount < 0 ||
      call.outputCount > kResultValues) {
    call.Fail(1, "VERAVEZ6 expects " + std::to_string(std::max(call.inputCount, 1)) + " inputs.");
    return;
  }
  std::copy(inputs, inputs + call.inputCount, call.in.begin());
  // Copied now because every message and the request itself are written over this buffer.
  std::string components(text);
  // A folder written in the text names where this call's fluid files are; the
  // library itself is only ever taken from the folder located for the run.
  LocateOutsideFluidLibrary();
  call.libraryFolder = OutsideLibraryFolder;
  call.dataFolder = OutsideLibraryFolder;
  // "D:\DATA\A+B" splits into the data folder "D:\DATA\" and the components "A+B".
  const size_t slash = components.find_last_of("\\/");
  if (slash != std::string::npos) {
    call.dataFolder = components.substr(0, slash + 1);
    components.erase(0, slash + 1);
  }
  const std::string libraryFile = call.libraryFolder + "REFP32.DLL";
  // With no folder located, the bare file name must not be resolved, as it could match a file
  // elsewhere.
  const std::optional<std::string> path = call.libraryFolder.empty() ? std::nullopt : Resolve(libraryFile);
  if (path) call.library = LoadSharedLibrary(std::filesystem::absolute(*path).string());
  if (!call.library) {
    call.Fail(99, "Error 0 while reading " + libraryFile + ".");
    return;
  }
  call.entry = reinterpret_cast<TOutsideEntry>(FindLibraryExport(call.library, "REFP32"));
  if (!call.entry) {
    call.Fail(99, "GetProcAddress failed while reading " + libraryFile + ".");
    return;
  }
  *error = 0;
  ComputeOutsideFluidProperties(call, components);
  // Runs after a failed calculation as well, so the caller then receives the zeros or -999 values
  // held so far; the earlier returns leave its outputs alone.
  std::copy(call.out.begin(), call.out.begin() + std::min(call.outputCount, kResultValues), outputs);
}

}  // namespace ombrel
