// Insert script of the JV code tables, generated from the jvcodes CSV files.
#pragma once

#include <string>
#include <vector>

using CsvRows = std::vector<std::vector<std::string>>;

// RFC 4180: comma separated, fields in double quotes may hold commas, line
// breaks and doubled quotes; CRLF or LF line ends; a last line end is
// optional. Throws std::runtime_error with the line number on malformed input.
CsvRows parseCsv(const std::string& text);

// A SQL text literal. A ';' is never written literally (the schema loader
// splits on every one), it becomes ASCII_CHAR(59) joined with "||".
std::string sqlTextLiteral(const std::string& value);

// INSERT statements for the rows of one table; the CSV header names the
// columns. integerColumn(name) tells which columns take bare integers.
// Statements end with ";" and are separated by line ends.
std::string tableInserts(const std::string& table, const CsvRows& rows,
                         bool (*integerColumn)(const std::string& table, const std::string& column));

// The 23 code tables in loading order.
const std::vector<std::string>& codeTableNames();
bool isCodeTableIntegerColumn(const std::string& table, const std::string& column);

// The whole script: every code table's "<table>.csv" in dir. Throws
// std::runtime_error naming the file on any problem.
std::string codeTableInsertScript(const std::string& dir);
