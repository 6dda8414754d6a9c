#pragma once
// The player's grade and experience. The grade is kept in the store ("Grade",
// default 1); experience is not kept. Grade g needs g * GradeMaxExp +
// DefaultMaxExp experience for the next one; sums are held at the int range's
// ends rather than wrapping. Nothing in the game assigns these
// yet; the setters post GradeChange and ExpChange for whoever listens.
#include "src/framework/MsgArg.h"
#include "src/framework/Singleton.h"

class GradeMgr : public Singleton<GradeMgr> {
public:
    static constexpr const char* kClassName = "GradeMgr";
    static constexpr const char* GRADE_KEY = "Grade";
    static constexpr int DefaultMaxExp = 100;  // experience needed at grade 0
    static constexpr int GradeMaxExp = 100;    // added per grade
    // The highest stored grade taken at start-up: the last whose need fits an
    // int. A stored grade outside 0..this reads as 1, with a warning.
    static constexpr int kMaxStoredGrade = (2147483647 - DefaultMaxExp) / GradeMaxExp;

    // Start-up: grade from the store, its experience need, experience 0. Posts nothing.
    void Init();
    void Clear() {}

    int CurGrade() const { return m_curGrade; }
    // Stores the grade, recomputes the need and posts GradeChange [g - old, g].
    void SetCurGrade(int grade);

    int CurExp() const { return m_curExp; }
    // Reaching the need (e >= need) keeps e - need and raises the grade by one,
    // once per assignment however large e is; then posts ExpChange
    // [e - previous experience, experience after the step, need after the step].
    void SetCurExp(int exp);

    // The experience needed for the next grade at the current grade.
    int MaxExp() const { return m_maxExp; }
    void MaxExpCalculation();

    // [int experience to add]: CurExp := CurExp + amount. No message is bound to it.
    void OnExpAdd(MsgArgs args);

private:
    int m_curGrade = 1;
    int m_maxExp = 1 * GradeMaxExp + DefaultMaxExp;
    int m_curExp = 0;
};
