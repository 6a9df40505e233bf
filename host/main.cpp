// Linux host of the library: plays the role of the phone app.

#include "HostLineFolder.h"
#include "HostOptions.h"
#include "HostSampleRun.h"
#include "HostSession.h"

#include <cstdio>
#include <iostream>

#include <unistd.h>

// Returns 2 for bad options, 0 for help and otherwise the status of the sample run or session.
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
    // Asked of stdout itself, since std::cout is about to be redirected.
    const bool terminal = isatty(fileno(stdout)) != 0;
    std::streambuf* console = std::cout.rdbuf();
    int status = 0;
    {
        HostLineFolder folder(console);
        std::cout.rdbuf(&folder);
        status = !options.scene.empty() ? HostSampleRun(options, std::cout, std::cerr).run()
                                        : HostSession(options, std::cout, std::cerr, terminal).run();
        std::cout.flush();
        // The console buffer goes back before the folder is destroyed; otherwise std::cout would
        // keep a dangling pointer and use it at exit.
        std::cout.rdbuf(console);
    }
    return status;
}
