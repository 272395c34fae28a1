#pragma once

#include "platform/forms/busyguard.h"

#include <QString>
#include <array>
#include <cstdint>

class FormMontage;

// What the method comparison and the increment searches change around the montage runs they
// start. Taken at the command's start: montagePass, evaluating and the pointer come back on
// every way out (the program's end included); the method marks and the increment box come
// back when a run did not complete, so a stopped search leaves the user's choices as they
// were. Holds the busy guard for the whole command, between its runs too.
class SearchRun
{
public:
    explicit SearchRun(FormMontage& main);
    ~SearchRun();
    SearchRun(const SearchRun&) = delete;
    SearchRun& operator=(const SearchRun&) = delete;

    // The method marks and the increment box as the command found them.
    void restoreChoices();

    // The first method checked at the start, 0 when none was.
    int firstCheckedMethod() const;

private:
    BusyGuard m_busy;
    FormMontage& m_main;
    std::int16_t m_montagePass;
    bool m_evaluating;
    std::array<bool, 7> m_marks{};
    QString m_increment;
};

// Unchecks the seven method items and checks item m (none when m is outside 0 to 6).
void checkOnlyMethod(FormMontage& main, int m);
