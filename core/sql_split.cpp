/*
 * Splits a script on every semicolon, and checks beforehand that this naive split gives whole
 * statements. checkSplitScript walks the text once with a state machine over code, '...' literals,
 * "..." identifiers and both comment forms, counting lines as it goes. It returns at the first
 * problem found.
 */
#include "sql_split.h"

#include <cstring>

std::vector<std::string> splitSqlStatements(const char* text)
{
    std::vector<std::string> result;
    const char* start = text;
    const char* semicolon = std::strchr(start, ';');
    if (!semicolon) {
        result.emplace_back(text);
        return result;
    }
    while (semicolon) {
        result.emplace_back(start, semicolon);
        start = semicolon + 1;
        // A final semicolon adds no empty piece: "a;" gives "a", while "a;;" gives "a" and one
        // empty piece.
        if (*start == '\0')
            return result;
        semicolon = std::strchr(start, ';');
    }
    result.emplace_back(start);
    return result;
}

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

std::string atLine(int line, const std::string& what)
{
    return "line " + std::to_string(line) + ": " + what;
}

} // namespace

std::string checkSplitScript(const std::string& text)
{
    enum class State { Code, Literal, Identifier, LineComment, BlockComment };
    State state = State::Code;
    int line = 1;
    int openedAt = 1;           // line where the current literal or comment began
    bool pieceHasCode = false;  // the current piece holds more than blanks and comments
    bool pieceHasComment = false;
    bool afterSemicolon = false;
    int lastSemicolonLine = 0;

    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text[i];
        const char next = i + 1 < n ? text[i + 1] : '\0';
        // The splitter takes a C string, so any text after a zero byte would never reach it.
        if (c == '\0')
            return atLine(line, "zero byte (the statement would end there)");
        switch (state) {
        case State::Code:
            if (c == ';') {
                // Only blanks and comments since the last semicolon or the start: "a;;" fails at
                // the second one.
                if (!pieceHasCode)
                    return atLine(line, "empty statement");
                pieceHasCode = pieceHasComment = false;
                afterSemicolon = true;
                lastSemicolonLine = line;
            } else if (c == '\'') {
                state = State::Literal;
                openedAt = line;
                pieceHasCode = true;
            } else if (c == '"') {
                state = State::Identifier;
                openedAt = line;
                pieceHasCode = true;
            } else if (c == '-' && next == '-') {
                state = State::LineComment;
                pieceHasComment = true;
                ++i;
            } else if (c == '/' && next == '*') {
                state = State::BlockComment;
                openedAt = line;
                pieceHasComment = true;
                ++i;
            } else if (!isBlank(c)) {
                pieceHasCode = true;
            }
            break;
        case State::Literal:
            // A doubled quote stays inside the literal: it is the quote's escape.
            if (c == ';')
                return atLine(line, "semicolon inside a '...' literal");
            if (c == '\'') {
                if (next == '\'')
                    ++i;
                else
                    state = State::Code;
            }
            break;
        case State::Identifier:
            if (c == ';')
                return atLine(line, "semicolon inside a \"...\" identifier");
            if (c == '"') {
                if (next == '"')
                    ++i;
                else
                    state = State::Code;
            }
            break;
        case State::LineComment:
            if (c == ';')
                return atLine(line, "semicolon inside a -- comment");
            if (c == '\n')
                state = State::Code;
            break;
        case State::BlockComment:
            if (c == ';')
                return atLine(line, "semicolon inside a /* */ comment");
            if (c == '*' && next == '/') {
                state = State::Code;
                ++i;
            }
            break;
        }
        // Counted after the switch, so newlines inside literals and comments count too.
        if (c == '\n')
            ++line;
    }

    switch (state) {
    case State::Literal:
        return atLine(openedAt, "unterminated '...' literal");
    case State::Identifier:
        return atLine(openedAt, "unterminated \"...\" identifier");
    case State::BlockComment:
        return atLine(openedAt, "unterminated /* */ comment");
    case State::Code:
    case State::LineComment:
        break;
    }
    // A trailing statement without a semicolon becomes the split's last piece, which is whole.
    if (pieceHasCode)
        return {};
    // No code and no semicolon: an empty text, or blanks and comments only.
    if (!afterSemicolon)
        return "empty script: it holds no statement";
    // The text holds a semicolon here, so it isn't empty; one that ends the text leaves no last
    // piece.
    if (text.back() == ';')
        return {};
    // A line comment still open at the end lands here as well, since it counts as a comment rather
    // than an error.
    if (pieceHasComment)
        return atLine(lastSemicolonLine,
                      "only a comment after the last semicolon (an empty statement)");
    return atLine(lastSemicolonLine, "white space after the last semicolon (an empty statement)");
}
