// The window of a "--jvsokuhou" task: runs the real-time acquisition of a
// job list and ends by itself.
//
// ShowModal returns
//   AcquisitionEnd::Completed     when any job committed data (also when the
//                                 user closes the window after an error or with
//                                 the button, once a job committed)
//   AcquisitionEnd::NotCompleted  when no job had data, or there was nothing to
//                                 fetch (an empty list, or a day of odds without a
//                                 race left): the window is then not shown, a box
//                                 says so
//   wxID_CANCEL                   when the user closes it before any job
//                                 committed, also after an error (the error stays
//                                 on screen with its box); cancelledByPerson()
//                                 tells the cancel of a run from the close
//                                 after an error
#pragma once

#include "jvimport_dialog.h"
#include "jvsokuhou_thread.h"

class JVSokuhouDialog : public JVAcquisitionDialog {
public:
    // The list as the command line gave it; a single "0B30" job for a day
    // is widened to that day's races (expandSokuhouJobs).
    explicit JVSokuhouDialog(const JVSokuhouJobs& jobs, bool largeFont = false);

    int ShowModal() override;
    int endCode() const override;

    // Whether the person closed the window while the run still went on.
    bool cancelledByPerson() const { return cancelled_; }
    // The records the record check left out of the committed jobs, and where.
    int recordsLeftOut() const { return leftOut_; }
    const wxString& leftOutPlaces() const { return leftOutPlaces_; }

    // For the tests.
    wxStaticText* statusLabel() const { return status_; }
    wxButton* cancelButton() const { return cancel_; }
    const JVSokuhouJobs& jobs() const { return jobs_; }

protected:
    void showProgress(const JVImportProgressState& state) override;
    void onRunEnded() override;

private:
    void closeByPerson();

    wxStaticText* status_;
    wxButton* cancel_;
    JVSokuhouJobs jobs_;
    wxString notice_;  // shown instead of a run: nothing to fetch, or the races could not be read
    int noticeCode_ = AcquisitionEnd::NotCompleted;
    bool anyCommitted_ = false;
    bool cancelled_ = false;
    int leftOut_ = 0;
    wxString leftOutPlaces_;
    JVImportProgressState error_{JVImportKind::Error};
};
