/*
 * Keeps the list of plots and a working copy of the one shown, in step with the tab strip.
 * PlotTabControlChange loads a plot's record into the working copy and MPRFreshen stores it back,
 * so a change of tab must store before it loads, as SelectTab does. PlotList and TabCaptions run
 * in parallel: adding, deleting and moving a plot changes both at the same index. Plot numbers
 * count from 1, with 0 for none, while TabIndex counts from 0. Changed tells the window to show
 * the state again.
 */
#include "plots/PlotWindow.h"

#include <algorithm>

#include "core/ErrorState.h"
#include "core/MessageNumbers.h"
#include "core/ModelReset.h"
#include "core/Preferences.h"
#include "core/ProgramState.h"
#include "core/WindowLinks.h"

namespace ombrel {

// The callbacks used here are tested before each call, so plots can be moved and deleted with no
// Diagram window attached.
TPlotDiagramLink PlotDiagramLink;
std::function<void(TPlotTabInformation&)> ShowPlotTabInformation;

namespace {

// Keeps at most n bytes and returns shorter strings unchanged; titles are held to 80 and
// descriptions to 255.
std::string Cut(const std::string& s, size_t n) { return s.size() > n ? s.substr(0, n) : s; }

}  // namespace

TPlotWindow::TPlotWindow() {
  PlotList.clear();
  Caption = GetMessageText(559) + "0";
  NewPlotSettings(Settings, 0);
  const TShortRect& frame = Settings.PlotRect;
  ClientWidth = frame.Right + 70;
  ClientHeight = frame.Bottom + 60;
  // Replaces the larger margins NewPlotSettings has just set: a frame ending at 500 gives a window
  // width of 575 here, not 580.
  Settings.WindowWidth = static_cast<int16_t>(frame.Right + 75);
  Settings.WindowHeight = static_cast<int16_t>(frame.Bottom + 75);
  Settings.ToolBarVisible = 0;
  Settings.ToolBarLeft = Settings.ToolBarTop = 0;
  UndoSettings = Settings;
  DragStartRight = frame.Right;
  DragStartBottom = frame.Bottom;
  WindowWidth = Settings.WindowWidth;
  WindowHeight = Settings.WindowHeight;
}

// Resets every field before applying the preferences, so nothing of the earlier contents of s
// survives. tabHeight pushes the frame down below the tab strip: a preferred top of 30 with a tab
// height of 20 gives 50.
void TPlotWindow::NewPlotSettings(TPlotSettingsRec& s, int32_t tabHeight) const {
  const TPreferencesRec& p = Preferences;
  s = TPlotSettingsRec{};
  const int32_t left = p.PlotLeft, top = p.PlotTop + tabHeight;
  SetShortRect(s.PlotRect, left, top, left + p.PlotWidth, top + p.PlotHeight);
  s.AxisColor = p.PlotFontColor;
  s.AxisFontStyle = p.PlotFontStyle;
  s.AxisFontFace = p.PlotFontFace;
  s.AxisFontSize = p.PlotFontSize;
  s.BorderColor = p.PlotSetting;
  s.ThickBorder = p.PlotBorderThick;
  s.MajorTickSize = p.MajorTickSize;
  s.MinorTickSize = p.MinorTickSize;
  // The preference keeps -1 for no grids and 0 for grids.
  s.GridLines = p.PlotGrid >= 0 ? 1 : 0;
  s.GridColor = p.PlotGridColor;
  s.WindowWidth = static_cast<int16_t>(s.PlotRect.Right + 80);
  s.WindowHeight = static_cast<int16_t>(s.PlotRect.Bottom + 100);
}

// Maps the 1-based number to its element, so 3 gives PlotList[2]. Null means no plot is shown or
// the number is past the list; callers test for it.
TPlotRec* TPlotWindow::Current() const {
  if (PlotNumber < 1 || PlotNumber > static_cast<int32_t>(PlotList.size())) return nullptr;
  return PlotList[static_cast<size_t>(PlotNumber - 1)].get();
}

void TPlotWindow::FollowFrameWithToolBar(const TRect& legend) {
  const TShortRect& f = Settings.PlotRect;
  // A 3-D view's frame is the window's area: the tool bar stays where it is.
  const TPlotRec* plot = Current();
  if (plot && plot->FirstCurve() && plot->FirstCurve()->PlotType == 6) {
    ToolBarFrame = f;
    return;
  }
  // With the bar at 520 and the old right edge at 500, a frame now ending at 540 puts the bar at
  // 560. ToolBarFrame must then be renewed, or the next drawing would add the same 40 again.
  ToolBarLeft += f.Right - ToolBarFrame.Right;
  ToolBarTop += f.Top - ToolBarFrame.Top;
  ToolBarFrame = f;
  const bool overLegend = legend.Right > legend.Left && ToolBarLeft < legend.Right &&
                          ToolBarLeft + ToolBarWidth > legend.Left && ToolBarTop < legend.Bottom &&
                          ToolBarTop + ToolBarHeight > legend.Top;
  // Only a real overlap counts, so a bar just touching the legend stays. A legend ending at 600
  // sends the bar to 610, its top unchanged.
  if (overLegend) ToolBarLeft = legend.Right + 10;
}

// Appends a plot with default settings and a tab, but leaves PlotNumber and the working Settings
// alone: the tab must be selected before the new plot is the one shown. The list owns the record;
// the returned pointer is for use only.
TPlotRec* TPlotWindow::CreateMPRPtr() {
  auto plot = std::make_unique<TPlotRec>();
  NewPlotSettings(plot->Settings, kPlotTabHeight);
  TPlotSettingsRec& s = plot->Settings;
  plot->DragStartRight = Settings.PlotRect.Right;
  plot->DragStartBottom = Settings.PlotRect.Bottom;
  AxisFonts = {};
  ScrollX = ScrollY = 0;
  ToolBarLeft = s.PlotRect.Right + 20;
  ToolBarTop = s.PlotRect.Top;
  ToolBarShown = true;
  s.ToolBarLeft = static_cast<int16_t>(ToolBarLeft);
  s.ToolBarTop = static_cast<int16_t>(ToolBarTop);
  ToolBarFrame = s.PlotRect;
  AnimatePanelLeft = AnimatePanelTop = 0;
  s.AnimatePanelLeft = s.AnimatePanelTop = 0;
  PlotList.push_back(std::move(plot));
  TPlotRec* made = PlotList.back().get();
  const int32_t count = static_cast<int32_t>(PlotList.size());
  made->Title = Cut("Plot " + std::to_string(count), 80);
  TabCaptions.push_back(made->Title);
  made->PlotNumber = count;
  Changed();
  return made;
}

// A plotNumber of 0 or less means the current plot; one past the list, or no current plot, gives
// null and adds nothing. The plot owns the item returned.
TPlotTextRec* TPlotWindow::NewText(int32_t plotNumber, const std::string& text, uint8_t orientation,
                                   int16_t legendCurve, int16_t fontFace, int16_t fontSize, int16_t fontStyle,
                                   int16_t colorNo, uint8_t opaque) {
  TPlotRec* plot = plotNumber <= 0 ? Current()
                   : plotNumber <= static_cast<int32_t>(PlotList.size())
                       ? PlotList[static_cast<size_t>(plotNumber - 1)].get()
                       : nullptr;
  if (!plot) return nullptr;
  auto item = std::make_unique<TPlotTextRec>();
  // Placed by the plot shown, whichever plot it goes to.
  if (PlotNumber > 0) {
    item->TextLeft = static_cast<int16_t>((Settings.PlotRect.Left + Settings.PlotRect.Right) / 2 - 25);
    item->TextTop = static_cast<int16_t>(Settings.PlotRect.Top + 15);
  } else {
    item->TextLeft = 25;
    item->TextTop = 50;
  }
  // MovePlot treats 999 as an edge without a position and does not shift it.
  item->TextRight = item->TextBottom = 999;
  item->SavedPosition = {item->TextLeft, item->TextTop, item->TextRight, item->TextBottom};
  item->TextString = Cut(text, 255);
  item->Orientation = orientation;
  item->LegendCurve = legendCurve;
  item->FontFace = fontFace;
  item->FontSize = fontSize;
  item->FontStyle = fontStyle;
  item->ColorNo = colorNo;
  item->Opaque = opaque;
  plot->TextItems.push_back(std::move(item));
  return plot->TextItems.back().get();
}

// Stores the working copy in record n. It does not check that n is the plot shown, so callers pass
// the number the working copy belongs to. Numbers out of range are ignored, which makes a call
// with PlotNumber 0 harmless.
void TPlotWindow::MPRFreshen(int32_t n) {
  if (n < 1 || n > static_cast<int32_t>(PlotList.size()) || n > static_cast<int32_t>(TabCaptions.size())) return;
  TPlotRec& plot = *PlotList[static_cast<size_t>(n - 1)];
  // The tab caption is the source of the title, so a new title has to go into TabCaptions or it is
  // overwritten here.
  plot.Title = Cut(TabCaptions[static_cast<size_t>(n - 1)], 80);
  plot.Settings = Settings;
  plot.PlotNumber = n;
  plot.AxisFonts = AxisFonts;
  plot.DragStartRight = DragStartRight;
  plot.DragStartBottom = DragStartBottom;
  plot.AlignAnchorIndex = AlignAnchorIndex;
  plot.AlignAnchorKind = AlignAnchorKind;
  plot.UndoFlags = UndoFlags;
  plot.UndoSettingsData = UndoSettingsData;
  plot.SelectedTextIndex = SelectedTextIndex;
  // These come after the whole Settings copy because the live places and sizes are kept in
  // separate members; copied earlier, they would be overwritten by older values.
  plot.Settings.ToolBarVisible = ToolBarShown ? 1 : 0;
  plot.Settings.ToolBarLeft = static_cast<int16_t>(ToolBarLeft);
  plot.Settings.ToolBarTop = static_cast<int16_t>(ToolBarTop);
  plot.Settings.WindowHeight = static_cast<int16_t>(WindowHeight);
  plot.Settings.WindowWidth = static_cast<int16_t>(WindowWidth);
  plot.Settings.AnimatePanelLeft = static_cast<int16_t>(AnimatePanelLeft);
  plot.Settings.AnimatePanelTop = static_cast<int16_t>(AnimatePanelTop);
  plot.View3DDragState = {0, 0};
}

// Keeps the panel inside the client area. A panel 120 wide at 450 in a client width of 500 moves
// to 380; in a width of 100 it goes to 0 and sticks out on the right. A client size of 0 skips the
// upper limit.
void TPlotWindow::ClampAnimatePanel() {
  AnimatePanelLeft = std::max(0, AnimatePanelLeft);
  AnimatePanelTop = std::max(0, AnimatePanelTop);
  if (ClientWidth > 0 && AnimatePanelLeft + AnimatePanelWidth > ClientWidth)
    AnimatePanelLeft = std::max(0, ClientWidth - AnimatePanelWidth);
  if (ClientHeight > 0 && AnimatePanelTop + AnimatePanelHeight > ClientHeight)
    AnimatePanelTop = std::max(0, ClientHeight - AnimatePanelHeight);
}

// Loads the record at TabIndex over the working copy without storing what was there, so the caller
// stores first if it is to be kept. A negative index selects the first tab; one past the list
// changes nothing.
void TPlotWindow::PlotTabControlChange() {
  if (TabIndex < 0) TabIndex = 0;
  if (TabIndex >= static_cast<int32_t>(PlotList.size())) return;
  CurrentPlotNo = TabIndex + 1;
  PlotNumber = CurrentPlotNo;
  const TPlotRec& plot = *PlotList[static_cast<size_t>(TabIndex)];
  Settings = plot.Settings;
  UndoSettings = plot.Settings;
  AxisFonts = plot.AxisFonts;
  DragStartRight = plot.DragStartRight;
  DragStartBottom = plot.DragStartBottom;
  AlignAnchorIndex = plot.AlignAnchorIndex;
  AlignAnchorKind = plot.AlignAnchorKind;
  UndoFlags = plot.UndoFlags;
  UndoSettingsData = plot.UndoSettingsData;
  Title = plot.Title;
  SelectedTextIndex = plot.SelectedTextIndex;
  ToolBarShown = Settings.ToolBarVisible != 0;
  ToolBarLeft = Settings.ToolBarLeft;
  ToolBarTop = Settings.ToolBarTop;
  ToolBarFrame = Settings.PlotRect;
  AnimatePanelLeft = Settings.AnimatePanelLeft;
  AnimatePanelTop = Settings.AnimatePanelTop;
  // The stored place may lie outside the present client area, so it is clamped and the result
  // written back to the working settings.
  ClampAnimatePanel();
  Settings.AnimatePanelLeft = static_cast<int16_t>(AnimatePanelLeft);
  Settings.AnimatePanelTop = static_cast<int16_t>(AnimatePanelTop);
  // A minimised or maximised window keeps its size instead of taking the plot's.
  if (!Minimised && !Maximised) {
    WindowHeight = Settings.WindowHeight;
    WindowWidth = Settings.WindowWidth;
  }
  SetCaption(Title);
  Changed();
}

void TPlotWindow::SelectTab(int32_t index) {
  // The order matters: the animation ends while its plot is still current, then the working copy
  // is stored under the old number, and only then is the new tab loaded.
  EndPlotAnimation();
  MPRFreshen(PlotNumber);
  TabIndex = index;
  PlotTabControlChange();
  CheckHotWire();
}

void TPlotWindow::MovePlot(TPlotRec& plot, int32_t dx, int32_t dy) {
  auto shift = [&](TShortRect& r) {
    r.Left = static_cast<int16_t>(r.Left + dx), r.Right = static_cast<int16_t>(r.Right + dx);
    r.Top = static_cast<int16_t>(r.Top + dy), r.Bottom = static_cast<int16_t>(r.Bottom + dy);
  };
  shift(plot.Settings.PlotRect);
  // The working copy must move too, or the next MPRFreshen would put the old frame back into the
  // record.
  if (&plot == Current()) shift(Settings.PlotRect);
  for (auto& t : plot.TextItems) {
    t->TextLeft = static_cast<int16_t>(t->TextLeft + dx);
    t->TextTop = static_cast<int16_t>(t->TextTop + dy);
    if (t->TextRight != 999) t->TextRight = static_cast<int16_t>(t->TextRight + dx);
    if (t->TextBottom != 999) t->TextBottom = static_cast<int16_t>(t->TextBottom + dy);
  }
  for (auto& o : plot.DrawObjects) shift(o->Bounds);
}

// Removes the plot and its caption, then loads the first remaining tab, whichever plot went.
// Numbers without a tab are ignored.
void TPlotWindow::DisposePlot(int32_t n) {
  if (n < 1 || n > static_cast<int32_t>(TabCaptions.size())) return;
  // A running animation must not keep a plot it no longer finds.
  EndPlotAnimation();
  UndoFlags = 0;
  if (n <= static_cast<int32_t>(PlotList.size())) PlotList.erase(PlotList.begin() + (n - 1));
  AxisFonts = {};
  TabCaptions.erase(TabCaptions.begin() + (n - 1));
  if (TabCaptions.empty()) {
    TabIndex = -1;
    // Set to 0 before Close, whose MPRFreshen then finds no plot to store into.
    PlotNumber = 0;
    CurrentPlotNo = 0;
    Close();
  } else {
    TabIndex = 0;
    PlotTabControlChange();
  }
  Changed();
}

void TPlotWindow::DisposeAll() {
  while (!TabCaptions.empty()) DisposePlot(static_cast<int32_t>(TabCaptions.size()));
  // The loop above deletes from the last tab, one caption each time, so it ends; this clears plots
  // left without a caption.
  TabCaptions.clear();
  PlotList.clear();
  PlotNumber = 0;
  CurrentPlotNo = 0;
}

void TPlotWindow::MovePlot(int32_t to) {
  const int32_t from = PlotNumber;
  const int32_t count = static_cast<int32_t>(PlotList.size());
  if (from < 1 || to < 1 || to > count || to == from) return;
  // Stored first, because PlotTabControlChange below reloads the working copy from the record.
  MPRFreshen(from);
  auto plot = std::move(PlotList[static_cast<size_t>(from - 1)]);
  PlotList.erase(PlotList.begin() + (from - 1));
  // Because the plot has already been taken out, inserting at to - 1 gives its final position in
  // either direction: moving 1 to 3 turns A B C D into B C A D.
  PlotList.insert(PlotList.begin() + (to - 1), std::move(plot));
  std::string caption = TabCaptions[static_cast<size_t>(from - 1)];
  TabCaptions.erase(TabCaptions.begin() + (from - 1));
  TabCaptions.insert(TabCaptions.begin() + (to - 1), caption);
  // Collects only the plots whose number changes; in that example 2 becomes 1, 3 becomes 2 and 1
  // becomes 3. The whole map is passed at once, since applying the pairs one by one could renumber
  // a button twice.
  std::map<int32_t, int32_t> oldToNew;
  for (int32_t i = 0; i < count; ++i) {
    TPlotRec& p = *PlotList[static_cast<size_t>(i)];
    if (p.PlotNumber != i + 1) oldToNew[p.PlotNumber] = i + 1;
    p.PlotNumber = i + 1;
  }
  TabIndex = to - 1;
  PlotTabControlChange();
  if (!oldToNew.empty() && PlotDiagramLink.renumberPlotButtons) PlotDiagramLink.renumberPlotButtons(oldToNew);
}

void TPlotWindow::DuplicatePlot() {
  TPlotRec* source = Current();
  if (!source) return;
  // Brings the record up to date, so that the copy includes changes held only in the working copy.
  MPRFreshen(PlotNumber);
  CurrentPlotNo = static_cast<int32_t>(TabCaptions.size()) + 1;
  auto copy = std::make_unique<TPlotRec>();
  // Items are copied one by one, so editing the copy leaves the source alone. The undo lists and
  // flags are not copied.
  for (const auto& t : source->TextItems) copy->TextItems.push_back(std::make_unique<TPlotTextRec>(*t));
  for (const auto& o : source->DrawObjects) copy->DrawObjects.push_back(std::make_unique<TDrawObjectRec>(*o));
  copy->Settings = source->Settings;
  copy->DragStartRight = source->DragStartRight;
  copy->DragStartBottom = source->DragStartBottom;
  copy->SelectedTextIndex = source->SelectedTextIndex;
  copy->UndoSettingsData = source->UndoSettingsData;
  for (const auto& c : source->Curves) copy->Curves.push_back(CopyCurve(*c));
  copy->Title = Cut(source->Title + "(copy)", 80);
  PlotList.push_back(std::move(copy));
  TabCaptions.push_back(PlotList.back()->Title);
  PlotList.back()->PlotNumber = static_cast<int32_t>(PlotList.size());
  TabIndex = static_cast<int32_t>(PlotList.size()) - 1;
  PlotTabControlChange();
}

void TPlotWindow::DeleteCurrentPlot() {
  // Kept because DisposePlot changes PlotNumber, and the Diagram buttons need the number of the
  // deleted plot.
  const int32_t n = PlotNumber;
  if (n < 1) return;
  DisposePlot(n);
  if (PlotDiagramLink.deletePlotButtons) PlotDiagramLink.deletePlotButtons(n);
  ModelSaved = false;
}

void TPlotWindow::TabInformation(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(PlotList.size()) || !ShowPlotTabInformation) return;
  SelectTab(index);
  // Not null: the index was checked against PlotList and SelectTab has just made that plot
  // current.
  TPlotRec& plot = *Current();
  TPlotTabInformation info;
  info.Caption = "Information for Plot " + std::to_string(PlotNumber);
  info.Title = plot.Title;
  info.Description = Settings.Description;
  info.TabColor = Settings.TabColor;
  info.PrintDescription = Settings.PrintDescription != 0;
  info.Position = PlotNumber;
  info.Positions = static_cast<int32_t>(TabCaptions.size());
  info.AnimationMode = Settings.AnimationMode;
  info.AnimationSpeed = Settings.AnimationSpeed;
  info.PictureFileName = TabCaptions[static_cast<size_t>(PlotNumber - 1)];
  info.ThreeD = plot.FirstCurve() && plot.FirstCurve()->PlotType == 6;
  ShowPlotTabInformation(info);
  switch (info.Result) {
    case TPlotTabInformation::OK: {
      ModelSaved = false;
      Settings.TabColor = plot.Settings.TabColor = info.TabColor;
      Title = plot.Title = Cut(info.Title, 80);
      // The caption must change with the title, since MPRFreshen takes the title from it.
      TabCaptions[static_cast<size_t>(PlotNumber - 1)] = Title;
      Settings.Description = plot.Settings.Description = Cut(info.Description, 255);
      Settings.PrintDescription = plot.Settings.PrintDescription = info.PrintDescription ? 1 : 0;
      plot.Settings.TabInfoFlag = Settings.TabInfoFlag;
      Settings.AnimationMode = info.AnimationMode;
      Settings.AnimationSpeed = info.AnimationSpeed;
      AnimatePanelShown = info.AnimationMode != 0;
      // A place of 0, 0 counts as not yet set, so the panel starts at the frame's top left corner.
      if (AnimatePanelShown && AnimatePanelLeft == 0 && AnimatePanelTop == 0) {
        AnimatePanelLeft = Settings.PlotRect.Left;
        AnimatePanelTop = Settings.PlotRect.Top;
      }
      ClampAnimatePanel();
      SetCaption(Title);
      // For a valid new position MovePlot stores the working copy itself; otherwise it is stored
      // here, which also carries the animation mode and speed into the record.
      if (info.Position != PlotNumber) MovePlot(info.Position);
      else MPRFreshen(PlotNumber);
      Changed();
      break;
    }
    case TPlotTabInformation::Duplicate: DuplicatePlot(); break;
    case TPlotTabInformation::Delete: DeleteCurrentPlot(); break;
    case TPlotTabInformation::Cancel: break;
  }
}

void TPlotWindow::SetCaption(const std::string& title) {
  // An empty title falls back to the message text and CurrentPlotNo, so that number has to be set
  // before this is called.
  Caption = title.empty() ? GetMessageText(559) + std::to_string(CurrentPlotNo) : title;
}

void TPlotWindow::Show() {
  if (TabCaptions.empty()) return;
  Shown = true;
  ActiveChildWindow = cwPlot;
  if (PlotNumber < 1) PlotNumber = 1;
  CurrentPlotNo = PlotNumber;
  Settings.PixelsPerInchX = Settings.PixelsPerInchY = 96;
  if (static_cast<int32_t>(PlotList.size()) >= CurrentPlotNo) {
    TabIndex = CurrentPlotNo - 1;
    // Reloads the working copy from the record; Close stored it there, so closing and showing
    // again keeps the plot's state.
    PlotTabControlChange();
  }
  Changed();
  CheckHotWire();
}

void TPlotWindow::Close() {
  MPRFreshen(PlotNumber);
  const bool wasShown = Shown;
  Shown = false;
  // The active window changes only if this one was both shown and active, so closing a hidden
  // window does not take activation from another.
  if (wasShown && ActiveChildWindow == cwPlot) ActiveChildWindow = cwEquations;
  Changed();
}

TPlotWindow& PlotWindow() {
  // Built at the first call, so its initial settings follow the preferences as they stand then.
  static TPlotWindow window;
  return window;
}

void InstallPlotsResetHook() {
  SetResetHook(TResetHook::Plots, [] { PlotWindow().DisposeAll(); });
}

}  // namespace ombrel
