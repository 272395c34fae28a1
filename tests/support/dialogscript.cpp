/*
 * Diverts common dialogs to onDialog() for as long as the object lives, handing out queued answers
 * first in, first out.
 */
#include "tests/support/dialogscript.h"

#include <gtest/gtest.h>

DialogScript::DialogScript()
{
    CommonDialog::setHook([this](const Request& r) { return onDialog(r); });
}

DialogScript::~DialogScript()
{
    CommonDialog::setHook({});
}

DialogScript::Answer DialogScript::onDialog(const Request& request)
{
    // Recorded before the answer is looked up, so an unscripted dialog also appears in requests().
    m_requests.append(request);
    if (m_answers.empty()) {
        ADD_FAILURE() << "a dialog was shown with no scripted answer (file name \""
                      << request.fileName.toStdString() << "\")";
        return Answer::cancel();
    }
    const Answer a = m_answers.front();
    m_answers.pop_front();
    return a;
}
