// The surface check of a statement before translation: signs normalised, every
// unary minus marked, the string rules applied, and the text rewritten into the
// one form the translator reads: "(" left ")=(" right ")" and the end mark.
#pragma once

#include <cstdint>
#include <string>

namespace ombrel {

// Relates positions in the rewritten statement to the Equations text: the
// rewrites that shorten or lengthen the text before a name move it.
extern int32_t RewriteOffset;
// Set while the statements generated for a CALL's string outputs and a Module
// expansion's arguments are compiled: the string-assignment rule is not applied.
extern bool StringOutputFlag;

// What the check leaves for the translation of the same statement.
struct TSyntaxCheckResult {
  int32_t ParenDepth = 0;
  int32_t BracketDepth = 0;
  int32_t EqualsPosition = 0;  // 1-based, of the first "=" at depth 0 in the text as checked
};
extern TSyntaxCheckResult LastSyntaxCheck;

// On return ErrorNumber is 0 and the text is in translator form, or it holds
// the first error found and the text is partly rewritten.
void CheckStatementSyntax(std::string& text);

}  // namespace ombrel
