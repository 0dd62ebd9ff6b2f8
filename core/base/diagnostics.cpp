/*
 * Formats and writes the program's debug and run-time error lines. A caught exception gets its
 * error number by rethrowing it against a list of exception types.
 */
#include "base/diagnostics.h"

#include <cstdio>
#include <filesystem>
#include <ios>
#include <new>
#include <stdexcept>

#include "base/terminal_text.h"

namespace kelmos {

DebugOutput::DebugOutput()
    : sink_([](std::string_view line) {
        // Keys and records in the trace may hold control characters: shown, never obeyed.
        const std::string text = TerminalText(line, TerminalLayout::Lines);
        // Each line is written and flushed at once, so it shows up right away even when stderr is
        // buffered.
        std::fwrite(text.data(), 1, text.size(), stderr);
        std::fputc('\n', stderr);
        std::fflush(stderr);
      }) {}

void DebugOutput::Line(std::string_view text) const {
  // A DebugOutput built with an empty sink drops every line.
  if (sink_) sink_(text);
}

void DebugOutput::RuntimeError(int number, std::string_view procedure) const {
  Line(RuntimeErrorText(number, procedure));
}

void DebugOutput::RuntimeError(const std::exception_ptr& fault, std::string_view procedure) const {
  RuntimeError(FaultNumber(fault), procedure);
}

std::string RuntimeErrorText(int number, std::string_view procedure) {
  std::string text = "***  Runtime Error :";
  text += ' ';
  text += std::to_string(number);
  text += " in KELMOS_Cmd   procedure: ";
  text += procedure;
  return text;
}

int FaultNumber(const std::exception_ptr& fault) {
  try {
    // A null pointer rethrows nothing and falls through to 5. Otherwise the first matching catch
    // decides, so a type derived from more than one listed base gets the earlier number.
    if (fault) std::rethrow_exception(fault);
  } catch (const std::out_of_range&) {
    return 9;
  } catch (const std::invalid_argument&) {
    return 13;
  } catch (const std::bad_alloc&) {
    return 7;
  } catch (const std::filesystem::filesystem_error&) {
    return 53;
  } catch (const std::ios_base::failure&) {
    return 75;
  } catch (...) {
    return 5;
  }
  return 5;
}

}  // namespace kelmos
