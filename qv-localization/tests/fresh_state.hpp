#pragma once
// The framework's process-wide state as a new process finds it, so that a test gives the same
// result whether it runs in a process of its own or after others in one process.

#include <cstdlib>

#include <gtest/gtest.h>

#include <qv_localization/locale.hpp>
#include <qv_localization/seams.hpp>

namespace qv_localization_test {

// Nothing cached, nothing decided, nothing detected; none of the variables that detection and
// the doubled switch read is set.
inline void fresh() {
    for (const char* name : {"QV_LOCALE", "QV_DOUBLE_TEXT", "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        ::unsetenv(name);
    }
    qv_localization::LOCALE.store(0);
    qv_localization::DOUBLED.store(3);
    qv_localization::seams::forget_detected_locale();
}

class FreshState : public ::testing::Test {
protected:
    void SetUp() override { fresh(); }
};

}  // namespace qv_localization_test
