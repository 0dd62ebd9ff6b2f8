#include "cli_runtime.h"

#include <csignal>
#include <cstdio>
#include <filesystem>

#include <unistd.h>

#include "base/file_problems.h"
#include "base/language.h"
#include "base/terminal_text.h"

namespace kelmos::cli {

namespace {

// The flag the signal handler sets; an atomic<bool> is lock-free, so setting it is
// safe inside a handler.
std::atomic<bool>* g_cancelFlag = nullptr;
std::atomic<bool> g_cancelSignalled{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void RequestCancel(int) {
  g_cancelSignalled.store(true);
  if (g_cancelFlag != nullptr) g_cancelFlag->store(true);
}

// No SA_RESTART: a blocking call returns early with EINTR, so the link's wait loop
// looks at the flag at once.
void InstallCancelHandler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

bool CancelSignalled() { return g_cancelSignalled.load(); }

void CliFrontEnd::ModemStatusText(const std::string& text) {
  WriteMessage("modem: " + text);
}

std::string MessageLines(const std::string& text) {
  std::string lines;
  for (char c : text)
    if (c != '\r') lines += c;
  while (!lines.empty() && lines.back() == '\n') lines.pop_back();
  return lines;
}

// The program's text as it stands (line ends included); a line end added when it has none.
void PrintLine(const std::string& text) {
  std::printf("%s\n", TerminalText(text, TerminalLayout::Lines).c_str());
  std::fflush(stdout);
}

void WriteMessage(const std::string& text) {
  std::fputs(TerminalText(text, TerminalLayout::Lines).c_str(), stderr);
  if (text.empty() || text.back() != '\n') std::fputc('\n', stderr);
  std::fflush(stderr);
}

namespace {

bool IsQuestion(MsgButtons buttons) { return buttons != MsgButtons::Ok; }

// The affirmative answer of a question's buttons.
MsgAnswer Affirmative(MsgButtons buttons) { return buttons == MsgButtons::OkCancel ? MsgAnswer::Ok : MsgAnswer::Yes; }
// The negative answer: Cancel for OK/Cancel, No otherwise.
MsgAnswer Negative(MsgButtons buttons) { return buttons == MsgButtons::OkCancel ? MsgAnswer::Cancel : MsgAnswer::No; }

const char* AnswerWord(MsgAnswer answer) {
  switch (answer) {
    case MsgAnswer::Ok: return "OK";
    case MsgAnswer::Cancel: return "Cancel";
    case MsgAnswer::Yes: return "Yes";
    case MsgAnswer::No: return "No";
  }
  return "No";
}

// Asks on the terminal until the answer is y or n; an empty line takes the default.
MsgAnswer AskOnTerminal(const MessageRequest& request) {
  for (;;) {
    std::fprintf(stderr, "%s [y/n] ", TerminalText(MessageLines(request.text), TerminalLayout::Lines).c_str());
    std::fflush(stderr);
    char line[64];
    if (std::fgets(line, sizeof line, stdin) == nullptr) return Negative(request.buttons);
    const char first = line[0];
    if (first == 'y' || first == 'Y' || first == 'j' || first == 'J') return Affirmative(request.buttons);
    if (first == 'n' || first == 'N') return Negative(request.buttons);
    if (first == '\n') return FrontEnd::DefaultAnswer(request) == Affirmative(request.buttons)
                                ? Affirmative(request.buttons)
                                : Negative(request.buttons);
  }
}

}  // namespace

MsgAnswer CliFrontEnd::ShowMessage(const MessageRequest& request) {
  if (!IsQuestion(request.buttons)) {
    WriteMessage(request.text);
    return MsgAnswer::Ok;
  }
  if (!assumeYes_ && ::isatty(STDIN_FILENO) != 0) return AskOnTerminal(request);
  const MsgAnswer answer = assumeYes_ ? Affirmative(request.buttons) : Negative(request.buttons);
  WriteMessage(MessageLines(request.text) + " [y/n] " + AnswerWord(answer));
  return answer;
}

namespace {

// A damaged port map is said in the language chosen for the working directory.
void ReportPortMapProblem(const DebugOutput& debug, FileProblem problem, const std::filesystem::path& file) {
  Language language(std::filesystem::current_path(), SourceLanguageDirectory());
  language.GetSetLanguage(0, debug);
  WriteMessage(FileProblemText(&language, problem, file));
}

}  // namespace

CliRuntime::CliRuntime(bool assumeYes)
    : ui_(assumeYes),
      serial_(std::filesystem::current_path(),
              [this](FileProblem problem, const std::filesystem::path& file) {
                ReportPortMapProblem(debug_, problem, file);
              }),
      rt_{clock_, ui_, flags_, debug_, serial_, tcp_} {
  g_cancelFlag = &flags_.CancelRequested;
  InstallCancelHandler(RequestCancel);
}

bool CliRuntime::StartLinkTrace(const std::string& path) {
  auto trace = std::make_unique<LinkTraceFile>(path, clock_);
  if (!trace->IsOpen()) return false;
  trace_ = std::move(trace);
  rt_.linkTrace = trace_.get();
  return true;
}

CliRuntime::~CliRuntime() {
  InstallCancelHandler(SIG_DFL);
  g_cancelFlag = nullptr;
}

}  // namespace kelmos::cli
