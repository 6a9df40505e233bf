// Linux host of the library: plays the role of the phone app.

#include "HostOptions.h"
#include "HostRun.h"

#include <cstdio>
#include <iostream>

#include <unistd.h>

int main(int argc, char** argv)
{
    HostOptions options;
    std::string error;
    if (!options.parse(argc, argv, error)) {
        std::cerr << "bimhost: " << error << "\n" << HostOptions::usage();
        return 2;
    }
    if (options.help) {
        std::cout << HostOptions::usage();
        return 0;
    }
    HostRun run(options, std::cout, std::cerr, isatty(fileno(stdout)) != 0);
    return run.run();
}
