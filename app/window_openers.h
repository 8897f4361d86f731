// Registers the openers of every window library (the one place where they
// meet): a window reaches another library's windows only through them.
#pragma once

void registerWindowOpeners();
