#include "shell/KeyHook.h"

#include "core/ProgramState.h"

namespace ombrel {

namespace {

bool IsButton(const std::string& control) { return control == "TBITBTN" || control == "TPLOTBUTTON"; }

bool IsArrow(THookKey k) {
  return k == THookKey::Left || k == THookKey::Up || k == THookKey::Right || k == THookKey::Down;
}

void Step(THookKey k, int32_t& dx, int32_t& dy) {
  dx = k == THookKey::Left ? -1 : k == THookKey::Right ? 1 : 0;
  dy = k == THookKey::Up ? -1 : k == THookKey::Down ? 1 : 0;
}

TKeyHookResult Result(THookAction action, bool handled) { return {action, handled, 0, 0}; }

}  // namespace

TKeyHookResult CheckMessage(const TKeyHookInput& in) {
  if (in.Kind != TMessageKind::KeyDown) return {};
  if (!in.DialogShowing) {
    switch (in.Key) {
      case THookKey::Tab:
        if (in.FrontTag == cwDiagram) {
          if (in.DiagramActiveControl == "TMYRICHEDIT") return Result(THookAction::DiagramTextTab, false);
          return Result(THookAction::DiagramNextInput, true);
        }
        break;
      case THookKey::Enter:
        if (in.FrontTag == cwPlot) return Result(THookAction::PlotCommitEdit, true);
        if (in.FrontTag == cwDiagram && !in.DiagramToolBarVisible) {
          return Result(IsButton(in.DiagramActiveControl) ? THookAction::DiagramClickButton : THookAction::PassOn,
                        true);
        }
        break;
      case THookKey::Escape:
        if (in.Calculating) return Result(THookAction::CancelCalculation, true);
        break;
      case THookKey::KeypadDecimal:
        if (in.DecimalSeparator != '.') return Result(THookAction::KeypadSeparator, false);
        break;
      default:
        if (IsArrow(in.Key) && in.FrontTag == cwDiagram) {
          if (in.Ctrl && in.Shift) return Result(THookAction::DiagramKey, false);
          if (in.DiagramToolBarVisible && IsButton(in.DiagramActiveControl)) {
            TKeyHookResult r = Result(in.Ctrl ? THookAction::DiagramSizeButton : THookAction::DiagramMoveButton, true);
            Step(in.Key, r.Dx, r.Dy);
            return r;
          }
        }
        break;
    }
  }
  if (in.PreviewPrinting) return Result(THookAction::SendToPreview, true);
  return {};
}

}  // namespace ombrel
