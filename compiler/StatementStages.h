// The chain every statement of the model text goes through. Each stage is
// offered the statement in turn; the first that takes it ends the chain, and
// what no stage takes is compiled by CompileStatement. A stage reads the
// statement's place from CurrentFromChar, CurrentToChar and CurrentLineNumber.
//
// A stage declines by returning false with ErrorNumber untouched. It takes the
// statement by returning true; an error it sets ends the reading at this
// statement, whatever it returns.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace ombrel {

using TStatementStage = bool (*)(std::string& statement);

// The stages in the order they are tried, each with the part of the text where
// it is offered the statement.
enum TStatementStageSlot : int32_t {
  ssDirective,        // "$" directives
  ssProcedureHeader,  // PROCEDURE headers
  ssFunctionLine,     // FUNCTION headers and the END of a routine
  ssModuleLine,       // MODULE and SUBPROGRAM headers and their END; outside routines only
  ssCommonDirective,  // $COMMON; inside a routine or a Module only
  ssIfBlock,          // block IF ... THEN ... ELSE ... ENDIF; inside a routine or a Module only
  ssDuplicate,        // DUPLICATE loops
  ssStageCount
};

// Filled with the stages' entry points; a slot may be replaced (tests).
extern std::array<TStatementStage, ssStageCount> StatementStages;
// The entry points as built.
extern const std::array<TStatementStage, ssStageCount> DefaultStatementStages;

// Offers `statement` to the stages in order. True when one took it; false when
// it is left for CompileStatement (no stage took it and no error is set).
bool OfferToStatementStages(std::string& statement);

}  // namespace ombrel
