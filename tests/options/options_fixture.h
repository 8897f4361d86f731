// What the options tests share: a fresh user database per test (the shipped
// rows, then the test's own statements), its rows read back, and the items
// this instance receives.
#pragma once

#include "db_setup.h"
#include "dbaccess.h"
#include "gui_test.h"
#include "ipc.h"
#include "ipc_item_log.h"
#include "ipc_items.h"
#include "test_support.h"
#include "user_setting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

class OptionsTest : public ::testing::Test {
protected:
    // `statements` run after the shipped rows (e.g. to replace the masters).
    void SetUpDb(const std::vector<std::string>& statements = {})
    {
        REQUIRE_GUI();
        resetTestDatabases();
        ASSERT_TRUE(openOrCreateUserDb());
        for (const std::string& sql : statements) sqlSubmit(sql);
        clearUserSettingCache();
        testMessages().clear();
        static const bool server = startIPCServer();
        ASSERT_TRUE(server);
    }
    // The stored settings as key=value, in key order.
    static std::vector<std::string> storedSettings()
    {
        std::vector<std::string> out;
        for (const IBPP::Row& r : sqlExecute<DbId::User>("SELECT id,val FROM user_setting ORDER BY id"))
            out.push_back(ibppGet<std::string>(r, 1) + "=" + ibppGet<std::string>(r, 2));
        return out;
    }
    // Rows of a master table as "id:text:number" (colour or weight; NULL reads 0).
    static std::vector<std::string> masterRows(const std::string& sql)
    {
        std::vector<std::string> out;
        for (const IBPP::Row& r : sqlExecute<DbId::User>(sql))
            out.push_back(std::to_string(ibppGet<int>(r, 1)) + ":" + ibppGet<std::string>(r, 2) + ":"
                          + (r->IsNull(3) ? std::string("null") : std::to_string(ibppGet<int>(r, 3))));
        return out;
    }
    size_t userSettingItems() const
    {
        size_t n = 0;
        for (const auto& item : log.items) n += item.first == ipcitem::kUserSetting;
        return n;
    }
    ItemLog log;
};
