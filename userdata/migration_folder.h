// The search for the predecessor product's installation folder: the default
// folder when it holds KVRO.EXE and the user agrees, else a folder the user
// chooses in a directory dialog.
#pragma once

#include <functional>
#include <string>

class wxWindow;

// True with the folder when the user chose a predecessor installation; false
// when the user gave up (the command then ends silently).
bool findPredecessorFolder(wxWindow* parent, std::string& folder);

// The folder dialog: the chosen folder, or an empty text when the user
// cancels. A directory dialog owned by `parent` unless a test put another
// chooser in its place (nullptr restores the dialog).
using PredecessorFolderChooser = std::function<std::string(wxWindow* parent)>;
void setPredecessorFolderChooser(PredecessorFolderChooser chooser);
