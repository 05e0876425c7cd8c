#pragma once

// The failures that a step of a test reports, kept from the test and handed to it instead: for the
// tests of the suite's own helpers, which check that a helper fails its test, and how.
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TestSupport {

struct ReportedFailure {
    bool fatal = false;
    std::string file;
    int line = 0;
    std::string message;
};

// Runs the step (on this thread) and gives the failures it reported, which do not count against the
// test that ran it.
inline std::vector<ReportedFailure> failuresReportedBy(const std::function<void()>& step) {
    testing::TestPartResultArray results;
    {
        const testing::ScopedFakeTestPartResultReporter reporter(
            testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
        step();
    }
    std::vector<ReportedFailure> failures;
    for (int i = 0; i < results.size(); ++i) {
        const testing::TestPartResult& result = results.GetTestPartResult(i);
        if (result.failed()) {
            failures.push_back({result.fatally_failed(), result.file_name() ? result.file_name() : "",
                                result.line_number(), result.message()});
        }
    }
    return failures;
}

// Checks that a wait ran out as the suite's waits do: it says so (returns false) and fails its test
// once, not fatally, at the caller's line in callerFile, naming what it waited for.
inline void expectRunsOut(const char* helper, const std::function<bool()>& wait, const std::string& waitedFor,
                          const char* callerFile) {
    bool held = true;
    const std::vector<ReportedFailure> failures = failuresReportedBy([&] { held = wait(); });
    EXPECT_FALSE(held) << helper << " said its condition held";
    ASSERT_EQ(failures.size(), 1u) << helper << " ran out with no failure, or with more than one";
    EXPECT_FALSE(failures[0].fatal) << helper;
    EXPECT_EQ(failures[0].file, callerFile) << helper << " failed elsewhere than at its caller's line";
    EXPECT_NE(failures[0].message.find(waitedFor), std::string::npos)
        << helper << " did not name what it waited for (" << waitedFor << "): " << failures[0].message;
}

// Checks that a wait whose condition came says so and fails nothing.
inline void expectHolds(const char* helper, const std::function<bool()>& wait) {
    bool held = false;
    EXPECT_TRUE(failuresReportedBy([&] { held = wait(); }).empty()) << helper << " failed its test";
    EXPECT_TRUE(held) << helper << " said its condition never held";
}

} // namespace TestSupport
