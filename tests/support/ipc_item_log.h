// Records the inter-process items this instance receives (tests that link
// the shell).
#pragma once

#include "ipc.h"

#include <string>
#include <utility>
#include <vector>

class ItemLog : public IPCEventHandler {
public:
    ItemLog() { registerIPCEventHandler(this); }
    ~ItemLog() { unregisterIPCEventHandler(this); }
    void OnIPCEvent(const wxString& item, const void* data, size_t size, wxIPCFormat) override
    {
        items.emplace_back(item, std::string(static_cast<const char*>(data), size));
    }
    std::vector<std::pair<wxString, std::string>> items;
};
