#pragma once

#include "platform/forms/busyguard.h"
#include "platform/forms/pointer.h"
#include "tests/shell/series_fixture.h"

#include <QList>

// The comparison and search tests: what they read of the method marks and of the run state
// a finished command leaves.
class SearchFixture : public SeriesFixture
{
protected:
    QList<int> checkedMethods()
    {
        QList<int> out;
        for (int k = 0; k < 7; ++k)
            if (fm().isMethodChecked(k))
                out << k;
        return out;
    }

    void expectNoSearchState()
    {
        EXPECT_EQ(mainModule().montagePass, 0);
        EXPECT_FALSE(mainModule().evaluating);
        EXPECT_EQ(pointer(), Pointer::Default);
        EXPECT_FALSE(BusyGuard::isBusy());
    }
};
