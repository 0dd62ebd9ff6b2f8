#pragma once
// The program's debug output: one line each, to standard error by default.
// A procedure that catches a fault writes the run-time error line and goes on as designed;
// nothing ever escapes to crash the process.
#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace kelmos {

class DebugOutput {
 public:
  using Sink = std::function<void(std::string_view line)>;
  DebugOutput();  // writes to standard error
  explicit DebugOutput(Sink sink) : sink_(std::move(sink)) {}
  void Line(std::string_view text) const;
  // "***  Runtime Error : 9 in KELMOS_Cmd   procedure: SNAP_Read"
  void RuntimeError(int number, std::string_view procedure) const;
  // The run-time error line for a caught exception, its number chosen by the kind of fault.
  void RuntimeError(const std::exception_ptr& fault, std::string_view procedure) const;

 private:
  Sink sink_;
};

// The run-time error line's text.
std::string RuntimeErrorText(int number, std::string_view procedure);
// Error numbers of the kinds of fault: 9 index outside an array, 13 failed conversion,
// 7 out of memory, 53 file not found, 75 file access, 5 anything else.
int FaultNumber(const std::exception_ptr& fault);

}  // namespace kelmos
