// A model fixture for the evaluator: code is laid down through the code buffers
// in the translator's word order (operands, then operators; a function's words
// after its arguments, every argument but the first followed by word 4).
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/CodeBuffers.h"
#include "core/ModelFixture.h"
#include "core/PostfixCode.h"
#include "core/StringValues.h"
#include "core/UnitSettings.h"
#include "core/WarningsList.h"
#include "evaluator/Evaluator.h"

namespace ombrel::testing {

// One element of a code listing.
struct TWord {
  enum TKind { kWord, kConstant, kVariable, kLocal, kString } kind = kWord;
  int32_t word = 0;
  Extended value = 0;
  std::string text;
};
inline TWord W(int32_t word) { return {TWord::kWord, word, 0, {}}; }
inline TWord C(Extended value) { return {TWord::kConstant, 0, value, {}}; }
inline TWord V(int32_t variable) { return {TWord::kVariable, variable, 0, {}}; }
inline TWord L(int32_t local) { return {TWord::kLocal, local, 0, {}}; }
inline TWord S(const std::string& text) { return {TWord::kString, 0, 0, text}; }
// The argument separator that follows every argument of a call but the first.
inline TWord Sep() { return W(owArgSeparator); }

class EvaluatorTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    UnitSettings = TUnitSettingsRec();
    SetAngleUnit(UnitSettings, 1);
    EvaluatorLinks = {};
    warnings_.clear();
    current_ = this;
  }
  void TearDown() override {
    ModelTest::TearDown();
    FailedEquation = nullptr;
    CurrentBlock = kNoBlock;
    EvaluatorLinks = {};
    UnitSettings = TUnitSettingsRec();
    current_ = nullptr;
  }

  static void Lay(const std::vector<TWord>& words) {
    for (const TWord& w : words) {
      switch (w.kind) {
        case TWord::kWord: EmitCode(w.word); break;
        case TWord::kConstant: AddConstant("", w.value); break;
        case TWord::kVariable:
          EmitCode(tgVariable);
          EmitCode(w.word);
          break;
        case TWord::kLocal:
          EmitCode(tgLocal);
          EmitCode(w.word);
          break;
        case TWord::kString: AddStringConstant(StoreStringValue(w.text)); break;
      }
    }
  }

  // A new equation of the current unit holding `words`.
  static TEquationRec* Code(const std::vector<TWord>& words) {
    NewEquation("", 1);
    Lay(words);
    return CurrentEquation;
  }

  // Evaluates `words` in the main program.
  static Extended Run(const std::vector<TWord>& words) { return EvaluateCode(Code(words), 0); }

  // A statement appended to routine `slot`.
  static TEquationRec* Statement(int32_t slot, const std::vector<TWord>& words) {
    TProgramUnitRec* unit = CurrentProgramUnit;
    TEquationRec* savedLast = unit->LastEquation;
    TEquationRec* last = FuncProcAt(slot)->FirstStatement;
    while (last && last->Next) last = last->Next;
    unit->LastEquation = last;
    CurrentFuncProc = slot;
    NewEquation("", 1);
    Lay(words);
    CurrentFuncProc = 0;
    unit->LastEquation = savedLast;
    return CurrentEquation;
  }

  // A local of routine `slot` with `value`; returns its number.
  static int32_t Local(int32_t slot, const std::string& name, Extended value) {
    TFuncProcRec* routine = FuncProcAt(slot);
    auto local = std::make_unique<TLocalVariableRec>();
    const int32_t number = static_cast<int32_t>(routine->Locals.size());
    InitLocalVariableFields(*local, slot, number, name);
    local->Value = value;
    routine->Locals.push_back(std::move(local));
    return number;
  }

  // A variable of the current unit holding `value`.
  static int32_t Var(const std::string& name, Extended value) {
    const int32_t v = Add(name);
    CurrentProgramUnit->Var(v).Value = value;
    return v;
  }

  // Captures the warnings the evaluator reports.
  void CaptureWarnings() {
    WarningsLinks.add = [](const std::string& text, bool force) {
      current_->warnings_.push_back(text);
      current_->forced_ = force;
    };
  }

  std::vector<std::string> warnings_;
  bool forced_ = false;

 private:
  static inline EvaluatorTest* current_ = nullptr;
};

}  // namespace ombrel::testing
