// The program-wide error state and the numbered messages. A routine that fails
// sets ErrorNumber (with MessageParams and ErrorHelpContext) and returns; the
// command that finishes the user's work shows the message.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/MessageNumbers.h"
#include "platform/PlatformServices.h"

namespace ombrel {

// 0: no error; otherwise the message number of the last failure. Negative values
// are statuses that do not stop a calculation. 58 (cancelled) is never shown.
extern int32_t ErrorNumber;
extern int32_t ErrorHelpContext;
// Slots 1 to 4 fill "%%1".."%%4"; slot 0 is unused. Capacity 120 each.
extern std::array<std::string, 5> MessageParams;
// The whole text of errors 100 and 900; capacity 255.
extern std::string ErrorText;
extern bool AbortRequested;
extern uint32_t LastBeepTime;

// Stores a parameter text, cut to its slot's capacity.
void SetMessageParam(int slot, const std::string& text);
// Sets ErrorNumber and, when given, the first parameters.
void RaiseError(int32_t number);
void RaiseError(int32_t number, const std::string& p1);
void RaiseError(int32_t number, const std::string& p1, const std::string& p2);
void RaiseError(int32_t number, const std::string& p1, const std::string& p2,
                const std::string& p3);
inline void ClearError() { ErrorNumber = 0; }
// Sets ErrorText (cut to 255) and ErrorNumber for the free-text errors 100 and 900.
void RaiseFreeTextError(int32_t number, const std::string& text);

// The catalogue text of `number`, or nullptr when the catalogue has none.
const char* CatalogText(int32_t number);
// True for the texts the catalogue marks as written by this project.
bool CatalogTextIsOurs(int32_t number);
// The catalogue text with its placeholders filled from MessageParams, at most 255 bytes.
std::string GetMessageText(int32_t number);

TModalResult ShowAlert(const std::string& text, int32_t kind, bool beepFirst);
void ReportIOError(int32_t code);
void ShowEquationError(int32_t number, int32_t fromChar, int32_t toChar, int32_t line);
void CheckUserAbort();
void ThrottledBeep();

// The evaluator's link: the position of the equation that last left a warning
// status. Empty until the evaluator installs it.
struct TErrorStateLinks {
  bool (*failedEquationPosition)(int32_t& fromChar, int32_t& toChar, int32_t& line) = nullptr;
};
extern TErrorStateLinks ErrorStateLinks;

}  // namespace ombrel
