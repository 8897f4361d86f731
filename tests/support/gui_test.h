#pragma once

#include <gtest/gtest.h>

#include <functional>

class wxWindow;

bool guiAvailable();
bool runningUnderCI();

#define REQUIRE_GUI()                                                             \
    do {                                                                          \
        if (!guiAvailable()) {                                                    \
            if (runningUnderCI()) FAIL() << "no display for a GUI test under CI"; \
            GTEST_SKIP() << "no display";                                         \
        }                                                                         \
    } while (0)

// Handles the events that are waiting (a few rounds: handlers post more).
void pumpEvents(int rounds = 3);
// Handles events until `done` holds; false after `seconds`.
bool waitFor(const std::function<bool()>& done, int seconds = 30);

// A key pressed in `at` as the toolkit hands it on: the char hook (seen by
// the window and then its parents up to the dialog), then the key itself to
// `at`, unless a hook kept it.
void pressKey(wxWindow* at, int keyCode);
// One notch of the wheel over `at`, as the toolkit hands it on: down
// (towards the user) for a negative rotation; with Shift held when `shift`.
void turnWheel(wxWindow* at, int rotation, bool shift = false);
