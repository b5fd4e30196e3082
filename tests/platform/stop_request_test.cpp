// A stop request (SIGHUP, SIGTERM) runs the program's stop hook once, from the
// next key wait, and a wait inside the hook never blocks.
#include <gtest/gtest.h>

#include <csignal>

#include "platform/headless/headless.h"
#include "platform/host.h"

namespace {

int hook_calls = 0;
int hook_signal = 0;
bool waiting_inside_hook = false;
uint16_t taken_inside_hook = 0;

void saving_hook(int signal_number) {
  ++hook_calls;
  hook_signal = signal_number;
  waiting_inside_hook = host_key_waiting();
  taken_inside_hook = host_key_take();
  host_exit(0);
}

class StopRequest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_reset();
    hook_calls = 0;
    hook_signal = 0;
    waiting_inside_hook = false;
    taken_inside_hook = 0;
  }
  void TearDown() override { headless_reset(); }
};

TEST_F(StopRequest, HookRunsOnceAtTheNextKeyWaitAndItsWaitsDoNotBlock) {
  host_set_stop_hook(saving_hook);
  headless_push_key(0x1E61);
  EXPECT_TRUE(host_key_waiting());  // nothing requested yet
  headless_request_stop(SIGTERM);
  try {
    (void)host_key_waiting();  // ends the program: there is no answer to look at
    FAIL() << "the stop hook should have ended the program";
  } catch (const HeadlessExit& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_EQ(hook_calls, 1);
  EXPECT_EQ(hook_signal, SIGTERM);
  // A dialog inside the hook reads Esc at once instead of waiting for a
  // terminal that is gone.
  EXPECT_TRUE(waiting_inside_hook);
  EXPECT_EQ(taken_inside_hook, 0x011B);
}

void asking_forever_hook(int) {
  // Like a yes/no question that ignores Esc: it never gets its answer.
  for (;;) {
    while (!host_key_waiting()) {
    }
    host_key_take();
  }
}

TEST_F(StopRequest, AHookThatKeepsAskingForKeysIsEndedWithTheProgram) {
  host_set_stop_hook(asking_forever_hook);
  headless_request_stop(SIGTERM);
  try {
    (void)host_key_waiting();  // ends the program: there is no answer to look at
    FAIL() << "the program should have ended";
  } catch (const HeadlessExit& e) {
    EXPECT_EQ(e.status, 128 + SIGTERM);
  }
}

TEST_F(StopRequest, WithoutAHookTheProgramEndsWithTheSignalStatus) {
  headless_request_stop(SIGHUP);
  try {
    host_key_take();
    FAIL() << "the program should have ended";
  } catch (const HeadlessExit& e) {
    EXPECT_EQ(e.status, 128 + SIGHUP);
  }
}

TEST_F(StopRequest, TheFirstRequestWins) {
  headless_request_stop(SIGHUP);
  headless_request_stop(SIGTERM);
  try {
    (void)host_key_waiting();  // ends the program: there is no answer to look at
    FAIL() << "the program should have ended";
  } catch (const HeadlessExit& e) {
    EXPECT_EQ(e.status, 128 + SIGHUP);
  }
}

}  // namespace
