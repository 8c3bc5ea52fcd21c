// Array subscripts at compile time: each index expression of X[...] is
// evaluated and its value written into the statement text, so that X[i+1]
// with i = 2 becomes the variable X[3]. Inside a routine a subscript that
// uses a local is left to ARRAYELMT at run time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace ombrel {

struct TNameFrame;

// Subscripts tolerated while the New Parametric Table dialog compiles: each
// takes the value 990 plus this count, which only grows.
extern int32_t ToleratedSubscriptCount;

// From the "[" at 1-based `position`, checks and evaluates the subscript up to
// its "]" and leaves `position` after it. `holdsName`: an index expression held
// a name. Returns ErrorNumber.
int32_t EvaluateSubscripts(std::string& text, int32_t& position, bool& holdsName);
// The 0-based index after the "]" that closes the "[" at 0-based `open`; the
// text's length when none does.
size_t AfterSubscript(const std::string& text, size_t open);
// One index expression: characters `from` to `to` (1-based, inclusive) of `text`.
int32_t EvaluateIndexExpression(const std::string& text, int32_t from, int32_t to);
// Replaces the frame's name X[e1,...,en] by ARRAYELMT('X',e1,...,en) and sets
// the position so that the translator reads the call next.
void RewriteAsArrayElement(TNameFrame& frame);

}  // namespace ombrel
