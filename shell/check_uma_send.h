// The check-horse menu tells every instance of a change ("CheckUma").
#pragma once

// Makes the check-horse menu send "CheckUma" with the horse code after each
// change. The main window installs it at start.
void installCheckUmaSender();
