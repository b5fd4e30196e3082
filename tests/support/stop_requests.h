// Tests of one program share its noted stop request: one noted by an earlier
// test (the editors' signal tests) would make every later export, import or
// save give up. Every test of a program that includes this starts without one.
#pragma once

#include <gtest/gtest.h>

#include "platform/process/stop_note.h"

class ForgetStopRequests : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override { stop_note_clear(); }
};
// inline: one listener for the whole program, however many files include it.
inline const bool forget_stop_requests = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ForgetStopRequests);
  return true;
}();
