#pragma once

#include <functional>

// Runs an event handler so that no exception leaves it: ProgramEnding (the main window
// closed during a yield) ends it quietly; anything else that a command failed to handle
// is logged with the handler's name. Commands still handle their own failures by stage.
void runEventHandler(const char* name, const std::function<void()>& handler);

// A slot wrapper: connect(button, &QPushButton::clicked, this, handlerSlot("CommandGo", ...)).
template <typename F> auto handlerSlot(const char* name, F f)
{
    return [name, f = std::move(f)]() mutable { runEventHandler(name, f); };
}
