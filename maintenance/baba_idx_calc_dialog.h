// The track-index calculation "馬場指数計算" of one meeting day at one
// course: modeless, several at once, destroyed when closed. Its figures come
// from BabaIdxCalcModel; the dialog shows them and forwards the commands.
// Its labels of the stored values follow every save of the track-index
// table ("BabaIdxCalc").
#pragma once

#include "baba_idx_calc_model.h"
#include "ipc.h"

#include <vector>

#include <wx/dialog.h>

class MDIParentEx;
class wxButton;
class wxChoice;
class wxFlexGridSizer;
class wxScrolledWindow;
class wxSizerItem;
class wxSpinCtrlDouble;
class wxSpinDoubleEvent;
class wxStaticText;

enum BabaIdxCalcId {
    ID_BabaIdxUpdate = 400,
    ID_BabaIdxInit = 401,
    ID_BabaIdxRead = 402,
    ID_BabaIdxSave = 5100,
};

class BabaIdxCalcDialog : public wxDialog, public IPCEventHandler {
public:
    BabaIdxCalcDialog(MDIParentEx* parent, const IBPP::Date& kaisaibi, const std::string& course);
    ~BabaIdxCalcDialog() override;

    void OnIPCEvent(const wxString& item, const void* data, size_t size, wxIPCFormat format) override;

    const BabaIdxCalcModel& Model() const { return model_; }
    // The controls of race row i.
    wxSpinCtrlDouble* ValueControl(size_t i) const { return values_.at(i); }
    wxChoice* ChoiceControl(size_t i) const { return choices_.at(i); }
    wxStaticText* KindText(size_t i) const { return kindTexts_.at(i); }
    wxStaticText* NameText(size_t i) const { return nameTexts_.at(i); }
    wxButton* VideoButton(size_t i) const { return videoButtons_.at(i); }
    // The cell texts of race row i in column order ("R" to "クラス"); R's
    // stands beside the scrolled rows, the others in them.
    const std::vector<wxStaticText*>& RowTexts(size_t i) const { return rowTexts_.at(i); }
    wxSpinCtrlDouble* SibaTotal() const { return sibaTotal_; }
    wxSpinCtrlDouble* DirtTotal() const { return dirtTotal_; }
    wxStaticText* StatusLabel() const { return status_; }
    wxStaticText* ProvisionalLabel() const { return provisional_; }
    wxStaticText* SibaLabel() const { return sibaStored_; }
    wxStaticText* DirtLabel() const { return dirtStored_; }
    wxButton* SaveButton() const { return save_; }
    // The panel of every control.
    wxWindow* Panel() const;
    // The panel of the race rows on it, which scrolls when the screen has no
    // room for them all: the commands below stay in view.
    wxScrolledWindow* RowsPanel() const { return rows_; }
    // The strip of headings above the rows, the headings in it, and the strip
    // of race numbers beside the rows (the numbers are RowTexts(i)[0]).
    wxWindow* HeadStrip() const { return headStrip_; }
    const std::vector<wxStaticText*>& Headings() const { return headings_; }
    wxWindow* NumberStrip() const { return numberStrip_; }
    // A fit after the dialog was painted found its content as it was: the
    // toolkit has settled the sizes of the controls.
    bool Settled() const { return settled_; }

    // The commands of the buttons (also for tests).
    void UpdateRecord();
    void Initialise();
    void ReadStored();
    // True when saved (the dialog then closes).
    bool Save();

private:
    // The race list: the scrolled rows with the headings and race numbers beside them.
    wxSizer* BuildTable(wxWindow* panel, double scale);
    // Each heading as wide as its column, each race number as high as its row.
    void AlignFrozenParts();
    // The headings and race numbers slide to the rows' scrolled place.
    void FollowRows();
    void FitToContent();
    // The race rows' values and the two totals.
    std::vector<wxSpinCtrlDouble*> ValueBoxes() const;
    // Fits the dialog to its content once the pending events are handled;
    // `painted`: the panel has been painted since.
    void ScheduleRefit(bool painted);
    void ShowValues();
    void ShowTotals();
    void ShowStoredLabels();
    void OnButton(wxCommandEvent& event);
    void OnClose(wxCloseEvent& event);

    MDIParentEx* mainWindow_;
    int valueWidth_ = 0;  // a value box's designed width
    BabaIdxCalcModel model_;
    wxScrolledWindow* rows_ = nullptr;
    wxFlexGridSizer* rowGrid_ = nullptr;
    wxWindow* headStrip_ = nullptr;  // shows a part of headRow_
    wxWindow* headRow_ = nullptr;
    wxWindow* numberStrip_ = nullptr;  // shows a part of numberColumn_
    wxWindow* numberColumn_ = nullptr;
    wxFlexGridSizer* numberGrid_ = nullptr;
    wxSizerItem* headEnd_ = nullptr;    // beside the rows' vertical scroll bar
    wxSizerItem* numberEnd_ = nullptr;  // beside their horizontal one
    wxStaticText* corner_ = nullptr;
    std::vector<wxStaticText*> headings_;
    std::vector<wxSizerItem*> headingSpacers_;
    std::vector<wxSpinCtrlDouble*> values_;
    std::vector<wxChoice*> choices_;
    std::vector<wxStaticText*> kindTexts_, nameTexts_;
    std::vector<std::vector<wxStaticText*>> rowTexts_;
    std::vector<wxButton*> videoButtons_;
    wxSpinCtrlDouble* sibaTotal_ = nullptr;
    wxSpinCtrlDouble* dirtTotal_ = nullptr;
    wxStaticText* status_ = nullptr;
    wxStaticText* provisional_ = nullptr;
    wxStaticText* sibaStored_ = nullptr;
    wxStaticText* dirtStored_ = nullptr;
    wxButton* save_ = nullptr;
    bool refitPending_ = false;
    bool painted_ = false;
    bool settled_ = false;    // a fit after painting found the content unchanged
    wxSize fitContent_;       // the content size of the last fit
};

// Builds and shows the dialog (modeless); it destroys itself when closed.
BabaIdxCalcDialog* showBabaIdxCalcDialog(MDIParentEx* parent, const IBPP::Date& kaisaibi, const std::string& course);
