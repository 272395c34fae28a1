/*
 * Counts the live guards in one depth shared by the whole program; a user's start is refused while
 * it is above zero, whereas a direct construction simply adds one.
 */
#include "platform/forms/busyguard.h"

namespace {
int g_depth = 0;
}

BusyGuard::BusyGuard()
{
    ++g_depth;
}

BusyGuard::~BusyGuard()
{
    // A moved-from guard is inactive, because its count now belongs to the new one.
    if (m_active && g_depth > 0)
        --g_depth;
}

BusyGuard::BusyGuard(BusyGuard&& other) noexcept : m_active(other.m_active)
{
    other.m_active = false;
}

std::optional<BusyGuard> BusyGuard::tryEnterFromUser()
{
    if (g_depth > 0)
        return std::nullopt;
    return std::optional<BusyGuard>(std::in_place);
}

bool BusyGuard::runFromUser(const std::function<void()>& command)
{
    auto guard = tryEnterFromUser();
    if (!guard)
        return false;
    command();
    return true;
}

bool BusyGuard::isBusy()
{
    return g_depth > 0;
}

int BusyGuard::depth()
{
    return g_depth;
}

void BusyGuard::resetForTests()
{
    g_depth = 0;
}
