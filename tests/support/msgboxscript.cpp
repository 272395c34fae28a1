/*
 * Routes message boxes to onBox() during the object's lifetime, logging each before choosing its
 * button.
 */
#include "tests/support/msgboxscript.h"

MsgBoxScript::MsgBoxScript()
{
    setMsgBoxHook([this](const MsgBoxRecord& r) { return onBox(r); });
}

MsgBoxScript::~MsgBoxScript()
{
    setMsgBoxHook({});
}

int MsgBoxScript::onBox(const MsgBoxRecord& record)
{
    m_records.append(record);
    // Running out of answers is no failure here, unlike in DialogScript.
    if (m_answers.empty())
        return msgBoxDefaultButton(record.flags);
    const int answer = m_answers.front();
    m_answers.pop_front();
    return answer;
}

QStringList MsgBoxScript::texts() const
{
    QStringList t;
    for (const MsgBoxRecord& r : m_records)
        t.append(r.text);
    return t;
}
