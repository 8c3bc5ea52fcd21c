// Property functions at run time: each opcode takes the equation's next
// substance object, has it replaced when a string variable now names another
// substance, and calls the slot its opcode and sub-code select with the given
// properties in the user's units.
// Declared in evaluator/EvaluatorFrame.h.
#include "core/ErrorState.h"
#include "core/PostfixCode.h"
#include "core/StringValues.h"
#include "core/Substance.h"
#include "core/UnitSettings.h"
#include "evaluator/EvaluatorFrame.h"

namespace ombrel {

namespace {

// The object of this call: the one under the cursor when it serves the
// opcode, else the first of the equation's that does (nested calls run
// inside out); none gives 328.
TSubstance* TakePropertyObject(TEvalFrame& f, int32_t opcode) {
  auto* object = static_cast<TSubstance*>(f.propertyCursor);
  if (object && object->PropertyCode == opcode) return object;
  for (TPropertyObject* p = f.eq->Side().PropertyObjects.get(); p; p = p->NextObject.get()) {
    auto* candidate = static_cast<TSubstance*>(p);
    if (candidate->PropertyCode == opcode) return candidate;
  }
  RaiseError(kErrPropertyObject);
  return nullptr;
}

// The substance named by the value on the stack: when it is not the object's,
// an object for it takes the object's place. An object still on the
// placeholder has no substance yet: a string variable without a value gets
// error 29 here instead of the placeholder's -999, which would pass for a result.
void CheckSubstanceName(TEvalFrame& f, Extended nameValue, TSubstance*& object) {
  const int32_t nameIndex = IntegerOf(nameValue);
  if (nameIndex == object->NameIndex && object->SubstanceIndex != 0) return;
  if (SubstanceLinks.resolveSubstanceName) {
    SubstanceLinks.resolveSubstanceName(nameIndex, *f.eq, object);
  } else {
    RaiseError(kErrUnknownSubstance, TextOfIndex(nameValue));
    ErrorHelpContext = kHelpUnknownSubstance;
  }
}

// PreparePropertyCall: pops the substance name and the given properties,
// first written first; the result then belongs in the slot above the stack.
bool PreparePropertyCall(TEvalFrame& f, TSubstance*& object, TPropertyInputs& inputs) {
  if (!HasSlots(f, 1)) return false;
  const Extended name = f.s[f.sp--];
  CheckSubstanceName(f, name, object);
  if (ErrorNumber > 0) return false;
  const int32_t count = object->InputCount;
  if (count < 0 || count > static_cast<int32_t>(inputs.size()) || !HasSlots(f, count)) return false;
  f.sp -= count;
  for (int32_t i = 0; i < count; ++i) inputs[static_cast<size_t>(i)] = f.s[f.sp + 1 + i];
  ConvertPropertyUnits = 1;
  return true;
}

}  // namespace

void RunPropertyOpcode(TEvalFrame& f, int32_t opcode) {
  TSubstance* object = TakePropertyObject(f, opcode);
  if (!object) {
    ReturnAtOnce(f, kFailValue);
    return;
  }
  TPropertyInputs inputs{};
  Extended result = kFailValue;
  if (opcode == opConstantFamily) {
    // (s, substance): the constants take no given properties.
    if (!HasSlots(f, 2)) return;
    const Extended name = f.s[f.sp--];
    if (IntegerOf(name) > 0 || object->SubstanceIndex == 0) CheckSubstanceName(f, name, object);
    if (ErrorNumber <= 0) {
      ConvertPropertyUnits = 1;
      result = CallSubstanceSlot(*object, PropertySlotOf(opcode, IntegerOf(f.s[f.sp])), inputs);
    }
    f.s[f.sp] = result;
  } else {
    const bool withSubCode = opcode == opTransportFamily || opcode == opSaturationFamily;
    if (!PreparePropertyCall(f, object, inputs)) {
      // The sub-code families give up at once; the others end with the error.
      if (withSubCode) {
        ReturnAtOnce(f, kFailValue);
      } else {
        f.s[++f.sp] = kFailValue;
      }
      f.propertyCursor = object->NextObject.get();
      return;
    }
    if (withSubCode) {
      if (!HasSlots(f, 1)) return;
      result = CallSubstanceSlot(*object, PropertySlotOf(opcode, IntegerOf(f.s[f.sp])), inputs);
    } else {
      ++f.sp;
      result = CallSubstanceSlot(*object, PropertySlotOf(opcode, 0), inputs);
      if (opcode == opDensity && ErrorNumber <= 0) result = 1 / result;
    }
    f.s[f.sp] = result;
  }
  f.propertyCursor = object->NextObject.get();
}

}  // namespace ombrel
