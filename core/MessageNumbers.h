// The numbers of the catalogue's messages and of the help topics the engine
// names, one name per number, for every subsystem. kErr: the number a failure
// leaves in ErrorNumber; kMsg: a text shown or joined into another one; kHelp:
// an ErrorHelpContext.
#pragma once

#include <cstdint>

namespace ombrel {

constexpr int32_t kErrUnmatchedParens = 1;
constexpr int32_t kErrInterpreting = 2;
constexpr int32_t kErrSyntax = 3;
constexpr int32_t kErrDivisionByZero = 4;
constexpr int32_t kErrNegativePower = 5;
constexpr int32_t kErrLogarithm = 6;
constexpr int32_t kErrFunctionArguments = 7;
constexpr int32_t kErrSquareRoot = 8;
// Also the evaluator's answer to code it cannot run.
constexpr int32_t kErrMissingOperator = 9;
constexpr int32_t kErrArcRange = 11;
constexpr int32_t kErrNoEqualSign = 12;
constexpr int32_t kErrTwoEqualSigns = 13;
constexpr int32_t kErrBadSubscript = 14;
constexpr int32_t kErrMissingFunction = 15;
constexpr int32_t kErrIllegalName = 16;
constexpr int32_t kErrOpenComment = 17;
constexpr int32_t kErrNameTooLong = 18;
constexpr int32_t kErrBlockInconsistent = 19;
constexpr int32_t kErrNoVariable = 21;
constexpr int32_t kErrResetsKnownVariable = 22;
constexpr int32_t kErrSingleNotConverged = 23;
constexpr int32_t kErrFunctionSyntax = 24;
constexpr int32_t kErrIntegralVariableName = 25;
constexpr int32_t kErrTooManyUnknowns = 26;
constexpr int32_t kErrUnknownSubstance = 29;
constexpr int32_t kErrRoutineNotClosed = 30;
constexpr int32_t kErrRoutinesNested = 31;
constexpr int32_t kErrHeaderSyntax = 32;
constexpr int32_t kErrRoutineEquation = 33;
constexpr int32_t kErrArgumentSyntax = 34;
constexpr int32_t kErrMisplacedEnd = 35;
constexpr int32_t kErrRoutineAfterMain = 36;
constexpr int32_t kErrNotDefinedLocal = 37;
constexpr int32_t kErrRecursion = 38;
constexpr int32_t kErrResultNotAssigned = 39;
constexpr int32_t kErrTooManyRoutines = 40;
constexpr int32_t kErrParameterIsFunction = 41;
constexpr int32_t kMsgRoutineOverwritten = 42;
constexpr int32_t kErrTableIntegralOutsideRuns = 43;
constexpr int32_t kMsgShowDebug = 47;
constexpr int32_t kErrTimeExceeded = 50;
constexpr int32_t kErrDiverged = 51;
constexpr int32_t kErrGuessOutsideLimits = 52;
constexpr int32_t kErrIllConditioned = 53;
constexpr int32_t kErrConstrained = 54;
constexpr int32_t kErrSingularEquation = 55;
constexpr int32_t kMsgChangeGuesses = 56;
constexpr int32_t kErrNotConverged = 57;
// Never shown: the calculation ends without a message.
constexpr int32_t kErrCancelled = 58;
constexpr int32_t kMsgMinMaxLimit = 59;
constexpr int32_t kMsgUnderspecified = 61;
constexpr int32_t kMsgOverspecified = 62;
constexpr int32_t kMsgNoErrors = 63;
constexpr int32_t kMsgOneEquation = 64;
constexpr int32_t kErrNoLookupTable = 66;
constexpr int32_t kErrNonNumericCell = 67;
constexpr int32_t kErrNoSuchRowOrColumn = 68;
constexpr int32_t kErrTooManyVariables = 70;
constexpr int32_t kErrTableIntegralVariable = 71;
constexpr int32_t kErrOutOfMemory = 75;
constexpr int32_t kErrUnmatchedBrackets = 76;
constexpr int32_t kErrTableValueRun = 77;
constexpr int32_t kErrTableValueColumn = 78;
constexpr int32_t kErrTableValueEmpty = 79;
constexpr int32_t kErrRepeatUntil = 80;
constexpr int32_t kErrColonMissing = 83;
constexpr int32_t kErrCallCounts = 84;
constexpr int32_t kErrColon = 85;
constexpr int32_t kErrLabelRange = 86;
constexpr int32_t kErrGotoLabel = 87;
constexpr int32_t kErrAssignmentOperator = 88;
constexpr int32_t kErrBooleanOperator = 89;
constexpr int32_t kErrEndifMissing = 90;
constexpr int32_t kErrThenMissing = 91;
constexpr int32_t kErrLabelTwice = 92;
constexpr int32_t kErrColumnNumberExpected = 93;
constexpr int32_t kErrColumnNameExpected = 94;
// Its whole text is ErrorText.
constexpr int32_t kErrFreeText = 100;
constexpr int32_t kMsgCannotWrite = 105;
constexpr int32_t kErrNegativeTemperature = 143;
constexpr int32_t kErrNegativePressure = 144;
constexpr int32_t kErrLookupRead = 153;
constexpr int32_t kErrMissingQuoteMark = 162;
constexpr int32_t kErrDataNotProvided = 163;
constexpr int32_t kErrLookupFormat = 164;
constexpr int32_t kErrLookupColFormat = 165;
constexpr int32_t kErrLookupRowFormat = 166;
constexpr int32_t kErrLookupExpression = 167;
// Also a warning, with the row clamped to the table.
constexpr int32_t kErrRowOutsideTable = 168;
// Also a warning, with the column clamped to the table.
constexpr int32_t kErrColumnOutsideTable = 169;
constexpr int32_t kErrErrorOutsideRoutine = 171;
constexpr int32_t kErrDiagramInputFixed = 177;
constexpr int32_t kErrNoDerivative = 178;
constexpr int32_t kErrUnitSystemWord = 181;
constexpr int32_t kErrMissingQuote = 182;
constexpr int32_t kMsgNoOutputs = 185;
constexpr int32_t kErrArrayArgumentSize = 186;
constexpr int32_t kErrRangeWithVariables = 187;
constexpr int32_t kErrIfNesting = 218;
constexpr int32_t kErrEqualLimits = 225;
constexpr int32_t kErrArgumentRange = 226;
constexpr int32_t kErrLimitUnknown = 227;
constexpr int32_t kErrStackError = 229;
constexpr int32_t kErrIndexFormNested = 231;
constexpr int32_t kErrListFormOperation = 232;
constexpr int32_t kErrIndexFormSyntax = 233;
// The text of error 900 for limits and subscripts.
constexpr int32_t kMsgCannotBeDetermined = 234;
constexpr int32_t kErrLimitsReversed = 235;
constexpr int32_t kErrParameterOutOfRange = 236;
constexpr int32_t kErrIncludeModelFile = 238;
constexpr int32_t kMsgUpdateGuesses = 241;
constexpr int32_t kMsgResetGuesses = 242;
constexpr int32_t kErrIfOutsideRoutine = 244;
constexpr int32_t kErrStringOperation = 245;
constexpr int32_t kErrStringAssignment = 246;
constexpr int32_t kErrStringMismatch = 247;
constexpr int32_t kErrModuleColonMismatch = 183;
constexpr int32_t kErrModuleCallCounts = 184;
constexpr int32_t kErrDuplicateNested = 219;
constexpr int32_t kErrDuplicateSyntax = 221;
constexpr int32_t kErrDuplicateNotClosed = 222;
constexpr int32_t kErrDuplicateIndexInUse = 224;
constexpr int32_t kErrModuleInRoutine = 249;
constexpr int32_t kErrModuleNotSquare = 251;
constexpr int32_t kErrCommonNotFirst = 252;
constexpr int32_t kErrModuleComplexMode = 313;
constexpr int32_t kErrCommonInLibrary = 342;
constexpr int32_t kMsgDuplicateInRoutine = 477;
constexpr int32_t kErrTooManyModuleArguments = 622;
constexpr int32_t kErrNamedLikeOwner = 253;
constexpr int32_t kErrTableIntegralInModule = 254;
constexpr int32_t kErrIntegralInRoutine = 255;
constexpr int32_t kMsgIncludeReferenced = 257;
constexpr int32_t kMsgWasNotFound = 256;
constexpr int32_t kErrDiagramIncludeNotText = 258;
constexpr int32_t kMsgDiagramInputError = 259;
constexpr int32_t kErrNotForComplex = 261;
constexpr int32_t kErrComplexOnly = 262;
constexpr int32_t kMsgComplexModeChanged = 264;
constexpr int32_t kErrArrayRange = 265;
constexpr int32_t kErrArrayDimensions = 266;
constexpr int32_t kErrStackOverflow = 267;
constexpr int32_t kErrInterpolate2DSingular = 301;
constexpr int32_t kErrStringIndex = 302;
constexpr int32_t kErrConvertArguments = 303;
constexpr int32_t kErrTableMissing = 304;
constexpr int32_t kErrThreeColumns = 305;
constexpr int32_t kErrSameIndependent = 306;
constexpr int32_t kErrInconsistentSet = 307;
constexpr int32_t kErrIndependentVariable = 308;
constexpr int32_t kErrIntegrationVariable = 309;
constexpr int32_t kErrAlreadySet = 310;
constexpr int32_t kErrIntegralArguments = 311;
constexpr int32_t kErrArgumentCount = 312;
constexpr int32_t kErrIfSyntax = 314;
constexpr int32_t kErrTooManyIntegrationVars = 315;
// The floating-point exceptions of an evaluation.
constexpr int32_t kErrInvalidOperation = 317;
constexpr int32_t kErrZeroDivide = 318;
constexpr int32_t kErrOverflow = 319;
constexpr int32_t kErrUndefinedElement = 321;
constexpr int32_t kErrBlockStructure = 322;
constexpr int32_t kErrExpTooLarge = 323;
// A warning.
constexpr int32_t kMsgLinearInterpolation = 325;
constexpr int32_t kErrEvaluating = 326;
constexpr int32_t kErrOutputNotSet = 327;
constexpr int32_t kErrPropertyObject = 328;
constexpr int32_t kErrArccosh = 329;
constexpr int32_t kErrNoVariability = 330;
constexpr int32_t kErrIntegralNesting = 331;
constexpr int32_t kErrIntegralLimitsDiffer = 332;
constexpr int32_t kErrCommonUndefined = 333;
// A warning.
constexpr int32_t kMsgExtrapolation = 338;
constexpr int32_t kErrMissingDelimiter = 339;
constexpr int32_t kErrLabelNotFound = 341;
constexpr int32_t kErrUnmatchedQuote = 343;
constexpr int32_t kErrUnitsFileFormat = 344;
constexpr int32_t kErrNotANumber = 345;
constexpr int32_t kErrUnknownUnit = 346;
constexpr int32_t kErrUnitStar = 347;
constexpr int32_t kErrOneDivision = 348;
constexpr int32_t kErrUnitSpecification = 349;
constexpr int32_t kErrNestedUnitParens = 350;
constexpr int32_t kErrUnitParens = 351;
constexpr int32_t kErrInconsistentUnits = 352;
constexpr int32_t kErrLookupNotFound = 354;
constexpr int32_t kErrFileRead = 355;
constexpr int32_t kErrColumnNotFound = 356;
constexpr int32_t kErrExternalRoutine = 324;
constexpr int32_t kErrFunctionNotInLibrary = 407;
constexpr int32_t kErrProcedureNotInLibrary = 408;
constexpr int32_t kMsgSaveFailed = 616;
constexpr int32_t kMsgUnresolvableRoutine = 662;
constexpr int32_t kMsgRoutineParameters = 663;
constexpr int32_t kErrUnexpectedRead = 368;
constexpr int32_t kErrIllegalDataCharacter = 370;
constexpr int32_t kErrFileNotFound = 374;
constexpr int32_t kErrTooManySubstances = 375;
constexpr int32_t kErrIllegalCharacter = 376;
constexpr int32_t kErrFunctionFormat = 377;
constexpr int32_t kErrNotDefined = 378;
constexpr int32_t kErrRoutineNotFound = 379;
constexpr int32_t kErrLogicalOperands = 380;
constexpr int32_t kErrResultNotSet = 381;
constexpr int32_t kErrExternalNotFound = 382;
constexpr int32_t kErrSingular = 384;
constexpr int32_t kErrNameTaken = 387;
constexpr int32_t kMsgAccessDenied = 388;
constexpr int32_t kErrUnexpectedIO = 389;
constexpr int32_t kMsgAnotherCopy = 391;
constexpr int32_t kMsgDecimalSeparator = 396;
constexpr int32_t kMsgEditorLimit = 399;
constexpr int32_t kMsgNoMemoryForText = 405;
constexpr int32_t kMsgHelpFileTooLarge = 409;
constexpr int32_t kMsgColumnLimit = 417;
constexpr int32_t kMsgBrowseForFile = 424;
constexpr int32_t kErrMissingRowData = 429;
// Also a warning, when N is raised to the minimum.
constexpr int32_t kErrTooFewPoints = 476;
constexpr int32_t kErrSubscriptNotSet = 481;
constexpr int32_t kErrIntegralLimitsMove = 484;
constexpr int32_t kErrConstantFormat = 491;
constexpr int32_t kErrConstantName = 492;
constexpr int32_t kErrTemperatureScale = 496;
constexpr int32_t kErrConvertTempArguments = 497;
// A warning shown in a box; no error is set.
constexpr int32_t kMsgTemperatureDifference = 499;
constexpr int32_t kMsgOpenMacroLine = 502;
constexpr int32_t kMsgMergeMacroLine = 503;
constexpr int32_t kMsgComplexModeCaption = 505;
constexpr int32_t kMsgMainName = 506;
// The questions before a model is discarded, and their caption.
constexpr int32_t kMsgUntitledChanged = 509;
constexpr int32_t kMsgSaveAsModelFile = 510;
constexpr int32_t kMsgModelFileChanged = 511;
constexpr int32_t kMsgFileChangedCaption = 512;
constexpr int32_t kMsgLastIterationValues = 514;
constexpr int32_t kMsgRecentFileGone = 515;
// Model files.
constexpr int32_t kMsgStoredTableOtherModel = 395;
constexpr int32_t kMsgTooManyStoredVariables = 397;
constexpr int32_t kMsgOldPlotNotRead = 398;
constexpr int32_t kMsgSaveMenuCaption = 501;
constexpr int32_t kMsgNewerFileVersion = 561;
constexpr int32_t kErrUncertaintyRead = 636;
constexpr int32_t kMsgFormNotAvailable = 870;
constexpr int32_t kMsgDamagedModelFile = 871;
// A distributable program's set-up file, and its own file, that do not hold their layout.
constexpr int32_t kMsgDistributableExtension = 420;
constexpr int32_t kMsgDisplayStartupMessage = 507;
constexpr int32_t kMsgDamagedSetupFile = 983;
constexpr int32_t kMsgDamagedDistributable = 984;
constexpr int32_t kMsgOldPlotsLost = 872;
constexpr int32_t kMsgWorkingFolderQuestion = 873;
constexpr int32_t kMsgFormNotReadable = 874;
// The calculator.
constexpr int32_t kMsgCalculatorLineTooLong = 880;
constexpr int32_t kMsgCalculatorNeedsOneName = 881;
constexpr int32_t kErrDefaultsMissing = 560;
constexpr int32_t kErrStringVal = 562;
constexpr int32_t kErrStringValSyntax = 563;
constexpr int32_t kErrExportVariable = 564;
constexpr int32_t kErrExportExtension = 565;
constexpr int32_t kErrNotAFileName = 566;
constexpr int32_t kErrNLookupRowsArgument = 581;
constexpr int32_t kMsgIntegralIncrement = 604;
constexpr int32_t kMsgNotIntegrationVariable = 605;
constexpr int32_t kMsgIntegralColumnMissing = 606;
constexpr int32_t kMsgDirectiveSyntax = 607;
constexpr int32_t kErrNoIntegralTable = 608;
constexpr int32_t kErrNotInIntegralTable = 609;
constexpr int32_t kErrIntegralValueBeyond = 610;
constexpr int32_t kErrIntegrationVariableSet = 612;
constexpr int32_t kErrRandomOutsideRoutine = 623;
constexpr int32_t kErrStringNotInColumn = 624;
constexpr int32_t kErrCannotCall = 635;
constexpr int32_t kErrDuplicateTableName = 641;
constexpr int32_t kErrLookupTableMissing = 643;
constexpr int32_t kErrSaveLookupExtension = 645;
constexpr int32_t kErrNoSuchParametricTable = 646;
constexpr int32_t kErrSaveLookup = 647;
constexpr int32_t kErrSaveLookupTableName = 648;
constexpr int32_t kErrFileNameForm = 649;
constexpr int32_t kMsgOldFormatSave = 642;
constexpr int32_t kErrMainBodyOnly = 650;
constexpr int32_t kErrDuplicateFluid = 651;
constexpr int32_t kErrNoClipboardText = 653;
constexpr int32_t kErrEndOfData = 654;
constexpr int32_t kMsgDeleteExistingTable = 655;
constexpr int32_t kMsgShowWarnings = 656;
constexpr int32_t kErrUncertaintyIndex = 661;
constexpr int32_t kMsgNoUnitsFile = 666;
constexpr int32_t kMsgMissingWorkingFolder = 667;
constexpr int32_t kErrReferenceFixed = 671;
constexpr int32_t kErrReferenceDesignation = 672;
constexpr int32_t kErrDirectiveFormat = 673;
constexpr int32_t kErrIfUnrecognised = 681;
constexpr int32_t kErrNoMatchingIf = 682;
constexpr int32_t kErrIfMissingEndif = 683;
constexpr int32_t kErrIfStringNotSet = 684;
constexpr int32_t kErrDoLastNotClosed = 701;
constexpr int32_t kErrEndDoLastAlone = 702;
// Ours: an index-form SUM or PRODUCT with more terms than one statement takes.
constexpr int32_t kErrTooManyTerms = 780;
// Ours: a lookup file that the Lookup Table window could not take.
constexpr int32_t kErrLookupNotLoaded = 786;
// Ours: a call with more arguments than an argument list holds.
constexpr int32_t kErrTooManyArguments = 790;
// Ours: a string constant longer than a string value holds.
constexpr int32_t kErrStatementTooLong = 794;
// Ours: a statement that needs more room on the operator stack than there is.
constexpr int32_t kErrNestedTooDeeply = 795;
// Ours: a failure inside the compiler stops the compile.
constexpr int32_t kErrInternalCompile = 798;
// Ours: a path that names no regular file, a file too large to read, and a
// character of a UTF-8 text file that Windows-1252 cannot hold.
constexpr int32_t kErrNotAFile = 810;
constexpr int32_t kErrFileTooLarge = 811;
constexpr int32_t kErrUnmappedCharacter = 812;
// Ours: an $INCLUDE of a kind of file this build cannot read.
constexpr int32_t kErrIncludeKindNotRead = 813;
// Ours: where a faulty line of a start-up file stands, and how many more there were.
constexpr int32_t kMsgFileLine = 815;
constexpr int32_t kMsgFurtherFaultyLines = 816;
// Ours: a line of a unit list holding a NUL.
constexpr int32_t kErrUnitListNul = 817;
// Ours: a stored setting outside its limits, replaced by its initial value.
constexpr int32_t kMsgSettingOutOfRange = 814;
// Its whole text is ErrorText; a warning status of the evaluator.
constexpr int32_t kMsgNoHelpInstalled = 830;
constexpr int32_t kMsgCrashNotSaved = 832;
// Ours: at start, a crash file or an auto-save copy left by a session that ended abnormally.
constexpr int32_t kMsgCrashFileFound = 833;
constexpr int32_t kMsgNewerAutoSaveCopy = 834;
// Ours: a table too large for the 16-bit counts of a stored table.
constexpr int32_t kErrTableTooLargeToStore = 840;
// Ours: a text lookup file whose counts promise more than it holds.
constexpr int32_t kErrLookupFileDamaged = 841;
// Ours: a lookup file cell that holds no finite number.
constexpr int32_t kErrLookupValueNotFinite = 842;
// Ours: a save onto a name that is no regular file.
constexpr int32_t kErrSaveNotAFile = 843;
// Ours: two copies of Module variables whose names, cut to 30 characters,
// would be one unknown.
constexpr int32_t kErrModuleCopyNamesMerge = 850;
// Ours: added to a compile summary whose count check fails.
constexpr int32_t kMsgNamesDifferInCase = 851;
constexpr int32_t kErrEvaluatorWarning = 900;
constexpr int32_t kErrUnconfirmedRoutines = 920;
constexpr int32_t kMsgConfirmRoutines = 921;
constexpr int32_t kMsgHelpFileNotShown = 922;
constexpr int32_t kMsgUpdatesFromInstall = 923;

// The property functions and the substances.
constexpr int32_t kErrPropertySyntax = 27;
constexpr int32_t kErrPropertyIndicator = 28;
constexpr int32_t kErrIncorrectVariable = 101;
constexpr int32_t kErrTooManyIdealGasInputs = 102;
constexpr int32_t kErrQualityIdealGas = 103;
constexpr int32_t kErrTemperatureGivenOnly = 104;
constexpr int32_t kErrInsufficientInputs = 107;
constexpr int32_t kErrEnthalpyGivenPressure = 109;
constexpr int32_t kErrEnthalpyGivenEntropy = 111;
constexpr int32_t kErrEnthalpyGivenVolume = 112;
constexpr int32_t kErrEnergyGivenPressure = 113;
constexpr int32_t kErrEnergyGivenEntropy = 114;
constexpr int32_t kErrEnergyGivenVolume = 115;
constexpr int32_t kErrNotApplicable = 118;
constexpr int32_t kErrTemperatureOnly = 136;
constexpr int32_t kMsgTemperatureRange = 137;
constexpr int32_t kMsgCorrelationRange = 146;
constexpr int32_t kErrTwoInputsNeeded = 201;
constexpr int32_t kErrNotConvergedProperty = 210;
constexpr int32_t kErrDataNotAvailable = 215;
constexpr int32_t kErrNotForIdealGas = 216;
constexpr int32_t kErrPropertiesNotAvailable = 334;
constexpr int32_t kErrReadingLine = 336;
constexpr int32_t kErrAllocatingProperty = 353;
constexpr int32_t kMsgSuppressWarnings = 626;

// The Martin-Hou fluids' states.
constexpr int32_t kMsgPressureRange = 140;
constexpr int32_t kMsgSubcooledEstimate = 147;
constexpr int32_t kErrSameInputKinds = 202;
constexpr int32_t kErrInputIsWanted = 203;
constexpr int32_t kErrPhaseUndetermined = 204;
constexpr int32_t kErrPairUnavailable = 205;
constexpr int32_t kErrAboveCriticalPoint = 209;
constexpr int32_t kErrQualityRange = 211;
constexpr int32_t kErrNotConvergedInputs = 217;
constexpr int32_t kErrNegativePressureGiven = 357;

// Help topics.
constexpr int32_t kHelpNoTopic = 0;
constexpr int32_t kHelpVariableNames = 2;
constexpr int32_t kHelpArrays = 4;
constexpr int32_t kHelpParametric = 6;
constexpr int32_t kHelpLookup = 8;
constexpr int32_t kHelpVariableCount = 17;
constexpr int32_t kHelpGuessValues = 35;
constexpr int32_t kHelpFunctionCall = 84;
constexpr int32_t kHelpLimitCommand = 102;
constexpr int32_t kHelpIntegral = 107;
constexpr int32_t kHelpLookupFunction = 110;
constexpr int32_t kHelpLookupCol = 111;
constexpr int32_t kHelpLookupRow = 112;
constexpr int32_t kHelpProduct = 116;
constexpr int32_t kHelpSum = 122;
constexpr int32_t kHelpTableValue = 124;
constexpr int32_t kHelpUnitSystem = 128;
constexpr int32_t kHelpPropertyFunction = 129;
constexpr int32_t kHelpFunctionLocal = 147;
constexpr int32_t kHelpProcedures = 148;
constexpr int32_t kHelpModules = 361;
constexpr int32_t kHelpIfThenElse = 150;
constexpr int32_t kHelpErrorStatement = 168;
constexpr int32_t kHelpLogicalOperands = 176;
constexpr int32_t kHelpRepeat = 177;
constexpr int32_t kHelpConvert = 181;
constexpr int32_t kHelpUnits = 182;
constexpr int32_t kHelpInterpolate = 183;
constexpr int32_t kHelpDifferentiate = 186;
constexpr int32_t kHelpStrings = 190;
constexpr int32_t kHelpComplexPart = 207;
constexpr int32_t kHelpAssignment = 210;
constexpr int32_t kHelpStackLimit = 231;
constexpr int32_t kHelpConvertTemp = 323;
constexpr int32_t kHelpLabels = 324;
constexpr int32_t kHelpUnknownSubstance = 360;
constexpr int32_t kHelpBlock = 362;
constexpr int32_t kHelpMathError = 388;
constexpr int32_t kHelpSingleEquation = 389;
constexpr int32_t kHelpInterpolate2D = 399;
constexpr int32_t kHelpReference = 409;
constexpr int32_t kHelpConvergence = 418;
constexpr int32_t kHelpConditional = 432;
constexpr int32_t kHelpWorkingFolder = 447;
constexpr int32_t kHelpDoLast = 464;

}  // namespace ombrel
