// External routines of shared libraries: their registration, their calls from
// compiled equations and CALL statements, the result cache of procedures and
// the errors they report. The libraries are the test's own (tests/externals/libs).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ExternalsFixture.h"
#include "core/StringValues.h"
#include "support/TestFolders.h"

namespace ombrel {
namespace {

using testing::ExternalLibrary;
using testing::ExternalsTest;

// Loads the test's libraries with LoadLibraryFile and checks what that leaves behind: the records
// in ExternalFunctions and ExternalProcedures, the message boxes, and the residuals of equations
// compiled against the routines. The load has to come before ReadModel, because names are resolved
// while the model is compiled, and the variables have to be Set before Residual evaluates an
// equation. A residual is left side minus right side, so a variable set to 0 gives the routine's
// result negated. ErrorNumber is global, and ClearError separates one evaluation's error from the
// next.
class ExternalRoutinesTest : public ExternalsTest {
 protected:
  // A counter the test library exports, read through the module that was loaded.
  static int Counter(const TLibraryHandle module, const char* name) {
    auto counter = reinterpret_cast<int (*)()>(FindLibraryExport(module, name));
    EXPECT_TRUE(counter) << name;
    // EXPECT_TRUE records the failure but goes on, so a null pointer must not be called here; -1
    // then also spoils the caller's comparison.
    return counter ? counter() : -1;
  }
};

TEST_F(ExternalRoutinesTest, AFunctionFileRegistersItsBaseNameOnce) {
  LoadLibraryFile(ExternalLibrary("MyFunc.dlf"), false);
  ASSERT_EQ(ExternalFunctions.size(), 1u);
  const TExternalFunctionRec& rec = *ExternalFunctions[0];
  EXPECT_EQ(rec.Name, "MYFUNC");
  EXPECT_EQ(rec.Number, 1);
  EXPECT_EQ(rec.FirstOfFile, 1);
  EXPECT_EQ(rec.LoadFolder, testing::BuildFile("tests/externals")) << "the file's folder is current while it loads";
  // The file is recognised before a number is taken. Otherwise the count would reach 2 without a
  // second record.
  LoadLibraryFile(ExternalLibrary("MyFunc.dlf"), false);
  EXPECT_EQ(ExternalFunctions.size(), 1u) << "a second load registers nothing";
  EXPECT_EQ(ExternalFunctionCount, 1) << "and takes no number";
  EXPECT_TRUE(Boxes().empty());
}

// A Function of the model may not take the name of a loaded external routine.
TEST_F(ExternalRoutinesTest, AModelFunctionNamedLikeAnExternalOneIsRefused) {
  LoadLibraryFile(ExternalLibrary("MyFunc.dlf"), false);
  EXPECT_EQ(ReadModel({"FUNCTION myfunc(a)", "  myfunc := a", "END", "y = myfunc(2)"}), kErrNameTaken);
  // The text uses the parameter the failed read left behind: the name as the model wrote it, not
  // the registered MYFUNC.
  EXPECT_EQ(GetMessageText(kErrNameTaken), "myfunc is the name of an existing KUV function;  please use a different name.");
}

TEST_F(ExternalRoutinesTest, ANameListLibraryRegistersEveryAnnouncedRoutine) {
  LoadLibraryFile(ExternalLibrary("Routines.dll"), false);
  // The empty entry between the two commas makes no record, so the list gives three functions.
  ASSERT_EQ(ExternalFunctions.size(), 3u) << "DLFNames gives ALPHA,BETA,, and a name of 40 characters";
  EXPECT_EQ(ExternalFunctions[0]->Name, "ALPHA");
  EXPECT_EQ(ExternalFunctions[1]->Name, "BETA");
  EXPECT_EQ(ExternalFunctions[2]->Name, "ABCDEFGHIJKLMNOPQRSTUVWXYZABCD") << "cut to 30, and found under that export";
  EXPECT_EQ(ExternalFunctions[0]->FirstOfFile, 1);
  EXPECT_EQ(ExternalFunctions[1]->FirstOfFile, 0) << "only the first record frees the module";
  // The records share one handle, so only one of them may release it; FirstOfFile marks which.
  EXPECT_EQ(ExternalFunctions[0]->Module, ExternalFunctions[1]->Module);
  ASSERT_EQ(ExternalProcedures.size(), 2u) << "SPLIT and FSPLIT; GAMMA is not exported";
  EXPECT_EQ(ExternalProcedures[0]->Name, "SPLIT");
  EXPECT_EQ(ExternalProcedures[0]->Fortran, 0);
  EXPECT_EQ(ExternalProcedures[1]->Name, "FSPLIT");
  EXPECT_EQ(ExternalProcedures[1]->Fortran, 1);
  // Procedures count from 1 in their own series, independent of the three functions above.
  EXPECT_EQ(ExternalProcedures[0]->Number, 1);
  EXPECT_EQ(ExternalProcedures[1]->Number, 3) << "GAMMA's failed attempt took number 2";
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Did not find procedure GAMMA"}));
}

TEST_F(ExternalRoutinesTest, TheHelpFileBesideALibraryIsFoundInAnyCase) {
  testing::TempFolder folder;
  for (const char* name : {"MyFunc.dlf", "Routines.dll"})
    std::filesystem::copy_file(ExternalLibrary(name), folder / name);
  // The spellings differ in case from the libraries on purpose: on a case-sensitive file system an
  // exact lookup would miss them. ALPHA.HTM matches a routine and must lose to the library's own
  // help file.
  for (const char* name : {"MyFunc.Htm", "routines.hlp", "ALPHA.HTM"}) std::ofstream(folder / name) << "help";
  LoadLibraryFile(folder / "MyFunc.dlf", false);
  LoadLibraryFile(folder / "Routines.dll", false);
  // MYFUNC comes first, then the three functions of Routines.dll, so index 1 is ALPHA.
  ASSERT_EQ(ExternalFunctions.size(), 4u);
  EXPECT_EQ(ExternalFunctions[0]->HelpFile, folder / "MyFunc.Htm") << "MYFUNC.HLP, else MYFUNC.HTM";
  EXPECT_EQ(ExternalFunctions[1]->HelpFile, folder / "routines.hlp") << "the library's ROUTINES.HLP comes first";
  EXPECT_EQ(ExternalProcedures[0]->HelpFile, folder / "routines.hlp");
  BuildLibraryHelpMenu();
  // Three functions and two procedures share routines.hlp, yet the menu holds it once.
  EXPECT_EQ(LibraryHelpFiles, (std::vector<std::string>{folder / "MyFunc.Htm", folder / "routines.hlp"}));
}

TEST_F(ExternalRoutinesTest, AMissingExportOrFileIsReportedAndLeavesAGapInTheNumbers) {
  LoadLibraryFile(ExternalLibrary("Missing.dlf"), false);
  LoadLibraryFile(ExternalLibrary("Missing.dlp"), false);
  LoadLibraryFile(ExternalLibrary("NoSuchFile.dlf"), false);
  EXPECT_TRUE(ExternalFunctions.empty());
  EXPECT_TRUE(ExternalProcedures.empty());
  EXPECT_EQ(Boxes(), (std::vector<std::string>{"Did not find function MISSING", "Did not find procedure MISSING",
                                               "Unexpected error 0 occurred while reading NOSUCHFILE."}));
  LoadLibraryFile(ExternalLibrary("MyFunc.dlf"), false);
  ASSERT_EQ(ExternalFunctions.size(), 1u);
  // Missing.dlf took function number 1 and NoSuchFile.dlf number 2. Missing.dlp counted among the
  // procedures, so MYFUNC gets 3.
  EXPECT_EQ(ExternalFunctions[0]->Number, 3);
  // Compiled code finds the function by that number.
  ASSERT_EQ(ReadModel({"y = MyFunc(3, 1)"}), 0) << GetMessageText(ErrorNumber);
  Set("y", 0);
  EXPECT_EQ(Residual(0), -7) << "2 * 3 + 1";
}

TEST_F(ExternalRoutinesTest, AFunctionCallTakesItsTextFirstWhereverItWasWritten) {
  LoadLibraryFile(ExternalLibrary("MyFunc.dlf"), false);
  // MYFUNC(x, y) is 2 x + y plus a thousandth per character of its text, so
  // that a text counted as a number would show.
  struct Case {
    const char* equation;
    Extended residual;
  } cases[] = {
      {"y = MyFunc(3)", -6},
      {"y = myfunc(3, 1)", -7},
      {"y = MyFunc('abc', 3)", -6.003L},
      {"y = MyFunc(3, 'abcd')", -6.004L},
      {"y = MyFunc(3, 'ab', 2)", -8.002L},
      {"y = MyFunc('abcde')", -0.005L},
  };
  // For example, MyFunc(3, 'ab', 2) is 2 * 3 + 2 + 0.002 = 8.002. With only a text, both numbers
  // count as 0 and five characters leave 0.005.
  for (const Case& c : cases) {
    ASSERT_EQ(ReadModel({c.equation}), 0) << c.equation << ": " << GetMessageText(ErrorNumber);
    Set("y", 0);
    // Thousandths have no exact binary form, so the values are compared within a tolerance, unlike
    // the whole numbers in other tests.
    EXPECT_NEAR(static_cast<double>(Residual(0)), static_cast<double>(c.residual), 1e-12) << c.equation;
    EXPECT_EQ(ErrorNumber, 0) << c.equation;
  }
}

TEST_F(ExternalRoutinesTest, AFunctionThatLeavesATextStopsWithIt) {
  LoadLibraryFile(ExternalLibrary("MyFunc.dlf"), false);
  ASSERT_EQ(ReadModel({"y = MyFunc('fail', 2)", "z = MyFunc('same', 2)"}), 0);
  Set("y", 0);
  Set("z", 0);
  Residual(0);
  EXPECT_EQ(ErrorNumber, 100);
  EXPECT_EQ(ErrorText, "MYFUNC was asked to fail");
  // Without this the 100 of the first equation would still stand when the second one's ErrorNumber
  // is checked.
  ClearError();
  // The routine gives 2 * 2 plus 0.004 for the four characters of 'same'. Only a text that differs
  // after the call counts as an error message.
  EXPECT_NEAR(static_cast<double>(Residual(1)), -4.004, 1e-12) << "a text left as it came is no message";
  EXPECT_EQ(ErrorNumber, 0);
}

TEST_F(ExternalRoutinesTest, AnExceptionInsideARoutineIsCaughtAndReported) {
  LoadLibraryFile(ExternalLibrary("Thrower.dlf"), false);
  ASSERT_EQ(ReadModel({"y = Thrower(1)"}), 0);
  Set("y", 0);
  Residual(0);
  EXPECT_EQ(ErrorNumber, 100);
  // Searching backwards from position 0 can match only at the start, so this tests a prefix. What
  // stands between the two fixed pieces is left open.
  EXPECT_EQ(ErrorText.rfind("An unresolvable error was encountered while trying to access THROWER.  ", 0), 0u);
  EXPECT_NE(ErrorText.find("  The calling parameters for .DLF and .DLP"), std::string::npos);
}

TEST_F(ExternalRoutinesTest, TheOutputsOfOneCallComeFromOneLibraryCall) {
  LoadLibraryFile(ExternalLibrary("Routines.dll"), false);
  ASSERT_EQ(ReadModel({"x = 6", "CALL Split(x : a, b)"}), 0) << GetMessageText(ErrorNumber);
  std::vector<std::string> texts;
  for (const TEquationRec* eq = MainProgramUnit()->FirstEquation; eq; eq = eq->Next) texts.push_back(eq->Text);
  // The blank text goes in front; then the inputs with it, the outputs, the number and k.
  EXPECT_EQ(texts, (std::vector<std::string>{"x=6", "~a=SPLIT(' ',x,2,2,1,1)", "~b=SPLIT(' ',x,2,2,1,2)"}));
  // This counts the inputs the CALL wrote, without the blank text, while the equations above pass
  // 2 because the text is included there.
  EXPECT_EQ(ExternalProcedures[0]->CallInputs, 1);
  EXPECT_EQ(ExternalProcedures[0]->CallOutputs, 2);
  const TLibraryHandle module = ExternalProcedures[0]->Module;
  // Only differences from this value are checked, so calls made earlier in the process do not
  // matter.
  const int before = Counter(module, "SplitCalls");
  Set("x", 6);
  Set("a", 0);
  Set("b", 0);
  // Split gives a third and two thirds of x: 2 and 4 for x = 6, then 3 and 6 for x = 9. Index 0 is
  // the equation x=6.
  EXPECT_EQ(Residual(1), -2);
  EXPECT_EQ(Residual(2), -4);
  EXPECT_EQ(Counter(module, "SplitCalls"), before + 1) << "the second output comes from the cache";
  Set("x", 9);
  // The second output is asked for first this time. Whichever output is evaluated first after a
  // change of input has to make the new call, and the other one reuses it.
  EXPECT_EQ(Residual(2), -6);
  EXPECT_EQ(Residual(1), -3);
  EXPECT_EQ(Counter(module, "SplitCalls"), before + 2);
}

TEST_F(ExternalRoutinesTest, AFortranProcedureCachesItsOutputsAndReportsItsErrorCode) {
  LoadLibraryFile(ExternalLibrary("Routines.dll"), false);
  ASSERT_EQ(ReadModel({"CALL FSplit(x, y : s, d)"}), 0) << GetMessageText(ErrorNumber);
  const TLibraryHandle module = ExternalProcedures[1]->Module;
  const int before = Counter(module, "FsplitCalls");
  Set("x", 5);
  Set("y", 2);
  Set("s", 0);
  Set("d", 0);
  // The outputs are the sum and the difference: 5 + 2 = 7 and 5 - 2 = 3.
  EXPECT_EQ(Residual(0), -7);
  EXPECT_EQ(Residual(1), -3);
  EXPECT_EQ(Counter(module, "FsplitCalls"), before + 1);
  // A negative y makes the routine return its code 3, which becomes error 324 with the 3 in its
  // text.
  Set("y", -1);
  Residual(0);
  EXPECT_EQ(ErrorNumber, 324);
  EXPECT_EQ(GetMessageText(ErrorNumber), "Error 3 in external routine FSPLIT.");
  ClearError();
  Residual(1);
  EXPECT_EQ(ErrorNumber, 324) << "a failed call is not remembered as a result";
  // One call served both good outputs, and each of the two failed evaluations called again: 1 + 1
  // + 1.
  EXPECT_EQ(Counter(module, "FsplitCalls"), before + 3);
}

TEST_F(ExternalRoutinesTest, ACallOfAnUnknownNumberIsError382) {
  LoadLibraryFile(ExternalLibrary("Routines.dll"), false);
  ASSERT_EQ(ReadModel({"CALL Split(x : a, b)"}), 0);
  // The compiled equations already carry number 1, so after this change no record answers to it,
  // and the message names the 1 they asked for.
  ExternalProcedures[0]->Number = 77;
  Set("x", 1);
  Residual(0);
  EXPECT_EQ(ErrorNumber, 382);
  EXPECT_EQ(MessageParams[1], "1");
}

}  // namespace
}  // namespace ombrel
