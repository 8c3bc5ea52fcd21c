// The numbers of the messages the statement compiler raises, and the small
// character tests its stages share.
#pragma once

#include <cstdint>
#include <string_view>

#include "core/ShortString.h"

namespace ombrel {

constexpr int32_t kErrUnmatchedParens = 1;
constexpr int32_t kErrInterpreting = 2;
constexpr int32_t kErrSyntax = 3;
constexpr int32_t kErrDivisionByZero = 4;
constexpr int32_t kErrMissingOperator = 9;
constexpr int32_t kErrNoEqualSign = 12;
constexpr int32_t kErrTwoEqualSigns = 13;
constexpr int32_t kErrBadSubscript = 14;
constexpr int32_t kErrMissingFunction = 15;
constexpr int32_t kErrIllegalName = 16;
constexpr int32_t kErrNameTooLong = 18;
constexpr int32_t kErrUnmatchedBrackets = 76;
constexpr int32_t kErrColon = 85;
constexpr int32_t kErrMissingQuoteMark = 162;
constexpr int32_t kErrUnitSystemWord = 181;
constexpr int32_t kErrMissingQuote = 182;
constexpr int32_t kErrLimitUnknown = 227;
constexpr int32_t kErrIndexFormNested = 231;
constexpr int32_t kErrListFormOperation = 232;
constexpr int32_t kErrIndexFormSyntax = 233;
constexpr int32_t kMsgCannotBeDetermined = 234;  // the text of error 900 for limits and subscripts
constexpr int32_t kErrLimitsReversed = 235;
constexpr int32_t kErrIfOutsideRoutine = 244;
constexpr int32_t kErrStringOperation = 245;
constexpr int32_t kErrStringAssignment = 246;
constexpr int32_t kErrConvertArguments = 303;
constexpr int32_t kErrIntegrationVariable = 309;
constexpr int32_t kErrAlreadySet = 310;
constexpr int32_t kErrArgumentCount = 312;
constexpr int32_t kErrUnmatchedQuote = 343;
constexpr int32_t kErrIllegalCharacter = 376;
constexpr int32_t kErrFunctionFormat = 377;
constexpr int32_t kErrNotDefined = 378;
constexpr int32_t kErrSubscriptNotSet = 481;
constexpr int32_t kErrConvertTempArguments = 497;
// A warning shown in a box; no error is set.
constexpr int32_t kMsgTemperatureDifference = 499;
constexpr int32_t kErrUncertaintyIndex = 661;
// Ours: an index-form SUM or PRODUCT with more terms than one statement takes.
constexpr int32_t kErrTooManyTerms = 780;
// Ours: a statement whose text would have to be cut to be compiled.
constexpr int32_t kErrStatementTooLong = 794;
// Ours: a statement that needs more room on the operator stack than there is.
constexpr int32_t kErrNestedTooDeeply = 795;

// The directives.
constexpr int32_t kErrUnknownSubstance = 29;
constexpr int32_t kHelpUnknownSubstance = 360;
constexpr int32_t kMsgComplexModeChanged = 264;
constexpr int32_t kErrArrayRange = 265;
constexpr int32_t kErrArrayDimensions = 266;
constexpr int32_t kErrUnexpectedRead = 368;
constexpr int32_t kErrIllegalDataCharacter = 370;
constexpr int32_t kErrFileNotFound = 374;
constexpr int32_t kMsgBrowseForFile = 424;
constexpr int32_t kErrExportVariable = 564;
constexpr int32_t kErrExportExtension = 565;
constexpr int32_t kErrNotAFileName = 566;
constexpr int32_t kMsgDirectiveSyntax = 607;
constexpr int32_t kErrLookupTableMissing = 643;
constexpr int32_t kErrSaveLookupExtension = 645;
constexpr int32_t kErrSaveLookup = 647;
constexpr int32_t kErrSaveLookupTableName = 648;
constexpr int32_t kErrFileNameForm = 649;
constexpr int32_t kErrMainBodyOnly = 650;
constexpr int32_t kErrNoClipboardText = 653;
constexpr int32_t kErrEndOfData = 654;
constexpr int32_t kErrReferenceFixed = 671;
constexpr int32_t kErrReferenceDesignation = 672;
constexpr int32_t kErrDirectiveFormat = 673;
constexpr int32_t kHelpReference = 409;
constexpr int32_t kErrIfUnrecognised = 681;
constexpr int32_t kErrNoMatchingIf = 682;
constexpr int32_t kErrIfMissingEndif = 683;
constexpr int32_t kErrIfStringNotSet = 684;
constexpr int32_t kHelpConditional = 432;
constexpr int32_t kErrDoLastNotClosed = 701;
constexpr int32_t kErrEndDoLastAlone = 702;
constexpr int32_t kHelpDoLast = 464;
// Ours: a lookup file that the Lookup Table window could not take.
constexpr int32_t kErrLookupNotLoaded = 786;

inline bool InSet(std::string_view set, char c) { return set.find(c) != std::string_view::npos; }
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }
inline bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
inline bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameTextNoCase(text.substr(0, prefix.size()), prefix);
}
inline bool EndsWithNoCase(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() && SameTextNoCase(text.substr(text.size() - suffix.size()), suffix);
}

}  // namespace ombrel
