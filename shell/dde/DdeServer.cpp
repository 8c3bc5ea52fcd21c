/*
 * Serves requests from other programs, which arrive as frames on a connection. Received admits and
 * queues frames, Serve takes them one at a time, and ServeOne turns each into a handler call whose
 * TDdeAnswer goes back as an acknowledgement. The handlers work through the main window and the
 * macro interpreter and read the outcome from the global ErrorNumber, so ClearError must come
 * before the work. BatchMode and DDEActive are shared in the same way and are reset before a
 * handler returns. A connection must send an initiate before its execute or request is accepted.
 */
#include "shell/dde/DdeServer.h"

#include <algorithm>
#include <optional>

#include "core/ErrorState.h"
#include "core/FileNames.h"
#include "core/MessageNumbers.h"
#include "core/ProgramState.h"
#include "core/ShortString.h"
#include "core/TextServices.h"
#include "files/ModelFiles.h"
#include "platform/PathResolver.h"
#include "results/SolutionWindow.h"
#include "shell/MainWindow.h"
#include "shell/macros/MacroInterpreter.h"

namespace ombrel {

namespace {

std::string Cut(std::string text) {
  if (text.size() > kDdeTextCapacity) text.resize(kDdeTextCapacity);
  return text;
}

// Success is judged by ErrorNumber alone: zero or below reads as CalcsDone. The status stays
// positive even with the text Error, so a client must look at the text to learn that the work
// failed.
TDdeAnswer Acknowledgement() {
  TDdeAnswer answer;
  answer.Text = ErrorNumber > 0 ? "Error" : "CalcsDone";
  return answer;
}

TDdeAnswer Negative(const std::string& text = std::string(), const std::string& alert = std::string()) {
  TDdeAnswer answer;
  answer.Status = kAckNegative;
  answer.Text = text;
  answer.Alert = alert;
  return answer;
}

std::string ResolvedForRead(const std::string& file) {
  if (std::optional<std::string> path = ResolveWindowsPath(file, CurrentFolder())) return *path;
  return file;
}

// The first and the last character go, whatever they are.
std::string Unbracketed(const std::string& text) { return text.size() < 2 ? std::string() : text.substr(1, text.size() - 2); }

struct TSplit {
  std::string command, argument;
};

// Only the first blank divides, and it counts even at the start: "PLAY  a.emf" gives PLAY and
// a.emf, while a text with a leading blank gives an empty command and so a negative reply.
TSplit SplitExecute(const std::string& text) {
  const size_t blank = text.find(' ');
  if (blank == std::string::npos) return {Trim(text), std::string()};
  return {Trim(text.substr(0, blank)), TrimLeft(text.substr(blank + 1))};
}

// Upper-casing covers the whole item, so "play pump.emf" becomes "PLAY PUMP.EMF", file name
// included, and a bracketed macro line is upper-cased too.
std::string RequestItem(const std::string& item) { return TrimLeft(UpperCase(Cut(item))); }

TSplit SplitRequest(const std::string& item) {
  const size_t blank = item.find(' ');
  if (blank == std::string::npos) return {item, std::string()};
  return {item.substr(0, blank), item.substr(blank + 1)};
}

}  // namespace

// pump.kuv gives pump.TXT, and pump.dat gives pump.dat.TXT. The length test keeps the suffix
// compare from reaching before the start of a name shorter than four characters.
std::string DdeSolutionFileName(const std::string& modelPath) {
  const std::string name = FileNamePart(modelPath);
  if (name.size() >= 4 && SameTextNoCase(std::string_view(name).substr(name.size() - 4), ".KUV"))
    return modelPath.substr(0, modelPath.size() - 4) + ".TXT";
  return modelPath + ".TXT";
}

// Repeats the cutting and splitting of DDE_Execute and DDE_Request, so a change to how either
// finds PLAY must be made here as well, or Received would judge a frame differently from its
// handler.
bool IsDdePlay(const TCommandFrame& frame) {
  if (frame.Kind == 'E') {
    const std::string text = Cut(frame.First);
    return !text.starts_with('[') && SplitExecute(text).command == "PLAY";
  }
  if (frame.Kind == 'R') {
    const std::string item = RequestItem(frame.First);
    return !item.starts_with('[') && SplitRequest(item).command == "PLAY";
  }
  return false;
}

bool TDdeServer::DDE_Initiate(const std::string& application, const std::string& topic) {
  (void)topic;  // any topic is answered
  std::string name = application.substr(0, 4);
  return !name.empty() && UpperCase(name) == "KUV";
}

TDdeAnswer TDdeServer::ServeMacroLine(const std::string& line) {
  BatchMode = false;
  DDEActive = true;
  ClearError();
  bool matched = false;
  DoMacroCommand(line, matched, false);
  TDdeAnswer answer = Acknowledgement();
  DDEActive = false;
  return answer;
}

TDdeAnswer TDdeServer::Play(const std::string& file, const std::string* echo) {
  if (!FileExistsOnPath(file)) return Negative(file + " was not found", file + " was not found");
  if (!MainWindow || MainWindow->DDEPlaying) return Negative();
  MainWindow->DDEPlaying = true;
  ClearError();
  PlayMacro(file, false);
  TDdeAnswer answer = Acknowledgement();
  // Where the atom would go, an execute's PLAY hands back its own command.
  if (echo) answer.Text = *echo;
  if (MainWindow) MainWindow->DDEPlaying = false;
  return answer;
}

TDdeAnswer TDdeServer::Run(const std::string& file) {
  if (!FileExistsOnPath(file)) {
    SetMessageParam(1, file);
    const std::string text = GetMessageText(kErrFileNotFound);
    return Negative(text, text);
  }
  if (!MainWindow) return Negative();
  // Resolved once so that the reader and the solution's file name use the same path, and the .TXT
  // lands beside the model that was read.
  const std::string path = ResolvedForRead(file);
  ClearError();
  MainWindow->ReadaFile(path);
  BatchMode = true;
  // A file that could not be read is not solved, so no stale solution goes out as this one's.
  bool saved = false;
  // The reader leaves the model untitled when the file could not be read.
  if (ErrorNumber <= 0 && !ModelFileName.empty()) MainWindow->Solve1Click();
  // Only a solve that succeeded has a solution: the guesses of one that failed
  // would go out as if they were one.
  if (ErrorNumber <= 0 && SolutionValid && !ModelFileName.empty()) {
    const std::string out = DdeSolutionFileName(path);
    if (TSolutionWindow* window = SolutionWindow()) {
      saved = window->SaveSolution(out, false);
    } else {
      // With no solution window open, a temporary one that is not shown does the writing.
      TSolutionWindow unshown;
      saved = unshown.SaveSolution(out, false);
    }
  }
  TDdeAnswer answer = Acknowledgement();
  // A skipped or failed save turns the text to Error even with ErrorNumber at zero.
  if (!saved) answer.Text = "Error";
  BatchMode = false;
  return answer;
}

TDdeAnswer TDdeServer::Solve() {
  BatchMode = DDEActive = true;
  ClearError();
  if (MainWindow) MainWindow->Solve1Click();
  TDdeAnswer answer = Acknowledgement();
  BatchMode = DDEActive = false;
  return answer;
}

TDdeAnswer TDdeServer::Quit() {
  // Set before terminate runs, so that Received takes no more frames and Serve's loop ends even if
  // terminate returns.
  quitting_ = true;
  if (terminate) terminate();
  TDdeAnswer answer;
  answer.Replied = false;
  return answer;
}

// The command is compared as sent, so "play x" is refused here while DDE_Request accepts it.
TDdeAnswer TDdeServer::DDE_Execute(const std::string& sent) {
  const std::string text = Cut(sent);
  if (text.starts_with('[')) return ServeMacroLine(Unbracketed(text));
  const TSplit split = SplitExecute(text);
  if (split.command == "PLAY") {
    BatchMode = true;
    TDdeAnswer answer = Play(split.argument, &text);
    BatchMode = false;
    return answer;
  }
  if (split.command == "RUN") return Run(split.argument);
  if (split.command == "SOLVE") return Solve();
  if (split.command == "QUIT") return Quit();
  return Negative();
}

TDdeAnswer TDdeServer::DDE_Request(const std::string& sentItem, const std::string& sentSecond) {
  const std::string item = RequestItem(sentItem);
  const std::string second = Cut(sentSecond);
  if (item.starts_with('[')) return ServeMacroLine(Unbracketed(item));
  const TSplit split = SplitRequest(item);
  if (split.command == "PLAY") {
    BatchMode = true;
    // The file may follow PLAY in the item or come as the second text, which keeps its case; the
    // item's wins.
    TDdeAnswer answer = Play(split.argument.empty() ? second : split.argument, nullptr);
    BatchMode = false;
    return answer;
  }
  if (split.command == "RUN") return Run(Trim(second));
  if (split.command == "SOLVE") return Solve();
  if (split.command == "QUIT") return Quit();
  return Negative();
}

void TDdeServer::Received(int64_t connection, const TCommandFrame& frame) {
  if (quitting_) return;
  if (frame.Kind == 'I') {
    // Noted on arrival, not when answered, so that an execute sent right behind the initiate is
    // queued rather than dropped.
    announced_.insert(connection);
  } else if ((frame.Kind == 'E' || frame.Kind == 'R') && !announced_.contains(connection)) {
    Drop(connection);
    return;
  }
  // A PLAY that comes while one plays is not served, and is told so at once.
  if (serving_ && IsDdePlay(frame) && MainWindow && MainWindow->DDEPlaying) {
    // Sent past the queue, so this reply can overtake those to the connection's earlier requests
    // that still wait.
    Send(connection, AckFrame(kAckNegative, std::string()));
    return;
  }
  pending_.push_back({connection, frame});
}

void TDdeServer::Closed(int64_t connection) { Forget(connection); }

void TDdeServer::Forget(int64_t connection) {
  announced_.erase(connection);
  initiated_.erase(connection);
  std::erase_if(pending_, [connection](const TPending& p) { return p.connection == connection; });
}

void TDdeServer::Drop(int64_t connection) {
  Forget(connection);
  if (connections_) connections_->Close(connection);
}

void TDdeServer::Send(int64_t connection, const std::string& bytes) {
  if (connections_) connections_->Send(connection, bytes);
}

void TDdeServer::Serve() {
  // Called again from inside a request while it pumps messages: the outer call
  // serves what waits once the request has ended.
  if (serving_) return;
  while (!pending_.empty() && !quitting_) {
    // A calculation the user started is never disturbed by a request.
    if (MainWindow && MainWindow->Calculating) return;
    // Copied and taken off the queue first, because Received and Closed may change pending_ while
    // the request runs.
    const TPending request = pending_.front();
    pending_.pop_front();
    serving_ = true;
    const std::string alert = ServeOne(request);
    serving_ = false;
    // After the request has ended, so that what comes while the box is up is served.
    if (!alert.empty()) ShowAlert(alert, akErrorOK, true);
  }
}

std::string TDdeServer::ServeOne(const TPending& request) {
  const TCommandFrame& frame = request.frame;
  switch (frame.Kind) {
    case 'I':
      if (!DDE_Initiate(frame.First, frame.Second)) {
        // A refused initiate also discards, through Forget, what the connection had queued behind
        // it.
        Drop(request.connection);
        return std::string();
      }
      DDEClient = request.connection;
      initiated_.insert(request.connection);
      // The length is given because the text holds a zero byte: 3 + 1 + 3 = 7. Without it the
      // string would end after KUV.
      Send(request.connection, AckFrame(kAckPositive, std::string("KUV\0DDE", 7)));
      return std::string();
    case 'T':
      Send(request.connection, TerminateFrame());
      Drop(request.connection);
      return std::string();
    case 'E':
    case 'R':
      break;
    default:
      Drop(request.connection);
      return std::string();
  }
  if (!initiated_.contains(request.connection)) {
    Drop(request.connection);
    return std::string();
  }
  DDEClient = request.connection;
  const TDdeAnswer answer =
      frame.Kind == 'E' ? DDE_Execute(frame.First) : DDE_Request(frame.First, frame.Second);
  if (!answer.Replied) return std::string();
  Send(request.connection, AckFrame(answer.Status, answer.Text));
  return answer.Alert;
}

}  // namespace ombrel
