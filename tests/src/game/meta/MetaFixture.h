#pragma once
// The shop, sign-in and task managers over an in-memory store and small tables
// read from text, with every post recorded. Each test starts from an empty
// store, fresh tables, no handlers of these managers and a clock it sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/store/Store.h"
#include "src/data/D2TableMgr.h"
#include "src/data/RefDataMgr.h"
#include "src/data/RefShop.h"
#include "src/data/RefSign.h"
#include "src/data/RefTask.h"
#include "src/framework/Send.h"
#include "src/game/economy/CurrencyMgr.h"
#include "src/game/meta/ShopMgr.h"
#include "src/game/meta/SignDate.h"
#include "src/game/meta/SignMgr.h"
#include "src/game/meta/TaskMgr.h"
#include "tests/src/common/PostText.h"

namespace metatest {

using Posts = std::vector<std::string>;

inline SignDate At(int y, int mo, int d, int h = 12, int mi = 0) {
    SignDate t;
    t.year = y, t.month = mo, t.day = d, t.hour = h, t.minute = mi;
    return t;
}

template <class Row>
void LoadRows(const std::string& text) {
    Row::cacheMap.clear();
    D2TableMgr::LoadByTable(Row::cacheMap, D2TableMgr::LoadTableByText(Row::TableName(), text, 2, 3));
}

struct Meta : ::testing::Test {
    SignDate now = At(2026, 12, 24);

    void SetUp() override {
        ink::Store::DeleteAll();
        RefDataMgr::ClearTables();
        SignDate::SetClock([this] { return now; });
        CurrencyMgr::Instance().SetGold(0);
        Send::SetObserver([this](SendType t, MsgArgs a) { posts.push_back(inktest::DescribePost(t, a)); });
    }
    void TearDown() override {
        ShopMgr::Instance().Clear();
        TaskMgr::Instance().Clear();
        Send::SetObserver(nullptr);
        SignDate::SetClock(nullptr);
        RefDataMgr::ClearTables();
        ink::Store::DeleteAll();
    }
    // The three managers started as at start-up (steps 16 to 18), posts forgotten.
    void Start() {
        ShopMgr::Instance().Init();
        TaskMgr::Instance().Init();
        SignMgr::Instance().Init();
        posts.clear();
    }
    Posts posts;
};

}  // namespace metatest
