#pragma once

// Thrown by doEvents() once the main window has closed: a running command unwinds at its
// next yield instead of working on windows that are going away. Deliberately not a
// std::exception, so a command's "catch (const std::exception&)" stage handler lets it pass;
// the event-handler wrapper (runEventHandler) ends it quietly.
class ProgramEnding
{
public:
    const char* what() const noexcept { return "program ending"; }
};

// Lets pending window events run, as the original's yield does. Throws ProgramEnding when
// the program is ending, before and after processing.
void doEvents();

// Set by the main window when it closes (and cleared by tests between cases).
void setProgramEnding(bool ending);
bool isProgramEnding();
