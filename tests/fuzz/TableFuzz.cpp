// The reference-table reader on any text, loaded into each row class as the
// game loads its tables.
#include <string_view>

#include "src/data/D2TableMgr.h"
#include "src/data/RefShop.h"
#include "src/data/RefSign.h"
#include "src/data/RefTask.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    inkfuzz::QuietLog();
    std::string_view text(reinterpret_cast<const char*>(data), size);
    TableText table = D2TableMgr::LoadTableByText("fuzz", text, 2, 3);
    std::map<int, std::shared_ptr<RefShop>> shop;
    std::map<int, std::shared_ptr<RefSign>> sign;
    std::map<int, std::shared_ptr<RefTask>> task;
    D2TableMgr::LoadByTable(shop, table);
    D2TableMgr::LoadByTable(sign, table);
    D2TableMgr::LoadByTable(task, table);
    return 0;
}
