#pragma once

#include "platform/forms/msgbox.h"

#include <QList>
#include <deque>

// Answers the program's message boxes from a script and records each one. A box with no
// scripted answer gets its default button, as a user pressing Enter would.
class MsgBoxScript
{
public:
    MsgBoxScript();
    ~MsgBoxScript();
    MsgBoxScript(const MsgBoxScript&) = delete;
    MsgBoxScript& operator=(const MsgBoxScript&) = delete;

    // The next box is answered with `button` (vbYes, vbNo, vbOK, vbCancel...).
    void answer(int button) { m_answers.push_back(button); }
    int pendingAnswers() const { return static_cast<int>(m_answers.size()); }

    const QList<MsgBoxRecord>& records() const { return m_records; }
    int count() const { return static_cast<int>(m_records.size()); }
    bool empty() const { return m_records.isEmpty(); }
    const MsgBoxRecord& last() const { return m_records.back(); }
    QStringList texts() const;
    void clear() { m_records.clear(); }

private:
    int onBox(const MsgBoxRecord& record);

    QList<MsgBoxRecord> m_records;
    std::deque<int> m_answers;
};
