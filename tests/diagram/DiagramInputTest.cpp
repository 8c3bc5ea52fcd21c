/*
 * Drives the input boxes of a diagram window through a fake window: typing and committing values,
 * moving with Tab, and refreshing the inputs when a window is activated. A commit takes the text
 * from the window, checks it against the variable's bounds, and on success writes both the
 * variable and the diagram item. The tests set up and read the Diagram lists, the variables of
 * Main, the clock `now` and the messages in shown(). Item indexes count through the whole of
 * Diagram.TextItems, so labels and outputs take up numbers too.
 */
#include <gtest/gtest.h>

#include "core/ErrorState.h"
#include "core/NumberText.h"
#include "core/ProgramState.h"
#include "diagram/DiagramFixture.h"
#include "diagram/DiagramSelection.h"

namespace ombrel::testing {
namespace {

class DiagramInput : public DiagramTest {
 protected:
  // Types `text` into input `index` and commits it.
  bool Type(int32_t index, const std::string& text) {
    // UnloadHide gets no index of its own, so the state must name the input before the call.
    state.Hit = state.Edited = index;
    window.editText = text;
    window.editVisible = true;
    return UnloadHide(window, state);
  }
  FakeDiagramWindow window;
  TInputEditState state;
};

TEST_F(DiagramInput, BoundsAreAcceptedAndInfinityOnlyWhereAllowed) {
  const int32_t x = AddVar("X", 1, 0, 10);
  const int32_t y = AddVar("Y", 1, 0, InfinityValue);
  AddItem(dkInput, static_cast<int16_t>(x), "1");
  AddItem(dkInput, static_cast<int16_t>(y), "1");
  ResultsCurrent = true;

  // Both bounds are inclusive: 10 and 0 are each accepted for a variable limited to 0 to 10.
  EXPECT_TRUE(Type(0, "10"));
  EXPECT_EQ(main().Var(x).Value, 10);
  EXPECT_EQ(Diagram.TextItems[0].Value, 10);
  EXPECT_FALSE(window.editVisible);
  EXPECT_FALSE(ResultsCurrent);
  EXPECT_TRUE(Type(0, "0"));
  EXPECT_EQ(main().Var(x).Value, 0);

  EXPECT_TRUE(Type(1, "INF"));
  EXPECT_EQ(main().Var(y).Value, InfinityValue);
  // Moves the clock past the second in which a further bounds message would be held back.
  now += 2000;
  EXPECT_FALSE(Type(0, "INF"));
  EXPECT_EQ(main().Var(x).Value, 0);
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_NE(shown()[0].text.find("must be between"), std::string::npos);
}

TEST_F(DiagramInput, IllegalTextIsRefusedAndKeepsTheEditOpen) {
  const int32_t x = AddVar("X", 1);
  AddItem(dkInput, static_cast<int16_t>(x), "1");
  EXPECT_FALSE(Type(0, "abc"));
  ASSERT_EQ(shown().size(), 1u);
  EXPECT_EQ(shown()[0].text, "Illegal input for X.");
  EXPECT_EQ(main().Var(x).Value, 1);
  // A refusal leaves Edited unchanged and the text selected, so the user can type a replacement at
  // once.
  EXPECT_TRUE(window.editVisible);
  EXPECT_EQ(window.selectAll, 1);
  EXPECT_EQ(state.Edited, 0);
}

TEST_F(DiagramInput, OutOfBoundsMessageAtMostOnceASecond) {
  const int32_t x = AddVar("X", 1, 0, 10);
  AddItem(dkInput, static_cast<int16_t>(x), "1");
  EXPECT_FALSE(Type(0, "11"));
  now += 500;
  EXPECT_FALSE(Type(0, "12"));
  EXPECT_EQ(shown().size(), 1u);
  // This is 1501 ms after the message was shown and 1001 ms after the silent refusal, so the limit
  // has run out from either point.
  now += 1001;
  EXPECT_FALSE(Type(0, "12"));
  EXPECT_EQ(shown().size(), 2u);
  EXPECT_EQ(main().Var(x).Value, 1);
}

TEST_F(DiagramInput, StringInputStoresANewStringValue) {
  const int32_t s = AddString("Fluid$", "Air");
  AddItem(dkInput, static_cast<int16_t>(s), "Air");
  EXPECT_TRUE(Type(0, "Steam"));
  // For a string variable, Value holds the index of a stored string, and Guess and the item must
  // carry the same index.
  const Extended index = main().Var(s).Value;
  EXPECT_EQ(GetStringValue(static_cast<int32_t>(index)), "Steam");
  EXPECT_EQ(main().Var(s).Guess, index);
  EXPECT_EQ(Diagram.TextItems[0].Value, index);
  EXPECT_EQ(Diagram.TextItems[0].Text, "Steam");
}

TEST_F(DiagramInput, AnInputOfNoVariableNeverCommits) {
  // Variable 0 means no variable: the commit reports success and closes the edit, but the item
  // keeps its old text.
  AddItem(dkInput, 0, "5");
  EXPECT_TRUE(Type(0, "7"));
  EXPECT_EQ(Diagram.TextItems[0].Text, "5");
  EXPECT_FALSE(window.editVisible);
}

TEST_F(DiagramInput, TabOrder) {
  const int32_t x = AddVar("X", 1);
  AddItem(dkInput, static_cast<int16_t>(x), "1");
  AddItem(dkText, 0, "label");
  AddItem(dkInput, static_cast<int16_t>(x), "1");
  // Edit mode: nothing.
  EXPECT_EQ(NextTabStop(0, false, {TTabStop::Input, 0}, 2).Kind, TTabStop::None);
  // Inputs in list order, then the buttons, then the first input again.
  TTabStop t = NextTabStop(0, true, {TTabStop::Input, 0}, 2);
  EXPECT_EQ(t.Kind, TTabStop::Input);
  // Item 1 is a label and is passed over, so Tab goes from 0 to 2.
  EXPECT_EQ(t.Index, 2);
  t = NextTabStop(0, true, t, 2);
  EXPECT_EQ(t.Kind, TTabStop::Button);
  EXPECT_EQ(t.Index, 0);
  t = NextTabStop(0, true, t, 2);
  EXPECT_EQ(t.Index, 1);
  t = NextTabStop(0, true, t, 2);
  EXPECT_EQ(t.Kind, TTabStop::Input);
  EXPECT_EQ(t.Index, 0);

  // Only buttons: they cycle.
  Diagram.TextItems.clear();
  t = NextTabStop(0, true, {TTabStop::Button, 0}, 3);
  EXPECT_EQ(t.Index, 1);
  t = NextTabStop(0, true, {TTabStop::Button, 2}, 3);
  EXPECT_EQ(t.Kind, TTabStop::Button);
  EXPECT_EQ(t.Index, 0);
}

TEST_F(DiagramInput, TabCommitsFirstAndStaysOnARefusedValue) {
  const int32_t x = AddVar("X", 1, 0, 10);
  AddItem(dkInput, static_cast<int16_t>(x), "1");
  AddItem(dkInput, static_cast<int16_t>(x), "1", 10, 60);
  state.Hit = state.Edited = 0;
  window.editVisible = true;
  window.editText = "50";
  TTabStop t = RespondtoTabKey(window, state, {TTabStop::Input, 0}, 0);
  // 50 is above the limit of 10, so the commit fails and Tab stays on input 0 instead of losing
  // the text.
  EXPECT_EQ(t.Index, 0);
  EXPECT_EQ(main().Var(x).Value, 1);
  window.editText = "5";
  t = RespondtoTabKey(window, state, {TTabStop::Input, 0}, 0);
  EXPECT_EQ(t.Index, 1);
  EXPECT_EQ(main().Var(x).Value, 5);
  // The edit moved over the second input.
  EXPECT_EQ(state.Edited, 1);
  EXPECT_TRUE(window.editVisible);
  EXPECT_EQ(window.editRect.Top, 60 - 3);
}

TEST_F(DiagramInput, ActivationDropsInputsOfNoVariable) {
  const int32_t x = AddVar("X", 4);
  main().Var(x).DisplayFormat = {fkFixed, 1};
  AddItem(dkInput, 0, "?");
  AddItem(dkInput, static_cast<int16_t>(x), "1");
  AddItem(dkOutput, 0, "");
  // {2, 1} names text item 2. Dropping item 0 leaves only indexes 0 and 1, so this selection must
  // be forgotten or it would point past the list.
  FirstSelectedOf(0) = {2, 1};
  EXPECT_EQ(RefreshWindowInputs(0), 1);
  ASSERT_EQ(Diagram.TextItems.size(), 2u);
  EXPECT_EQ(Diagram.TextItems[0].Text, "4.0");
  EXPECT_EQ(Diagram.TextItems[1].Kind, dkOutput);
  EXPECT_EQ(FirstSelectedOf(0).Index, -1) << "item 2 is no longer there";
  // Nothing removed: nothing forgotten.
  FirstSelectedOf(0) = {1, 1};
  EXPECT_EQ(RefreshWindowInputs(0), 0);
  EXPECT_EQ(FirstSelectedOf(0).Index, 1);
}

TEST_F(DiagramInput, HasInputs) {
  const int32_t x = AddVar("X", 4);
  AddItem(dkOutput, static_cast<int16_t>(x), "");
  EXPECT_FALSE(HasInput(true));
  EXPECT_TRUE(HasInputorOutput(true, 0));
  EXPECT_FALSE(HasInputorOutput(true, 1));
  AddItem(dkInput, static_cast<int16_t>(x), "").Window = 2;
  // The only input is in window 2, which HasInput(true) counts and HasInput(false) does not.
  EXPECT_TRUE(HasInput(true));
  EXPECT_FALSE(HasInput(false));
}

}  // namespace
}  // namespace ombrel::testing
