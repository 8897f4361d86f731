// The acquisition dialogs lay themselves out: at the screen's scale, in the
// 9-point and in the 12-point interface font, with the widest texts of a run in
// place, no text or button is smaller than it needs, none reaches out of the
// window and no two controls overlap.
//
// With KT_SHOT_DIR set, each dialog's client area is also saved there as
// <dialog>.png and <dialog>_large.png.
#include "dialog_test_support.h"
#include "gui_test.h"
#include "jvimport_dialog.h"
#include "jvsokuhou_dialog.h"
#include "layout_check.h"
#include "setup_year_dialog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include <wx/app.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>
#include <wx/tooltip.h>
#include <wx/utils.h>

namespace {

// The client area as the screen shows it, as a PNG.
void saveShot(wxDialog& dialog, const std::string& path)
{
    dialog.Raise();
    dialog.Refresh();
    for (int i = 0; i < 50; ++i) {  // the server draws when the loop runs
        dialog.Update();
        wxTheApp->Yield();
        wxMilliSleep(20);
    }
    const wxSize size = dialog.GetClientSize();
    wxBitmap bitmap(size);
    {
        wxMemoryDC memory(bitmap);
        wxClientDC client(&dialog);
        memory.Blit(wxPoint(), size, &client, wxPoint());
    }
    if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
    EXPECT_TRUE(bitmap.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_PNG)) << path;
}

// The dialogs with their reports open to the test.
class ImportDialog : public JVImportDialog {
public:
    using JVImportDialog::JVImportDialog;
    using JVImportDialog::showProgress;
};

class SokuhouDialog : public JVSokuhouDialog {
public:
    using JVSokuhouDialog::JVSokuhouDialog;
    using JVSokuhouDialog::showProgress;
};

class DialogLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        freshJVDatabase();
        testMessages().clear();
        // Everything set up, the update finds nothing new.
        jvExecute("UPDATE jvsetup SET state=2", {});
        jvExecute("UPDATE jvupdate SET fromtime=?", {"20300101000000"});
    }

    // Runs the dialog modally; once it is idle (an acquisition's run ended),
    // `widen` puts the widest texts in place, the dialog is shot and checked.
    void look(wxDialog& dialog, JVAcquisitionDialog* run, const std::string& name, bool large,
              const std::function<void()>& widen)
    {
        SCOPED_TRACE(name + (large ? " large" : ""));
        const auto check = [&] {
            widen();
            if (const char* dir = std::getenv("KT_SHOT_DIR"))
                saveShot(dialog, std::string(dir) + "/" + name + (large ? "_large" : "") + ".png");
            const std::vector<std::string> faults = layoutFaults(&dialog);
            EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
            dialog.EndModal(wxID_CANCEL);
        };
        bool checked = false;
        const auto once = [&] {
            checked = true;
            check();
        };
        if (run) run->setFinishedHandler([&] { dialog.CallAfter(once); });
        else dialog.CallAfter(once);
        dialog.ShowModal();
        EXPECT_TRUE(checked);
    }

    JVDataFolder folder;
    JVFaultPlan plan;
};

TEST_F(DialogLayoutTest, NothingIsClippedOrOverlapsAtThisScaleInEitherFont)
{
    REQUIRE_GUI();
    UseFileJVLink use(folder.path(), plan);
    for (const bool large : {false, true}) {
        {
            ImportDialog dlg(true, 1986, large);
            look(dlg, &dlg, "jvimport_dialog", large, [&] {
                JVImportProgressState s(JVImportKind::FileStarted);
                s.fileName = "SLOP_HC1_20261219_20261220.jvd";
                s.fileNumber = 12;
                s.readCount = 345;
                s.totalSize = s.totalReadKB = 200;
                s.fileSize = s.fileBytesRead = 1000;
                dlg.showProgress(s);  // 100.0%, the widest percentage
                s.kind = JVImportKind::FileDone;
                dlg.showProgress(s);
            });
        }
        {
            // The end of a run that left records out and altered fields.
            ImportDialog dlg(true, 1986, large);
            look(dlg, &dlg, "jvimport_dialog_records_left_out", large, [&] {
                JVImportProgressState s(JVImportKind::RecordFault);
                s.recordLeftOut = true;
                s.recordNumber = 9999;
                dlg.showProgress(s);
                s.recordLeftOut = false;
                dlg.showProgress(s);
                s.kind = JVImportKind::Completed;
                s.message = wxString::FromUTF8("データの取得が完了しました。");
                s.recordsLeftOut = s.fieldsAltered = 9999;
                dlg.showProgress(s);
                dlg.Layout();
            });
        }
        {
            // The real-time open fails: the window stays with its error.
            plan.clear();
            ASSERT_TRUE(plan.parse("rtopen:0B14=-502"));
            SokuhouDialog dlg(JVSokuhouJobs{{"0B14", "20230101"}}, large);
            look(dlg, &dlg, "jvsokuhou_dialog", large, [&] {
                JVImportProgressState s(JVImportKind::Reading);
                s.message = sokuhouNoDataMessage("0B14");  // the widest status of the job
                dlg.showProgress(s);
            });
        }
        {
            SetupYearDialog dlg(nullptr, 2024, large);
            look(dlg, nullptr, "setup_year_dialog", large, [] {});
        }
    }
}

// A status longer than the window (a deep folder in a message) wraps within
// the width the layout gave it and reads whole; the window grows by its
// lines, and the controls below keep their room. The import window also
// lists it whole.
TEST_F(DialogLayoutTest, ALongStatusWrapsAndReadsWhole)
{
    REQUIRE_GUI();
    UseFileJVLink use(folder.path(), plan);
    wxString deep = "/home/kvro";
    for (int i = 0; i < 12; ++i) deep += wxString::FromUTF8("/フォルダー") + wxString::Format("%02d", i);
    const wxString message = wxString::Format(
        wxString::FromUTF8("JVデータフォルダー「%s」がないか、フォルダーでないか、読み込めません。"), deep);
    const auto report = [&](JVAcquisitionDialog& dialog, wxStaticText* status, const std::string& name, bool large,
                            const std::function<void()>& show) {
        const auto check = [&] {
            const wxSize before = dialog.GetClientSize();
            const int width = status->GetSize().x;
            show();
            dialog.Layout();
            const wxArrayString lines = wxSplit(status->GetLabel(), '\n', '\0');
            EXPECT_GT(lines.size(), 1u);
            wxString joined = status->GetLabel();
            joined.Replace("\n", "");
            EXPECT_EQ(joined, message);
            wxClientDC dc(status);
            dc.SetFont(status->GetFont());
            for (const wxString& line : lines) EXPECT_LE(dc.GetTextExtent(line).x, width) << line.utf8_string();
            EXPECT_EQ(status->GetSize().x, width);
            EXPECT_GE(status->GetSize().y, status->GetBestSize().y);
            EXPECT_EQ(dialog.GetClientSize().x, before.x);
            EXPECT_GT(dialog.GetClientSize().y, before.y);
            EXPECT_TRUE(wxRect(dialog.GetClientSize()).Contains(status->GetRect()));
            for (const std::string& fault : layoutFaults(&dialog)) ADD_FAILURE() << fault;
            if (const char* dir = std::getenv("KT_SHOT_DIR"))
                saveShot(dialog, std::string(dir) + "/" + name + "_long_status"
                                     + (large ? "_large" : "") + ".png");
            dialog.EndModal(wxID_CANCEL);
        };
        bool checked = false;
        dialog.setFinishedHandler([&] {
            dialog.CallAfter([&] {
                checked = true;
                check();
            });
        });
        dialog.ShowModal();
        EXPECT_TRUE(checked);
    };
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large" : "normal");
        {
            ImportDialog dlg(true, 1986, large);
            report(dlg, dlg.statusLabel(), "jvimport_dialog", large, [&] {
                JVImportProgressState s(JVImportKind::Error);
                s.message = message;
                dlg.showProgress(s);
                bool listed = false;
                for (long row = 0; row < dlg.fileList()->GetItemCount(); ++row)
                    listed = listed || dlg.fileList()->GetItemText(row) == message;
                EXPECT_TRUE(listed);
            });
        }
        {
            plan.clear();
            ASSERT_TRUE(plan.parse("rtopen:0B14=-502"));
            SokuhouDialog dlg(JVSokuhouJobs{{"0B14", "20230101"}}, large);
            report(dlg, dlg.statusLabel(), "jvsokuhou_dialog", large, [&] {
                JVImportProgressState s(JVImportKind::Reading);
                s.message = message;
                dlg.showProgress(s);
            });
        }
    }
}

}  // namespace
