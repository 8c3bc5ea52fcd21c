// The equation formatter: one compiled statement turned into a list of
// measured boxes by walking its postfix code with a stack of box lists. The
// per-window state lives in one TEquationFormatter, which the layout of the
// Formatted Equations window owns.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ModelRecords.h"
#include "equations/FormatBoxes.h"

namespace ombrel {

class TSubstance;

// Window options of the Formatted Equations window, program-wide.
extern bool ShowUnitsOfConstants;
extern bool ShowUnitsOfVariables;

constexpr int32_t kFormatStackSize = 1100;
constexpr int32_t kOutputNameSlots = 1000;

class TEquationFormatter {
 public:
  TFormatFonts Fonts;
  int32_t IndentStep = 20;
  // Block nesting depth and pending ELSE label; the layout resets both.
  int32_t Depth = 0;
  int32_t PendingElseLabel = 0;
  std::array<std::string, kOutputNameSlots + 1> OutputNames;  // 1..1000
  BoxList CollectedOutputs;         // outputs of a module call
  BoxList CollectedLibraryOutputs;  // outputs of a library procedure call
  bool InlineDivision = false;
  bool LineBracket = false;

  // The boxes of one statement, or an empty list (see ErrorNumber).
  BoxList doFormatEqn(TEquationRec* eq, int32_t top, int32_t routineIndex);

  // Service routines of the builders.
  TFormatBox* NewTextBox(const std::string& text, int32_t size, int32_t style);
  int32_t MeasureBoxText(const std::string& text, int32_t dashes);
  void AlignCenterLines(TFormatBox* reference, TFormatBox* list);
  void AddGroupHead(BoxList& list);
  // An empty box drawn as a shape (parenthesis, bar) of the given height.
  TFormatBox* ShapeBox(int32_t height, int32_t width, int32_t kind);
  // A new group head in front, whatever the list begins with.
  void PutHead(BoxList& list, const TRect& rect, int32_t kind = bkText);
  void AddParentheses(BoxList& list);
  void AddLeftBar(BoxList& list);
  void AddRightBar(BoxList& list);
  void FixArrayDotDot(TFormatBox* box, int32_t code);
  bool NeedsParentheses(const TFormatBox* first) const;
  static bool IntegralLimitsHaveDivision(const std::string& equationText);

 private:
  // Per statement.
  TEquationRec* eq_ = nullptr;
  int32_t routine_ = 0;
  int32_t top_ = 0;
  size_t ci_ = 0;
  size_t constIndex_ = 0;
  size_t stringIndex_ = 0;
  bool stopped_ = false;   // the statement shows nothing
  bool finished_ = false;  // the rest of the code is not read
  const TIndexFormRec* sumRecord_ = nullptr;
  int32_t outputCodeOffset_ = 0;
  int32_t codeShift_ = 0;  // call-site codes in front of the first argument shown
  const TArgListRec* listCall_ = nullptr;
  const TArgListRec* routineCall_ = nullptr;
  const TSubstance* property_ = nullptr;
  std::vector<BoxList> stack_;

  int32_t UX() const { return Fonts.UnitX; }
  int32_t UY() const { return Fonts.UnitY; }
  bool Push(BoxList list);
  BoxList Pop();
  BoxList& Top(int32_t fromTop = 0);
  int32_t Count() const { return static_cast<int32_t>(stack_.size()); }
  bool ReadInteger(const BoxList& list, int64_t& n) const;
  std::string Separator() const;

  void Walk();
  void PushConstant();
  void PushVariable(int32_t n);
  void PushLocalVariable(int32_t n);
  void PushStringConstant();
  void PushBuiltinConstant(int32_t n);
  void PushText(const std::string& text);
  void PushUnits(const std::string& units, bool constant);
  void AppendToTop(const std::string& text);
  std::string VariableDisplayName(const std::string& name, bool secondLevel, TFormatBox& flags, bool& greek);
  void Gotos(int32_t target);
  void AddDuplicateRange(BoxList& result, const TDuplicateTemplateRec& duplicate);
  void BuildErrorCall();
  void BuildTableValue();
  void BuildPolarForm();
  void BuildConvert();
  void BuildArrayElement();

  void BuildBinaryOperator(int32_t type);
  void BuildUnaryMinus();
  void BuildPower();
  void BuildDivision();
  void BuildFraction();
  void BuildComparison();
  void BuildIfUntilLine();

  BoxList JoinArguments(std::vector<BoxList> args, const std::string& separator);
  // Joins arguments whose call-site codes (from position `shift` of the list)
  // mark array ranges: a range shows once, its further entries vanish.
  BoxList JoinCodedArguments(std::vector<BoxList>& args, const TArgListRec* list, size_t shift);
  // A labelled value behind a list: the label box, then the value.
  void AppendLabelled(BoxList& list, const std::string& label, BoxList value);
  BoxList CallLayout(const std::string& name, int32_t nameStyle, BoxList args, bool functionName);
  bool PopArguments(int32_t n, std::vector<BoxList>& args);
  void BuildFunctionCall1(const std::string& name);
  void BuildFunctionCall2(const std::string& name, bool listSeparator);
  void BuildFunctionCall3(const std::string& name);
  void BuildFamily(int32_t opcode);
  void BuildSquareRoot();
  void BuildAbs();
  void BuildIfFunction();
  void BuildListCall();
  void BuildUnitSystem();
  void BuildPropertyCall(int32_t opcode);
  void BuildFluidConstantCall();
  const TArgListRec* RoutineList(const std::string& name);
  void BuildRoutineCall(const std::string& name, const std::string& prefix, int32_t inputs, bool colon,
                        int32_t outputs, const TArgListRec* list);
  void BuildUserRoutineCall();
  int32_t MeasureSumToken(const std::string& token);
  BoxList SumTokens(const std::string& expression);
  void BuildIntegral();
  std::string TableNameText(int64_t reference);
  std::string ColumnNameText(int64_t tableReference, int32_t column, const std::string& text);
  // A column argument written as a "#" string shows its column's name.
  void NameColumn(BoxList& argument, int64_t tableReference);
  // The call layout of the table functions, whose name box is a little wider.
  BoxList TableCallLayout(const std::string& name, BoxList args);
  void BuildLookupCall(int32_t opcode);
  void BuildInterpolateCall();
  void BuildInterpolate2DCall();
  void BuildTableSum();
  // Keeps a copy of the output variable of a call spread over statements.
  void CollectOutput(BoxList& collected);
  // Pushes the collected boxes one by one; their count, or -1 when the stack
  // is full.
  int32_t PushCollected(BoxList& collected);
  void BuildModuleCall(bool atListEnd);
  void BuildExternalProcedureCall();
  void BuildExternalFunctionCall();
  void BuildSumProduct(int32_t opcode);
};

// The name before the first "=" of an equation text, as a routine call's
// output slot keeps it.
std::string EquationLeftSide(const std::string& text);

}  // namespace ombrel
