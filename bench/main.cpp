// The benchmark program's own entry: Google Benchmark's, with the program ended before the
// process exits.
#include "bench/benchprogram.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    endBenchProgram();
    return 0;
}
