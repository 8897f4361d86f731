// The entry of benchmarks that show windows: they need a display, the
// application object and a test process's program folder. The command line
// is the benchmark library's.
#pragma once

#include "message_boxes.h"
#include "test_support.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <wx/app.h>
#include <wx/init.h>

// beforeEnd runs after the last benchmark, while the program folder and the
// application are still there (workers to stop, say).
inline int runGuiBenchmarks(int argc, char** argv, const char* name, const std::function<void()>& beforeEnd = {})
{
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        std::fprintf(stderr, "%s needs a display: run it under xvfb-run -a\n", name);
        return 1;
    }
    int wxArgc = 1;
    wxApp::SetInstance(new GuardedApp());
    if (!wxEntryStart(wxArgc, argv) || !wxTheApp->CallOnInit()) return 1;
    initTestProcess();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (beforeEnd) beforeEnd();
    finishTestProcess();
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
