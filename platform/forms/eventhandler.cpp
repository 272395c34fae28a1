/*
 * Calls a handler inside one try block and turns what it throws into a warning or silence, so the
 * caller carries on as after a normal return.
 */
#include "platform/forms/eventhandler.h"

#include "platform/forms/doevents.h"
#include "platform/runtime/vberror.h"

#include <QtGlobal>
#include <new>

void runEventHandler(const char* name, const std::function<void()>& handler)
{
    try {
        handler();
    } catch (const ProgramEnding&) {
        // The main window closed while the handler yielded; nothing more to do.
    } catch (const VbError& e) {
        qWarning("%s: unhandled error %d (%s)", name, e.number(), qUtf8Printable(e.description()));
    } catch (const std::bad_alloc&) {
        // std::bad_alloc derives from std::exception, so this clause must stay above the general
        // one.
        qWarning("%s: out of memory", name);
    } catch (const std::exception& e) {
        qWarning("%s: unhandled failure: %s", name, e.what());
    } catch (...) {
        qWarning("%s: unhandled failure", name);
    }
}
