#pragma once

#include <gtest/gtest.h>

bool guiAvailable();
bool runningUnderCI();

#define REQUIRE_GUI()                                                             \
    do {                                                                          \
        if (!guiAvailable()) {                                                    \
            if (runningUnderCI()) FAIL() << "no display for a GUI test under CI"; \
            GTEST_SKIP() << "no display";                                         \
        }                                                                         \
    } while (0)
