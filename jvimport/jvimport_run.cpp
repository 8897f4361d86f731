/*
 * Drives an acquisition machine without a dialog, and supplies a user interface that records every
 * progress report and every question for later inspection. Each question gets a preset answer.
 */
#include "jvimport_run.h"

int runJVImportToEnd(JVImportThreadBase& machine, const std::function<void()>& onStep)
{
    // onStep runs only after steps that leave the machine going, never after the final one.
    while (machine.runStep())
        if (onStep) onStep();
    return machine.step();
}

void JVImportProgressLog::queueProgress(const JVImportProgressState& state)
{
    reports.push_back(state);
    // Every report is kept; echo, when set, sees each one at once as well.
    if (echo) echo(state);
}

JVGoOnAnswer JVImportProgressLog::askToGoOnWithout(const wxString& question)
{
    questions.push_back(question);
    // Every question gets the same preset answer, so a test sets goOnAnswer before the run.
    return goOnAnswer;
}

std::vector<int> JVImportProgressLog::kinds() const
{
    std::vector<int> out;
    out.reserve(reports.size());
    for (const auto& r : reports) out.push_back(r.kind);
    return out;
}

const JVImportProgressState* JVImportProgressLog::last(int kind) const
{
    // Searches from the newest report back, so the latest report of the kind wins.
    for (auto it = reports.rbegin(); it != reports.rend(); ++it)
        if (it->kind == kind) return &*it;
    return nullptr;
}

std::string describeJVImportProgress(const JVImportProgressState& s)
{
    std::string line = std::to_string(s.kind);
    if (!s.fileName.empty())
        line += " " + std::string(s.fileName.utf8_str()) + " (" + std::to_string(s.fileNumber) + "/"
                + std::to_string(s.readCount) + ", " + std::to_string(s.fileBytesRead) + "/"
                + std::to_string(s.fileSize) + "B)";
    if (s.code != 0) line += " code " + std::to_string(s.code);
    if (!s.message.empty()) line += " " + std::string(s.message.utf8_str());
    if (!s.detail.empty()) line += " [" + std::string(s.detail.utf8_str()) + "]";
    // The component's error text is added only for Error reports with a code below -2.
    if (s.kind == JVImportKind::Error && s.code < -2) line += " " + std::string(jvErrorText(s.code).utf8_str());
    // One line, whatever lines the texts of a box have.
    std::string out;
    // Each newline becomes one space; when the three-byte indent follows it, the indent is dropped
    // too.
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != '\n') {
            out += line[i];
            continue;
        }
        out += ' ';
        if (line.compare(i + 1, 3, "\xE3\x80\x80") == 0) i += 3;  // the ideographic space of an indented line
    }
    return out;
}
