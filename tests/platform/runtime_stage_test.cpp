/*
 * Checks how a failure turns into the message shown to the user. A Stage holds a procedure name
 * and a number that the code raises as it goes along; when an exception is caught, both are joined
 * with the error's number and text. Exceptions of other types are first turned into numbered
 * errors.
 */
#include "platform/runtime/stage.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>

TEST(Stage, GenericMessageJoinsNumbersInThePlainForm)
{
    struct Case
    {
        int number;
        int stage;
        const char* proc;
        const char* text;
    } cases[] = {
        {53, 7400, "mnuOpenProject", "error 53 (File not found) at line 7400 of mnuOpenProject"},
        {6, 0, "CommandGo", "error 6 (Overflow) at line 0 of CommandGo"},
        {32755, 15000, "x", "error 32755 (Cancel was selected.) at line 15000 of x"},
        {481, -1, "p", "error 481 (Invalid picture) at line -1 of p"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(genericErrorText(VbError(c.number), c.stage, QString::fromLatin1(c.proc)),
                  QString::fromLatin1(c.text));
    }
    // This overload takes the text from the caller, so "odd" is used as given and not replaced by
    // a text for number 9.
    EXPECT_EQ(genericErrorText(9, QStringLiteral("odd"), 12, QStringLiteral("q")),
              QStringLiteral("error 9 (odd) at line 12 of q"));
    EXPECT_STREQ(kGenericErrorTitle, "Nobody's Perfect");
}

TEST(Stage, KeepsTheStageForTheHandler)
{
    // Declared outside the try block so that the handler can still read it.
    Stage stage(QStringLiteral("mnuOpenProject"), 7000);
    try {
        // Assigning changes only the number; the procedure name from the constructor stays.
        stage = 7400;
        throw VbError(kErrFileNotFound);
    } catch (const VbError& e) {
        EXPECT_EQ(stage.value(), 7400);
        EXPECT_EQ(stage.genericText(e),
                  QStringLiteral("error 53 (File not found) at line 7400 of mnuOpenProject"));
    }
}

TEST(Stage, CaughtExceptionsBecomeNumberedErrors)
{
    EXPECT_EQ(asVbError(VbError(kErrDiskFull)).number(), 61);
    EXPECT_EQ(asVbError(VbError(kErrDiskFull)).description(), QStringLiteral("Disk full"));
    EXPECT_EQ(asVbError(std::bad_alloc()).number(), 7);
    EXPECT_EQ(asVbError(std::bad_alloc()).description(), QStringLiteral("Out of memory"));
    // Any other standard exception gets number 5 but keeps its own text, so the cause is not lost.
    const VbError other = asVbError(std::runtime_error("disk gone"));
    EXPECT_EQ(other.number(), 5);
    EXPECT_EQ(other.description(), QStringLiteral("disk gone"));
}
