#include "core/NumericUtils.h"

#include <cfenv>
#include <cmath>

#include "core/ErrorState.h"
#include "core/ShortString.h"
#include "platform/PlatformServices.h"

namespace ombrel {

Extended RealPower(Extended base, Extended exponent) {
  if (base < 0) return 0;
  if (base == 0) return 1;
  return std::exp(exponent * std::log(base));
}

Extended IntPower(int32_t n, Extended x) {
  Extended r = 1;
  if (n > 0) {
    for (int32_t i = 0; i < n; ++i) r *= x;
  } else {
    for (int32_t i = 0; i < -static_cast<int64_t>(n); ++i) r /= x;
  }
  return r;
}

Extended SafeLn(Extended x) {
  if (x > 0) return std::log(x);
  ErrorNumber = kErrLogarithm;
  return 1;
}

Extended RoundToDecimals(Extended x, int32_t places) {
  const Extended scale = std::pow(10.0L, static_cast<Extended>(places));
  // The default rounding mode takes halves to the even neighbour.
  return std::nearbyint(x * scale) / scale;
}

Extended SafeSqrt(Extended x) {
  if (x >= 0) return std::sqrt(x);
  ErrorNumber = kErrSquareRoot;
  return 1;
}

Extended ExpOf(Extended x) {
  if (std::isnan(x)) {
    ErrorNumber = kErrInvalidOperation;
    return 1;
  }
  Extended r = std::exp(x);
  if (std::isinf(r)) {
    ErrorNumber = kErrInvalidOperation;
    return 1;
  }
  return r;
}

Extended Log10Ext(Extended x) { return std::log(x) / 2.3025851L; }

void SecantStep(int32_t iteration, Extended& x, Extended& f, TSecantState& s) {
  Extended e = x;
  PollUserBreak();
  if (iteration == 1) {
    s.positiveF = s.negativeF = 0;
    s.bisecting = false;
  }
  if (s.bisecting && ((f > 0 && f > s.positiveF) || (f <= 0 && f < s.negativeF))) {
    s.positiveF = s.negativeF = 0;
  }
  if (f < 0) {
    s.negativeX = x;
    s.negativeF = f;
  } else {
    s.positiveX = x;
    s.positiveF = f;
  }
  Extended m;
  if (x != s.previousX && f != s.previousF) {
    e = x - f / ((f - s.previousF) / (x - s.previousX));
    if (s.positiveF > 0 && s.negativeF != 0)
      m = (s.positiveX - e) / (s.positiveX - s.negativeX);
    else
      m = 0.5L;
    s.bisecting = false;
  } else {
    m = -1;
  }
  if (m < 0 || m > 1) {
    s.bisecting = true;
    e = (s.positiveF != 0 && s.negativeF != 0) ? (s.positiveX + s.negativeX) / 2 : x;
    if (std::fabs(e) > 1e3999L) e = x;
    if (s.positiveF < std::fabs(s.negativeF)) {
      x = s.positiveX;
      f = s.positiveF;
    } else if (s.negativeF != 0) {
      x = s.negativeX;
      f = s.negativeF;
    }
  }
  s.previousX = x;
  s.previousF = f;
  x = e;
}

namespace {
struct TBreakPoll {
  bool started = false;
  uint32_t lastPoll = 0;
  uint32_t phaseStart = 0;
  bool hourglassPhase = true;
};
TBreakPoll poll;
}  // namespace

void ResetUserBreakPoll() { poll = TBreakPoll(); }

void StartUserBreakPoll(uint32_t now) {
  poll = TBreakPoll();
  poll.started = true;
  poll.lastPoll = now;
  poll.phaseStart = now;
}

void PollUserBreak() {
  TPlatformServices& p = Platform();
  uint32_t now = p.TickCount();
  if (poll.started && now - poll.lastPoll < 250) return;
  if (p.Cursor() == TCursorKind::AppStarting) return;
  if (!poll.started) {
    poll.started = true;
    poll.phaseStart = now;
  }
  if (p.TakePendingEscape()) AbortRequested = true;
  uint32_t inPhase = now - poll.phaseStart;
  if (poll.hourglassPhase && inPhase > 5000) {
    p.SetCursor(TCursorKind::Program5);
    poll.hourglassPhase = false;
    poll.phaseStart = now;
  } else if (!poll.hourglassPhase && inPhase > 1000) {
    p.SetCursor(TCursorKind::Hourglass);
    poll.hourglassPhase = true;
    poll.phaseStart = now;
  }
  CheckUserAbort();
  poll.lastPoll = now;
}

void ReplaceAll(const std::string& search, const std::string& replacement, std::string& text,
                size_t maxLen) {
  if (search.empty()) return;
  // Searching again from the start collapses runs (two blanks to one). The
  // text before a replacement held no occurrence, so the search may resume
  // where a new one could begin: just before the inserted text. A
  // replacement that holds the searched text would never end that way, so
  // then the search goes on after the inserted text.
  const bool fromStart = replacement.find(search) == std::string::npos;
  size_t from = 0;
  for (size_t p; (p = text.find(search, from)) != std::string::npos;) {
    text.replace(p, search.size(), replacement);
    CutInPlace(text, maxLen);
    from = fromStart ? (p + 1 >= search.size() ? p + 1 - search.size() : 0) : p + replacement.size();
  }
}

void ReplaceAllLong(const std::string& search, const std::string& replacement, std::string& text) {
  ReplaceAll(search, replacement, text, std::string::npos);
}

void ReplaceAllNoCase(const std::string& search, const std::string& replacement,
                      const std::string& text, std::string& result) {
  result.clear();
  if (search.empty()) {
    result = text;
    return;
  }
  std::string upText = AnsiUpperCase(text), upSearch = AnsiUpperCase(search);
  size_t from = 0;
  for (size_t p; (p = upText.find(upSearch, from)) != std::string::npos;) {
    result.append(text, from, p - from);
    result += replacement;
    from = p + search.size();
  }
  result.append(text, from, std::string::npos);
}

bool CtrlKeyDown() { return Platform().KeyDown(TKey::Ctrl); }
bool ShiftKeyDown() { return Platform().KeyDown(TKey::Shift); }

}  // namespace ombrel
