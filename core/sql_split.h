// Splitting of the SQL resource archive's scripts into statements.
#pragma once

#include <string>
#include <vector>

// Every ";" ends a statement, whatever surrounds it: there is no notion of
// quotes or comments. Pieces are kept as they are (not trimmed, empty ones
// too); nothing is added after a ";" that ends the text, otherwise the rest
// of the text is the last statement. An empty text gives one empty statement.
std::vector<std::string> splitSqlStatements(const char* text);

// Empty when every piece splitSqlStatements makes of the script is a whole,
// non-empty statement; otherwise a one-line reason with the line number.
// Catches what the naive split gets wrong: semicolons inside literals, quoted
// identifiers and comments, empty statements, and anything after the final
// semicolon.
std::string checkSplitScript(const std::string& text);
