/*
 * Finds the folder of the predecessor installation to migrate from. It first offers the default
 * folder, then keeps asking for a folder until one holds the predecessor or the user gives up. The
 * asking goes through the chooser set by setPredecessorFolderChooser, or the directory dialog
 * while that is empty.
 */
#include "migration_folder.h"

#include "message_service.h"
#include "migration_model.h"
#include "text_convert.h"

#include <wx/dirdlg.h>

namespace {

const char* const kChooseFolder = "ケルヴォ2005がインストールされているフォルダを選択してください";

std::string chooseInDialog(wxWindow* parent)
{
    wxDirDialog dialog(parent, u8(kChooseFolder), wxString(), wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    // A cancelled dialog gives an empty path, which findPredecessorFolder takes as giving up.
    if (dialog.ShowModal() != wxID_OK) return {};
    return dialog.GetPath().utf8_string();
}

PredecessorFolderChooser& chooser()
{
    // Empty until a chooser is set, so the dialog is used by default.
    static PredecessorFolderChooser c;
    return c;
}

}  // namespace

void setPredecessorFolderChooser(PredecessorFolderChooser c) { chooser() = std::move(c); }

bool findPredecessorFolder(wxWindow* parent, std::string& folder)
{
    const std::string fallback = defaultPredecessorFolder();
    if (holdsPredecessor(fallback)) {
        const Answer answer = askYesNoCancel(
            u8("既定のフォルダ( " + fallback
               + " )にあるケルヴォ2005が見つかりました。\nここからデータを移行しますか？\n"
                 "※他のフォルダにあるケルヴォ2005からデータを移行したい場合は、いいえを選択してください。"));
        // Cancel stops; No falls through to choosing a folder; Yes takes the default.
        if (answer == Answer::Cancel) return false;
        if (answer == Answer::Yes) {
            folder = fallback;
            return true;
        }
    } else if (!askOkCancel(u8("既定のフォルダ( " + fallback + " )にケルヴォ2005が見つかりませんでした。\n" + kChooseFolder))) {
        return false;
    }
    // Ends only on an empty choice or a folder that holds the predecessor; any other folder gets a
    // message and another round.
    for (;;) {
        const std::string chosen = chooser() ? chooser()(parent) : chooseInDialog(parent);
        if (chosen.empty()) return false;
        if (holdsPredecessor(chosen)) {
            folder = chosen;
            return true;
        }
        showMessage(u8(std::string("選択されたフォルダにケルヴォ2005が見つかりませんでした。\n") + kChooseFolder));
    }
}
