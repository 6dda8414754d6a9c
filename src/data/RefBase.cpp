/*
 * Holds the shared reading side of the table rows. LoadByLine puts a row into the static
 * lineValue, and the getters then look up a column there through Cell and parse its text. Since
 * all row classes share that one row, an object must copy its values into fields before the next
 * row is loaded or ClearData runs.
 */
#include "src/data/RefBase.h"

void RefBase::LoadByLine(const RowMap& row, int rowLine) {
    lineValue = row;
    line = rowLine;
}

std::string RefBase::TableNameFor(std::string_view className) {
    // substr(3) throws on a text shorter than three characters, so short names give an empty table
    // name instead.
    std::string name(className.size() > 3 ? className.substr(3) : std::string_view{});
    for (char& c : name)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return name;
}

const std::string* RefBase::Cell(std::string_view column) const {
    const std::string* cell = lineValue.Find(column);
    if (!cell) CellError(column, "");
    return cell;
}

void RefBase::CellError(std::string_view column, std::string_view text) const {
    ink::Log::Error(std::string("表\"") + RefName() + "\"：第" + std::to_string(line) + "行第" + std::string(column) +
                    "列数据填写错误: " + tabletext::Clip(text));
}

void RefBase::EnumError(std::string_view column, const char* enumName, std::string_view text) {
    ink::Log::Error("字段名" + std::string(column) + ":填写错误 " + enumName + "枚举不存在" + tabletext::Clip(text) +
                    "这个值, 将返回一个默认值");
}

int RefBase::GetInt(std::string_view column) const {
    const std::string* cell = Cell(column);
    int v = 0;
    // A missing column was already reported by Cell, so both cases return without another log
    // line. Text that fails to parse, such as "12a", is reported below.
    if (!cell || cell->empty()) return 0;
    if (!tabletext::ParseInt(*cell, v)) {
        CellError(column, *cell);
        return 0;
    }
    return v;
}

float RefBase::GetFloat(std::string_view column) const {
    const std::string* cell = Cell(column);
    float v = 0;
    if (!cell || cell->empty()) return 0;
    if (!tabletext::ParseFloat(*cell, v)) {
        CellError(column, *cell);
        return 0;
    }
    return v;
}

bool RefBase::GetBool(std::string_view column) const {
    const std::string* cell = Cell(column);
    bool v = false;
    if (!cell || cell->empty()) return false;
    if (!tabletext::ParseBool(*cell, v)) {
        CellError(column, *cell);
        return false;
    }
    return v;
}

std::string RefBase::GetString(std::string_view column) const {
    const std::string* cell = Cell(column);
    // Returns a copy, which stays valid after the current row is replaced.
    return cell ? *cell : std::string();
}
