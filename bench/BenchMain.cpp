// The benchmark program's start: --size=small runs every benchmark at a small size (CI),
// the default is the size the figures in bench/README.md are taken at. The window's work
// runs on Qt's offscreen platform unless another is chosen. The heap keeps what it is
// given back: otherwise every buffer of megabytes is fresh pages from the kernel, whose
// cost depends on what ran before and hides the work measured (subject and peer alike).
#include "BenchSize.h"
#include "BenchSuite.h"
#include "gui/QtApplication.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <malloc.h>
#include <vector>

int main(int argc, char** argv)
{
    mallopt(M_MMAP_THRESHOLD, 1 << 30);
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    std::vector<char*> arguments;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--size=small") == 0)
            tarnwick::bench::SetBenchSize(tarnwick::bench::TBenchSize::Small);
        else if (std::strcmp(argv[i], "--size=full") == 0)
            tarnwick::bench::SetBenchSize(tarnwick::bench::TBenchSize::Full);
        else
            arguments.push_back(argv[i]);
    }
    int count = static_cast<int>(arguments.size());
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    tarnwick::gui::TQtApplication application(count, arguments.data());
    benchmark::Initialize(&count, arguments.data());
    if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) {
        std::cerr << "Also: --size=small|full (default full)\n";
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    tarnwick::bench::ReleaseBenchSuite();
    benchmark::Shutdown();
    return 0;
}
