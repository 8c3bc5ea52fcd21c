// The entry through which every statement of a model is compiled into the
// current program unit, and the common last step that turns one statement
// into a TEquationRec with its PostfixCode.
#pragma once

#include <cstdint>
#include <string>

namespace ombrel {

struct TEquationRec;

// Compiles one statement. fromChar and toChar locate it in the Equations text
// (first and last character), `line` is its line. Result in ErrorNumber; the
// record made is CurrentEquation.
// Under SingleStatementMode the statement is compiled into Main as
// DetachedEquation (also CurrentEquation), its variable references in code
// order, and left out of Main's chain and counts: Main's last equation and
// SolutionValid are as before, and a constant sets no variable's value or
// units. A name not yet known becomes a new variable of Main (status 0). The
// caller owns the record.
// `translation`, when given, is offered a main-program equation's text in
// place of its syntax check and translation.
class TEquationTranslation;
void CompileStatement(std::string& line, int32_t fromChar, int32_t toChar, int32_t lineNumber,
                      TEquationTranslation* translation = nullptr);
// Makes the statement's TEquationRec in the current unit's or routine's chain,
// checks and translates it, and settles an equation that fixes a variable.
// `isCondition`: the statement is an IF condition of a routine.
void CompileEquationText(std::string& text, int32_t fromChar, int32_t toChar, int32_t lineNumber,
                         bool isCondition, TEquationTranslation* translation = nullptr);

// What a caller puts in place of checking and translating an equation's text
// (a DUPLICATE body line made from the code of an earlier index value).
class TEquationTranslation {
 public:
  virtual ~TEquationTranslation() = default;
  // True when the record's code was made; false: the text is translated.
  virtual bool Replace(TEquationRec& eq, const std::string& text) = 0;
  // The text was checked and translated without an error into the record.
  virtual void Translated(TEquationRec& eq, const std::string& text) = 0;
};

// Forgets what the translation of one statement leaves behind: pending pieces
// and call list, the kept string constants, the range flags, the rewrite offset
// and the string-output flag.
void ClearStatementState();

}  // namespace ombrel
