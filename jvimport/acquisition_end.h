// The end codes of the acquisition dialogs (their ShowModal result). The task
// mode reads them to decide whether the other instances are told of new data;
// the main window reads the set-up year answer. The close box ends with
// wxID_CANCEL besides these.
#pragma once

namespace AcquisitionEnd {
inline constexpr int Completed = 4;      // the acquisition committed data
// Committed, with records the record check refused left out: the rest of
// their files and the files after them are stored.
inline constexpr int CompletedWithRecordsLeftOut = 8;
inline constexpr int NotCompleted = 16;  // an error, a stop, a cancelled open, nothing new or no data
inline constexpr int YearChosen = 4;     // the set-up year was confirmed: start the set-up
inline constexpr int YearCancelled = 16;
}  // namespace AcquisitionEnd
