/*
 * Turns experience into grades: an assignment that reaches the current need keeps the surplus and
 * moves the grade up, which stores the grade and sets the next need. Each message goes out after
 * the fields it reports are updated.
 */
#include "src/game/economy/GradeMgr.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/store/Store.h"
#include "src/framework/Send.h"

namespace {
// Grades, needs and experience are 32-bit; a sum or difference past the range is
// held at its end rather than wrapping.
int Saturate(int64_t v) {
    return static_cast<int>(
        std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

void GradeMgr::Init() {
    m_curGrade = ink::Store::GetInt(GRADE_KEY, 1, 0, kMaxStoredGrade);
    MaxExpCalculation();
    m_curExp = 0;
}

// Multiplied in 64 bits before it is held: grade 21474836 would need 2147483700, which becomes
// 2147483647.
void GradeMgr::MaxExpCalculation() { m_maxExp = Saturate(int64_t{m_curGrade} * GradeMaxExp + DefaultMaxExp); }

void GradeMgr::SetCurGrade(int grade) {
    const int old = m_curGrade;
    m_curGrade = grade;
    ink::Store::SetInt(GRADE_KEY, grade);
    MaxExpCalculation();
    Send::SendMsg(SendType::GradeChange, {MsgArg{Saturate(int64_t{grade} - old)}, MsgArg{grade}});
}

void GradeMgr::SetCurExp(int exp) {
    const int change = Saturate(int64_t{exp} - m_curExp);
    m_curExp = exp;
    if (m_maxExp <= exp) {
        // The old need must be subtracted before SetCurGrade replaces it: at grade 1 (need 200),
        // 250 leaves 50, then grade 2 needs 300.
        m_curExp = Saturate(int64_t{exp} - m_maxExp);
        SetCurGrade(Saturate(int64_t{m_curGrade} + 1));
    }
    Send::SendMsg(SendType::ExpChange, {MsgArg{change}, MsgArg{m_curExp}, MsgArg{m_maxExp}});
}

void GradeMgr::OnExpAdd(MsgArgs args) { SetCurExp(Saturate(int64_t{m_curExp} + ArgInt(args, 0))); }
