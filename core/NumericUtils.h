// Guarded numeric routines that report through ErrorNumber instead of raising,
// the bracketed secant step of the substances' state solvers, the Escape poll
// and replace-all on texts.
#pragma once

#include <cstdint>
#include <string>

#include "core/Extended.h"

namespace ombrel {

// Twelve significant digits, not the full value: the PI function, degree
// conversion and the polar angle use it, and models solved before rely on it.
constexpr Extended kPiRounded = 3.14159265359L;

// base < 0: 0; base = 0: 1 (for every exponent); else exp(exponent * ln base).
Extended RealPower(Extended base, Extended exponent);
Extended IntPower(int32_t n, Extended x);
// x > 0: ln x; otherwise error 6 and 1.
Extended SafeLn(Extended x);
// x to `places` decimals: times 10^places, the nearest whole number (a half
// to the even one), divided again.
Extended RoundToDecimals(Extended x, int32_t places);
// x >= 0: sqrt x; otherwise error 8 and 1.
Extended SafeSqrt(Extended x);
// e^x; an overflow gives error 317 and 1.
Extended ExpOf(Extended x);
// ln x / 2.3025851: this eight-digit constant, not ln 10.
Extended Log10Ext(Extended x);
inline Extended MinExt(Extended a, Extended b) { return a > b ? b : a; }
inline Extended MaxExt(Extended a, Extended b) { return a >= b ? a : b; }
inline int32_t IntSign(int32_t n) { return n < 0 ? -1 : 1; }

// The bracket and memory of one secant search, kept by the caller between steps.
struct TSecantState {
  Extended previousX = 0, previousF = 0;
  Extended positiveX = 0, positiveF = 0;
  Extended negativeX = 0, negativeF = 0;
  bool bisecting = false;
};
// One step: the caller evaluated f at x; x becomes the next point.
void SecantStep(int32_t iteration, Extended& x, Extended& f, TSecantState& state);

// At most every 250 ms: takes one pending key message (Escape sets the abort
// flag), alternates the busy cursor and turns a set abort flag into error 58.
void PollUserBreak();
// Forgets the poll's clock, so the next poll runs at once (new commands, tests).
void ResetUserBreakPoll();
// Counts the next 250 ms from `now`, as if a poll had just run (start-up).
void StartUserBreakPoll(uint32_t now);

// Every occurrence replaced, searching from the start after each replacement;
// the text is cut to maxLen after each one.
void ReplaceAll(const std::string& search, const std::string& replacement, std::string& text,
                size_t maxLen);
void ReplaceAllLong(const std::string& search, const std::string& replacement, std::string& text);
// Every occurrence, compared without regard to case; replaced text is not searched again.
void ReplaceAllNoCase(const std::string& search, const std::string& replacement,
                      const std::string& text, std::string& result);

bool CtrlKeyDown();
bool ShiftKeyDown();

}  // namespace ombrel
