// The substance object: what every property function of an equation calls. The
// compiler makes one for each property call, the evaluator calls one of its
// slots at every evaluation, and the property library derives its families from
// it (ideal gases, moist air, steam, the Martin-Hou and the real fluids).
//
// The interface lives in core because the compiler and the evaluator, below the
// property library, hold and call the objects; the library makes them through
// its factory and reaches back only through SubstanceLinks.
//
// Slots keep their fixed numbers: the evaluator selects one by the opcode and
// sub-code of the call (CallSubstanceSlot), and families append their own from
// 32 on. A slot takes its inputs and gives its result in the user's units while
// ConvertPropertyUnits is 1, and in the library's SI units while it is 0.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/Extended.h"
#include "core/ModelRecords.h"

namespace ombrel {

// The kind of a given property: its letter's first position in
// PropertyIndicators. For 1 to 6 also the quantity kind it converts under.
enum TPropertyInputKind : int32_t {
  pkTemperature = 1,
  pkPressure = 2,
  pkEnthalpy = 3,
  pkIntEnergy = 4,
  pkEntropy = 5,
  pkVolume = 6,
  pkQuality = 7,
  pkWetBulb = 11,
  pkDewPoint = 12,
  pkHumRat = 13,
  pkRelHum = 14,
};
// The letters of the given properties; C and K are refused, the second V is never reached.
inline constexpr char kPropertyIndicators[] = "TPHUSVXCKVBDWR";

enum TSubstanceSlot : int32_t {
  slDone = 0,
  slIsIdealGas = 1,
  slMolarMass = 2,
  slTCrit = 3,
  slPCrit = 4,
  slVCrit = 5,
  slDipole = 6,
  slTemperature = 7,
  slPressure = 8,
  slEnthalpy = 9,
  slIntEnergy = 10,
  slEntropy = 11,
  slVolume = 12,
  slQuality = 13,
  slSpecHeat = 14,
  slCv = 15,
  slViscosity = 16,
  slConductivity = 17,
  slWetBulb = 18,
  slDewPoint = 19,
  slHumRat = 20,
  slRelHum = 21,
  slPrandtl = 22,
  slSoundSpeed = 23,
  slSurfaceTension = 24,
  slVolExpCoef = 25,
  slPropPlotData = 26,
  slAcentricFactor = 27,
  slFugacity = 28,
  slTTriple = 29,
  slTSat = 30,
  slPSat = 31,
  kSubstanceSlotCount = 32,
};

// The given properties of a call, first written first; InputCount of them count.
using TPropertyInputs = std::array<Extended, 3>;
// The isoline values of a property plot, in the user's units.
using TPlotValues = std::array<Extended, 10>;

// The value a failing slot answers with.
inline constexpr Extended kPropertyFailValue = -999;

class TSubstance : public TPropertyObject {
 public:
  TSubstance() = default;
  // Slot 0 (Done) is the destructor.
  ~TSubstance() override = default;
  TSubstance(const TSubstance&) = delete;
  TSubstance& operator=(const TSubstance&) = delete;

  int32_t PropertyCode = 0;    // the opcode (209..223) the object serves; set by the compiler
  int32_t SubstanceIndex = 0;  // its FluidTable entry; 0 is the placeholder DEFER
  int32_t HelpContext = 0;     // the substance's help topic, given with some errors
  int32_t NameIndex = 0;       // StringValues index of the name as the call gives it
  uint8_t Quiet = 0;           // set while the compiler test-calls the object
  int32_t InputCount = 0;      // 1..3
  std::array<int32_t, 3> InputKinds{};  // TPropertyInputKind, in the order written

  TSubstance* Next() const { return static_cast<TSubstance*>(NextObject.get()); }

  // Takes over the fields the compiler and the factory set, from an object made
  // for the same substance; families add their own. The link is not taken.
  virtual void TakeFieldsOf(const TSubstance& other);

  // Slots without inputs.
  virtual Extended isIdealGas();
  virtual Extended MolarMass();
  virtual Extended T_crit();
  virtual Extended P_crit();
  virtual Extended v_crit();
  virtual Extended Dipole();
  virtual Extended AcentricFactor();
  virtual Extended T_triple();
  // Slots of a state.
  virtual Extended Temperature(const TPropertyInputs& in);
  virtual Extended Pressure(const TPropertyInputs& in);
  virtual Extended Enthalpy(const TPropertyInputs& in);
  virtual Extended IntEnergy(const TPropertyInputs& in);
  virtual Extended Entropy(const TPropertyInputs& in);
  virtual Extended Volume(const TPropertyInputs& in);
  virtual Extended Quality(const TPropertyInputs& in);
  virtual Extended SpecHeat(const TPropertyInputs& in);
  virtual Extended Cv(const TPropertyInputs& in);
  virtual Extended Viscosity(const TPropertyInputs& in);
  virtual Extended Conductivity(const TPropertyInputs& in);
  virtual Extended WetBulb(const TPropertyInputs& in);
  virtual Extended DewPoint(const TPropertyInputs& in);
  virtual Extended HumRat(const TPropertyInputs& in);
  virtual Extended RelHum(const TPropertyInputs& in);
  virtual Extended Prandtl(const TPropertyInputs& in);
  virtual Extended SoundSpeed(const TPropertyInputs& in);
  virtual Extended SurfaceTension(const TPropertyInputs& in);
  virtual Extended VolExpCoef(const TPropertyInputs& in);
  virtual Extended Fugacity(const TPropertyInputs& in);
  virtual Extended T_sat(const TPropertyInputs& in);
  virtual Extended P_sat(const TPropertyInputs& in);
  // The lines of a property plot. `code` is diagram x 10 + part; `index` is the
  // isoline asked for, or on return the number of default values filled; x and
  // y receive `count` points in the user's units (empty: no line).
  virtual void PropPlotData(int32_t code, int32_t& index, TPlotValues& values, int32_t& count,
                            std::vector<Extended>& x, std::vector<Extended>& y);
};

// Calls slot `slot` (1..31 but 26) with `in`; a slot without inputs ignores them.
Extended CallSubstanceSlot(TSubstance& substance, int32_t slot, const TPropertyInputs& in);

// The slot an opcode and sub-code reach; 0 for none. Density (223) reaches the
// Volume slot, whose result its caller inverts.
int32_t PropertySlotOf(int32_t opcode, int32_t subCode);

// What the evaluator needs of the property library, which installs it.
struct TSubstanceLinks {
  // Puts in place of `substance`, which is in `equation`'s list of property
  // objects, an object for the substance named by StringValues entry
  // `nameIndex`; errors 29 and 353.
  void (*resolveSubstanceName)(int32_t nameIndex, TEquationRec& equation, TSubstance*& substance) = nullptr;
};
extern TSubstanceLinks SubstanceLinks;

}  // namespace ombrel
