#pragma once

#include <gtest/gtest.h>

#include <string>

// What `action` wrote to the debugger output (stderr) and to stdout.
struct CapturedOutput {
    std::string log;
    std::string out;
};

template <class Action> CapturedOutput Capture(Action&& action)
{
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    action();
    CapturedOutput captured;
    captured.out = testing::internal::GetCapturedStdout();
    captured.log = testing::internal::GetCapturedStderr();
    return captured;
}
