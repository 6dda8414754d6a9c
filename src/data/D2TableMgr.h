#pragma once
// Reads tab-separated reference tables.
//
// Text format: lines split at LF, zero-length lines dropped before numbering
// (lines count from 1). Line 1 is free text; the field line (2) names the
// columns, tab-separated and trimmed; content lines (3 on) hold one row each,
// its first cell the key. Cells are trimmed (so CRLF files read the same);
// missing cells are empty, extra cells ignored. Bad lines and rows are logged
// and skipped; loading never stops the game. A row with fewer cells than the
// field line has columns is loaded with a warning naming the table and the line.
//
// The text is outside input: LoadTableByText takes any bytes (no UTF-8, size or
// terminator assumed), walks long lines without copying them whole, and keeps
// the cells it echoes into log lines short.
#include <exception>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/resources/Resource.h"
#include "src/data/TableText.h"

class D2TableMgr {
public:
    // An absent resource yields an empty table.
    static TableText LoadTable(const std::shared_ptr<ink::TextAsset>& resource, int fieldLine, int contentLine);
    static TableText LoadTableByText(std::string_view name, std::string_view text, int fieldLine, int contentLine);

    // Fills `table` with one Row per text row, in file order; a row that fails
    // to read (its key is not an integer, or repeats one already in the table)
    // is logged and skipped. Returns true.
    template <class Row>
    static bool LoadByTable(std::map<int, std::shared_ptr<Row>>& table, const TableText& data) {
        int rowNumber = 0;
        for (const auto& [textKey, rowMap] : data.rows()) {
            ++rowNumber;
            try {
                auto row = std::make_shared<Row>();
                row->LoadByLine(rowMap, rowNumber);
                int key = ParseKey(rowMap, row->GetFirstKeyName());
                Row::ClearData();
                if (!table.emplace(key, row).second)
                    throw std::runtime_error("An item with the same key has already been added. Key: " +
                                             std::to_string(key));
            } catch (const std::exception& ex) {
                Row::ClearData();
                ink::Log::Error(ex.what());
                ink::Log::Error(std::string(Row::TableName()) + "表第" + std::to_string(rowNumber) +
                                "行解析错误 字段填写错误或是枚举不存在或是存在空行");
            }
        }
        ink::Log::Info("LoadTable:<" + std::string(Row::TableName()) + "> end !!! cnt:" + std::to_string(table.size()));
        return true;
    }

private:
    // The integer in the key column; throws naming the column and the text.
    static int ParseKey(const RowMap& row, const std::string& keyColumn);
};
