// Process-wide set-up of the embedded Firebird engine.
#pragma once

#include <string>

// Points the engine at the private root (Classic mode, so that several
// processes can open the same files) and at the lock folder of the program
// folder. Must run before the first Firebird call; later calls do nothing.
void setupFirebirdEnvironment();
// The lock folder every process of this program folder shares.
std::string dbLockFolder();
// Gives every file of the lock folder the disk space of its whole length.
// The engine maps them and touches their pages as it goes: a page that the
// file system cannot give then kills the process (SIGBUS) where a failed
// write would only fail a call. False when the file system has no room.
bool reserveDbLockFiles();

// The database account. The password comes from ISC_PASSWORD, else the
// shipped default; it is never logged or shown.
const char* dbUserName();
std::string dbPassword();
// KVRO_TARLY_DB_SERVER names a Firebird server to open the files on; empty
// for local (embedded) access.
std::string dbServerName();
