// Opening, creating and upgrading the three databases at start, and the
// jobs of the start-up that work on database files.
#pragma once

#include "ibpp.h"

#include <string>
#include <vector>

// Each returns true when its database is ready; on failure it has shown the
// database library's text (empty caption) and the start must end.
bool openOrCreateJVDb();
bool openOrCreateVuxDb();
bool openOrCreateUserDb();

// Fill a newly created database from SQLRESOURCE. They throw (IBPP::Exception,
// ZipError or std::runtime_error) when anything fails.
void initDbSchema(IBPP::Database db);
void initVUXDbSchema(IBPP::Database db);
void initUserDbSchema(IBPP::Database db);

void ensureGradeCodeL(IBPP::Database db);
// Gives a JV database made before the horse search's narrow table that table,
// filled from uma, and the trigger that keeps it in step; nothing when the
// trigger is there.
void ensureUmaSearch(IBPP::Database db);
// The record of the stored files an acquisition read, in a database made
// before it was kept or before it kept their sizes; the specs that had read
// files then are marked to take them as read at their next run.
void ensureJVFileLedger(IBPP::Database db);
// The steps of the user-database upgrade that this file still needs; runs
// them and returns how many ran.
int upgradeUserDb();

bool isSetupFinished();

// Deletes a database file: through the server on the server road (the file
// is its account's), else in the folder. False when it failed.
bool removeDatabaseFile(const std::string& path);

// The "--extractdb" job.
bool extractJVDbArchive();

// The SQL resource archive in use, or an empty text when there is none.
std::string sqlResourcePath();

// Removes what a creation killed part-way left in the database folder
// (<file>.creating.<pid> of a process that is gone); returns how many.
int removeCreationLeftovers();
