// DUPLICATE body lines made from the code of their first translation. A line
// qualifies when it is a plain equation of the main program whose loop indices
// stand only as array subscripts (alone or plus or minus digits) or as bare
// operands, that calls no function but the elementary ones of one value (exp,
// ln, sin, sqrt, abs, ...) and holds no string, range or unit text an index
// could change: its later copies take the first copy's code with the variables
// renumbered and the index constants put in. Every other line, and every index
// value for which a copy could differ (a negative value or subscript, a name
// too long, a name to re-case, the variable limit), is translated as written.
#pragma once

#include <cstdint>
#include <string>

namespace ombrel {

struct TDuplicateLineRec;

// False: every body line is translated (the benches and the tests compare
// both roads).
extern bool DuplicateTemplatesEnabled;
// Body lines made from a template since the start; read by benches and tests.
extern int64_t DuplicateTemplateCopies;

// Compiles one body line, its indices put into `text`, as CompileStatement does.
void CompileDuplicateBodyLine(const TDuplicateLineRec& line, std::string& text);
// Forgets the templates of the loop being expanded.
void ForgetDuplicateTemplates();

}  // namespace ombrel
