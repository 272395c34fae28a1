/*
 * Words the out-of-memory messages and decides which exceptions count as memory running out. The
 * builders only return a text with its title, and showMemoryMessage displays whichever one the
 * caller picked.
 */
#include "shell/memorymessages.h"

#include "platform/forms/msgbox.h"
#include "platform/runtime/vberror.h"
#include "platform/runtime/vbnumber.h"

#include <new>

namespace {

const QString kTitle = QStringLiteral("No wuckas mate");
const QString kPrefix = QStringLiteral("There is not enough memory ");

} // namespace

MessageText seriesMemoryMessage(int k)
{
    if (k <= 1)
        return {kPrefix + QStringLiteral("for a montage of a picture this large."), kTitle};
    // signForm brings the blank in front of each number, so the literals before it end without
    // one: k = 5 reads "a montage of 5 pictures" and "the first 4."
    return {kPrefix + QStringLiteral("for a montage of") + signForm(std::int64_t{k}) +
                QStringLiteral(" pictures of this size, so I will use the first") +
                signForm(std::int64_t{k - 1}) + QStringLiteral("."),
            kTitle};
}

MessageText montageMemoryMessage(int pictures)
{
    if (pictures <= 1)
        return seriesMemoryMessage(1);
    return {kPrefix + QStringLiteral("for a montage of") + signForm(std::int64_t{pictures}) +
                QStringLiteral(" pictures of this size."),
            kTitle};
}

MessageText saveMemoryMessage()
{
    return {kPrefix + QStringLiteral("to save a picture this large."), kTitle};
}

void showMemoryMessage(const MessageText& message)
{
    msgBox(message.text, vbCritical, message.title);
}

bool isOutOfMemory(const std::exception& e)
{
    if (dynamic_cast<const std::bad_alloc*>(&e))
        return true;
    // A VbError counts only by its number; one with any other number gives false.
    const auto* vb = dynamic_cast<const VbError*>(&e);
    return vb && vb->number() == kErrOutOfMemory;
}
