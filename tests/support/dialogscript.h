#pragma once

#include "platform/forms/commondialog.h"

#include <QList>
#include <deque>

// Answers the common dialog from a script and records each request (the properties the
// command had set). A dialog with no scripted answer is a test failure and is cancelled.
class DialogScript
{
public:
    using Request = CommonDialog::Request;
    using Answer = CommonDialog::Answer;

    DialogScript();
    ~DialogScript();
    DialogScript(const DialogScript&) = delete;
    DialogScript& operator=(const DialogScript&) = delete;

    void answer(const Answer& answer) { m_answers.push_back(answer); }
    void answerFile(const QString& path, int filterIndex = 0)
    {
        answer(Answer::file(path, filterIndex));
    }
    void answerColor(std::int32_t color) { answer(Answer::colour(color)); }
    void answerOk() { answer(Answer::ok()); }
    void answerCancel() { answer(Answer::cancel()); }
    int pendingAnswers() const { return static_cast<int>(m_answers.size()); }

    const QList<Request>& requests() const { return m_requests; }
    int count() const { return static_cast<int>(m_requests.size()); }
    const Request& last() const { return m_requests.back(); }

private:
    Answer onDialog(const Request& request);

    QList<Request> m_requests;
    std::deque<Answer> m_answers;
};
