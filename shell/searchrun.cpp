/*
 * Snapshots the method marks, the increment text and two MainModule values, and puts the values
 * and the pointer back on destruction. The marks and text return only through an explicit
 * restoreChoices call.
 */
#include "shell/searchrun.h"

#include "platform/forms/pointer.h"
#include "shell/formmontage.h"
#include "shell/mainmodule.h"

#include <QLineEdit>

SearchRun::SearchRun(FormMontage& main)
    : m_main(main), m_montagePass(mainModule().montagePass), m_evaluating(mainModule().evaluating),
      m_increment(main.TextIncrement->text())
{
    for (int k = 0; k < 7; ++k)
        m_marks[static_cast<std::size_t>(k)] = main.isMethodChecked(k);
}

SearchRun::~SearchRun()
{
    MainModule& mm = mainModule();
    mm.montagePass = m_montagePass;
    mm.evaluating = m_evaluating;
    setPointer(Pointer::Default);
}

void SearchRun::restoreChoices()
{
    for (int k = 0; k < 7; ++k)
        m_main.setMethodChecked(k, m_marks[static_cast<std::size_t>(k)]);
    m_main.TextIncrement->setText(m_increment);
}

int SearchRun::firstCheckedMethod() const
{
    for (int k = 0; k < 7; ++k)
        if (m_marks[static_cast<std::size_t>(k)])
            return k;
    // Also the answer when item 0 itself was checked, so callers cannot tell the two cases apart.
    return 0;
}

void checkOnlyMethod(FormMontage& main, int m)
{
    for (int k = 0; k < 7; ++k)
        main.setMethodChecked(k, k == m);
}
