/*
 * Passes the command line unchanged to quorvixMain, whose result becomes the exit status.
 */
#include "shell/startup.h"

int main(int argc, char** argv)
{
    return quorvixMain(argc, argv);
}
