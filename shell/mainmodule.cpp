#include "shell/mainmodule.h"

MainModule& mainModule()
{
    static MainModule module;
    return module;
}

void resetMainModule()
{
    mainModule() = MainModule{};
}
