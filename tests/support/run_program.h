// Runs one of the built programs as a process in a scratch directory and
// collects its exit status, standard output and standard error.
#pragma once

#include <cstdlib>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

// `text` as one shell word.
inline std::string shell_quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) {
    if (c == '\'') {
      out += "'\\''";
    } else {
      out += c;
    }
  }
  return out + "'";
}

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `program` with `args` in `work`. `limits` are shell commands run just
// before it in the same shell (a file size limit, an environment variable);
// `input` is its standard input (empty: an empty file); `as_user` a command
// (setpriv) that runs it as another user.
inline Outcome run_program(const std::string& program, const TempDir& work, const std::vector<std::string>& args,
                           const std::string& limits = "", const std::string& input = "",
                           const std::string& as_user = "") {
  TempDir capture;
  write_text(capture.at("in"), input);
  // Another user must be able to write its outputs there.
  std::filesystem::permissions(capture.path(), std::filesystem::perms::all);
  std::filesystem::permissions(capture.at("in"), std::filesystem::perms::all);
  std::string command = "cd " + shell_quoted(work.path().string()) + " && (" + limits + " exec " + as_user + " " +
                        shell_quoted(program);
  for (const std::string& arg : args) command += " " + shell_quoted(arg);
  command += " <" + shell_quoted(capture.at("in")) + " >" + shell_quoted(capture.at("out")) + " 2>" +
             shell_quoted(capture.at("err")) + "); echo $? >" + shell_quoted(capture.at("status"));
  if (std::system(command.c_str()) != 0) ADD_FAILURE() << "shell failed: " << command;
  Outcome outcome;
  outcome.status = std::atoi(read_text(capture.at("status")).c_str());
  outcome.out = read_text(capture.at("out"));
  outcome.err = read_text(capture.at("err"));
  return outcome;
}
