// The progress window of the database optimisation: the status line, the
// run's steps in the program's words, the engine's own output folded away
// under "詳細", and one button (キャンセル, then 終了). Its model runs on
// the ticks of a 2 ms one-shot timer, each a short slice of steps, so the
// window stays live.
#pragma once

#include "db_optimise_model.h"

#include <functional>

#include <wx/dialog.h>
#include <wx/timer.h>

class wxButton;
class wxCollapsiblePane;
class wxStaticText;
class wxTextCtrl;

// A one-shot timer that runs `step` on each tick and re-arms itself while
// the step says to go on.
class StepTimer : public wxTimer {
public:
    StepTimer(std::function<bool()> step, int delayMs) : step_(std::move(step)), delayMs_(delayMs) {}
    void start() { StartOnce(delayMs_); }
    void Notify() override
    {
        if (step_()) StartOnce(delayMs_);
    }

private:
    std::function<bool()> step_;
    int delayMs_;
};

class DbOptimiseDialog : public wxDialog {
public:
    // Builds the window and starts the first database; a failure on the way
    // has been shown and leaves the dialog closable.
    explicit DbOptimiseDialog(wxWindow* parent);
    ~DbOptimiseDialog() override;

    // Set on every failure and when all three databases are done: the
    // button then closes the dialog.
    bool closable() const { return closable_; }
    // One tick of the step machine; false when the run has ended.
    bool step();

    // For the tests.
    DbOptimiseModel& model() { return model_; }
    wxStaticText* statusLabel() const { return status_; }
    wxTextCtrl* stepsControl() const { return steps_; }
    wxTextCtrl* logControl() const { return log_; }
    wxCollapsiblePane* details() const { return details_; }
    wxButton* button() const { return button_; }
    void pressButton();

private:
    void handle(OptimiseStep result);
    void showModel();
    void endDialog();

    DbOptimiseModel model_;
    StepTimer timer_;
    wxStaticText* status_ = nullptr;
    wxTextCtrl* steps_ = nullptr;
    wxCollapsiblePane* details_ = nullptr;
    wxTextCtrl* log_ = nullptr;
    wxButton* button_ = nullptr;
    size_t shownLines_ = 0;
    size_t shownSteps_ = 0;
    bool closable_ = false;
};

// Command 35 of the main window: refuses on the server road and while an
// acquisition runs, asks, then runs the optimisation in its dialog.
void showDbOptimiseDialog(wxWindow* parent);
