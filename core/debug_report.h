// Internal consistency reports. They are silent in use (a debug log line), so
// that callers decide what reaches the user.
#pragma once

void debugReport(const char* function, const char* condition, const char* message = nullptr);
