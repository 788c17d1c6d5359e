// The program's sub-commands and what they share: the outcome they report to
// the entry, the usage text, and writing to standard output.
//
// Every sub-command answers success or one failure message; the entry prints
// the message after "tarnolite-cli: " on standard error and exits with 1. A
// reader that closes standard output early is not a failure: whatever is
// being written when the pipe breaks, the process ends silently with 0.
#pragma once

#include <expected>
#include <span>
#include <string>
#include <string_view>

namespace tarnolite_cli {

using Outcome = std::expected<void, std::string>;
using Args = std::span<const std::string>;

inline constexpr std::string_view PROGRAM = "tarnolite-cli";

// The usage text with the readable and writable extension lists; it ends
// with a line break.
std::string usage();

// Ends the process after a failed write of a result: quietly with 0 when the
// reader closed the pipe, else with 1 after "can't write to stdout: {}".
[[noreturn]] void stdout_failed(int error);

// Writes all of `text` to standard output; the error number of a failed
// write, 0 on success.
[[nodiscard]] int write_stdout(std::string_view text);

// Writes a result; a failed write goes to `stdout_failed`.
void print(std::string_view text);

// Writes one line of a running sub-command (`run`, the `mcp` loop). A closed
// pipe ends the process quietly with 0; any other write error is the
// sub-command's failure, worded as the system words it.
[[nodiscard]] Outcome print_line(std::string_view text);

// The system's wording of an error number.
std::string error_text(int error);

// The whole program over its arguments (program name dropped): the exit code.
int main(Args args);

Outcome mcp(Args args);
Outcome run(Args args);
Outcome convert(Args args);
Outcome info(Args args);
Outcome commands(Args args);

}  // namespace tarnolite_cli
