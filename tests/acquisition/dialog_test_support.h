// Helpers of the dialog tests: pressing buttons, reading the file list, a
// JV-Link over the JV data folder that lets a test act while it reads, and a
// database that refuses the commit of a transaction that wrote a table.
#pragma once

#include "jv_test_support.h"
#include "jvlink_holder.h"
#include "jvlink_file.h"
#include "test_support.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/listctrl.h>
#include <wx/stattext.h>

using Rows = std::vector<std::vector<std::string>>;

inline std::string utf8(const wxString& s) { return std::string(s.utf8_str()); }

// A status as set, without the breaks its label wrapped it at.
inline std::string statusText(const wxStaticText* label)
{
    wxString text = label->GetLabel();
    text.Replace("\n", "");
    return utf8(text);
}

// A click, as the button itself would send it.
inline void pressButton(wxWindow* button)
{
    wxCommandEvent event(wxEVT_BUTTON, button->GetId());
    event.SetEventObject(button);
    button->GetEventHandler()->ProcessEvent(event);
}

inline Rows listRows(wxListCtrl* list)
{
    Rows rows;
    for (long i = 0; i < list->GetItemCount(); ++i) {
        std::vector<std::string> row;
        for (int c = 0; c < list->GetColumnCount(); ++c) row.push_back(utf8(list->GetItemText(i, c)));
        rows.push_back(row);
    }
    return rows;
}

inline std::vector<std::string> noticesSeen()
{
    std::vector<std::string> out;
    for (const wxString& n : testMessages().notices) out.push_back(utf8(n));
    return out;
}

// The file-based component, with a hook after every read: the number of
// opens so far, the file named and the answer.
using ReadHook = std::function<void(int opens, const std::string& fileName, int code)>;

class HookedJVLink : public JVLink {
public:
    HookedJVLink(std::unique_ptr<JVLink> inner, ReadHook hook) : inner_(std::move(inner)), hook_(std::move(hook)) {}
    int Init(const std::string& id) override { return inner_->Init(id); }
    int Close() override { return inner_->Close(); }
    int SetUIProperties() override { return inner_->SetUIProperties(); }
    int Open(const std::string& specIds, const std::string& fromTime, int option, int& readCount, int& downloadCount,
             std::string& lastFileTimestamp) override
    {
        ++opens_;
        return inner_->Open(specIds, fromTime, option, readCount, downloadCount, lastFileTimestamp);
    }
    int OpenSpecs(const std::vector<JVSpecFrom>& specs, int option, int& readCount, int& downloadCount,
                  std::string& lastFileTimestamp) override
    {
        ++opens_;
        return inner_->OpenSpecs(specs, option, readCount, downloadCount, lastFileTimestamp);
    }
    int Status() override { return inner_->Status(); }
    int RTOpen(const std::string& spec, const std::string& key) override
    {
        ++opens_;
        return inner_->RTOpen(spec, key);
    }
    int FileDelete(const std::string& name) override { return inner_->FileDelete(name); }
    long long TotalReadFileSize() override { return inner_->TotalReadFileSize(); }
    long long CurrentReadFileSize() override { return inner_->CurrentReadFileSize(); }
    int Skip() override { return inner_->Skip(); }
    int Gets(std::string& record, std::string& fileName) override
    {
        const int code = inner_->Gets(record, fileName);
        if (hook_) hook_(opens_, fileName, code);
        return code;
    }
    JVReadFailure ReadFailure() const override { return inner_->ReadFailure(); }
    int StoredFiles(const std::string& specIds, std::vector<JVFileEntry>& files) override
    {
        return inner_->StoredFiles(specIds, files);
    }
    JVFileEntry CurrentFile() const override { return inner_->CurrentFile(); }
    std::string StoredFilePath(const JVFileEntry& file) const override { return inner_->StoredFilePath(file); }
    int MVPlay(const std::string& key) override { return inner_->MVPlay(key); }
    int MVCheck(const std::string& key) override { return inner_->MVCheck(key); }
    int MVPlayWithType(const std::string& t, const std::string& key) override { return inner_->MVPlayWithType(t, key); }
    int MVCheckWithType(const std::string& t, const std::string& key) override
    {
        return inner_->MVCheckWithType(t, key);
    }

private:
    std::unique_ptr<JVLink> inner_;
    ReadHook hook_;
    int opens_ = 0;
};

// createJVLink hands out a HookedJVLink over `folder` and `plan` while this lives.
class UseHookedJVLink {
public:
    UseHookedJVLink(const std::string& folder, JVFaultPlan& plan, ReadHook hook)
    {
        state() = {folder, &plan, std::move(hook)};
        setJVLinkFactory([]() -> std::unique_ptr<JVLink> {
            return std::make_unique<HookedJVLink>(std::make_unique<FileJVLink>(state().folder, state().plan),
                                                  state().hook);
        });
    }
    ~UseHookedJVLink()
    {
        setJVLinkFactory(nullptr);
        state() = {};
    }

private:
    struct State {
        std::string folder;
        JVFaultPlan* plan = nullptr;
        ReadHook hook;
    };
    static State& state()
    {
        static State s;
        return s;
    }
};

// From now on the JV database refuses to commit a transaction that wrote `table`.
inline void refuseCommitsThatWrite(const std::string& table)
{
    jvExecute({"CREATE EXCEPTION kt_refused 'commit refused for the test'"});
    jvExecute({"CREATE TRIGGER kt_refuse ON TRANSACTION COMMIT AS BEGIN IF (EXISTS(SELECT * FROM " + table +
               " WHERE RDB$RECORD_VERSION=CURRENT_TRANSACTION)) THEN EXCEPTION kt_refused; END"});
}
